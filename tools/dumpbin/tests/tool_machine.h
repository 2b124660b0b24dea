#pragma once
// A temporary machine with our built tools installed as Windows installs them (links to the build's
// files), and a way to run a Windows command line on it and wait for the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pe/builder.h"
#include "platform/launcher.h"
#include "testkit/temp_machine.h"

namespace corvalis::tools::testing {

class ToolMachine {
 public:
  static constexpr const char* kSystemFolder = "C:\\WINNT\\system32";
  static constexpr const char* kAppFolder = "C:\\Program Files\\Corvalis";
  static constexpr const char* kTemp = "C:\\WINNT\\Temp";

  // Links a file of the bin folder (a program or the companion DLL) to a Windows path.
  void install(const std::string& builtName, const std::string& windowsPath) {
    const auto built = platform::findCompanionProgram(builtName);
    ASSERT_TRUE(built) << builtName << " must be built beside the tests";
    const auto host = machine_.host(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::create_symlink(*built, host);
  }
  // The dumper with its companions, as the Find Dependencies tabs want them in the system folder.
  void installDumper() {
    install("dumpbin", std::string(kSystemFolder) + "\\Dumpbin.exe");
    install("dumpbin", std::string(kSystemFolder) + "\\Link.exe");
    const auto dll = platform::findCompanionProgram("dumpbin");
    ASSERT_TRUE(dll);
    std::filesystem::copy_file(dll->parent_path() / "mspdb60.dll",
                               machine_.host(std::string(kSystemFolder) + "\\mspdb60.dll"));
  }

  // Starts the command line from `currentFolder` and waits; the exit code.
  std::uint32_t run(const std::string& commandLine, const std::string& currentFolder = kAppFolder) {
    platform::StartRequest request;
    request.commandLine = commandLine;
    request.windowStyle = platform::kSwHide;
    request.currentFolder = currentFolder;
    request.startingProgramFolder = kAppFolder;
    auto& launcher = machine_.platform().launcher();
    std::uint32_t id = 0;
    const platform::WinError error = launcher.start(request, id);
    EXPECT_EQ(error, platform::kErrorSuccess) << commandLine;
    if (error != platform::kErrorSuccess) return 0xFFFFFFFF;
    EXPECT_TRUE(launcher.waitFor(id, -1));
    return launcher.exitCode(id).value_or(0xFFFFFFFF);
  }

  std::filesystem::path writeImage(const std::string& windowsPath, const pe::ImageSpec& spec) {
    return machine_.writeFile(windowsPath, pe::buildImage(spec));
  }
  std::filesystem::path writeFile(const std::string& windowsPath, std::string_view content) {
    return machine_.writeFile(windowsPath, content);
  }
  bool exists(const std::string& windowsPath) { return std::filesystem::exists(machine_.host(windowsPath)); }
  std::string read(const std::string& windowsPath) {
    std::ifstream in(machine_.host(windowsPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testkit::TempMachine& machine() { return machine_; }

 private:
  testkit::TempMachine machine_;
};

// The lines of a text with CR LF line ends (a last line without an end is kept).
inline std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace corvalis::tools::testing
