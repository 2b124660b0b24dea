/*
 * Installs the Qt tools on a temporary machine as symbolic links from their Windows paths to the
 * programs built beside the tests, then runs Windows command lines on that machine through its
 * launcher. Scripted answers go into an answers.txt file in the machine folder, and
 * CORVALIS_ANSWERS names that file only while a launch starts. read returns a file's raw bytes
 * through the machine's host path, so tests can check what a tool wrote.
 */
#include "qt/tests/installed_tools.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/launcher.h"

namespace corvalis::qt::testing {
namespace fs = std::filesystem;

namespace {

// An ASSERT failure returns only from this helper, so the constructor still goes on to the next
// install. Parent folders are created first because create_symlink fails when the folder for the
// link is absent.
void install(testkit::TempMachine& machine, const std::string& builtName, const std::string& windowsPath) {
  const auto built = platform::findCompanionProgram(builtName);
  ASSERT_TRUE(built) << builtName << " must be built beside the tests";
  const auto host = machine.host(windowsPath);
  fs::create_directories(host.parent_path());
  fs::create_symlink(*built, host);
}

}  // namespace

InstalledTools::InstalledTools() {
  install(machine_, "regedit", std::string(kWindowsFolder) + "\\Regedit.exe");
  install(machine_, "notepad", std::string(kWindowsFolder) + "\\Notepad.exe");
  install(machine_, "helpbrowser", std::string(kAppFolder) + "\\Mainhelp.exe");
}

std::uint32_t InstalledTools::run(const std::string& commandLine, int style,
                                  const std::optional<std::vector<std::string>>& answers,
                                  const std::string& currentFolder) {
  // The answers file is rewritten on each run that has answers. Each answer is one CRLF-ended
  // line, the Windows line ending the tools read.
  const fs::path answersFile = machine_.folder() / "answers.txt";
  if (answers) {
    std::ofstream out(answersFile, std::ios::binary);
    for (const auto& answer : *answers) out << answer << "\r\n";
    setenv("CORVALIS_ANSWERS", answersFile.c_str(), 1);
  } else {
    // Cleared so that a run without answers does not pick up the file named by an earlier run.
    unsetenv("CORVALIS_ANSWERS");
  }
  platform::StartRequest request;
  request.commandLine = commandLine;
  request.windowStyle = style;
  request.currentFolder = currentFolder;
  request.startingProgramFolder = kAppFolder;
  auto& launcher = machine_.platform().launcher();
  std::uint32_t id = 0;
  const platform::WinError error = launcher.start(request, id);
  // Removed right after the start, whether or not the start succeeded, so the variable never
  // outlives this one launch.
  unsetenv("CORVALIS_ANSWERS");
  EXPECT_EQ(error, platform::kErrorSuccess) << commandLine;
  // 0xFFFFFFFF is the failure value when the process could not start, and also below when no exit
  // code is available.
  if (error != platform::kErrorSuccess) return 0xFFFFFFFF;
  EXPECT_TRUE(launcher.waitFor(id, -1));
  return launcher.exitCode(id).value_or(0xFFFFFFFF);
}

std::string InstalledTools::read(const std::string& windowsPath) const {
  std::ifstream in(machine_.host(windowsPath), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace corvalis::qt::testing
