#pragma once
// A temporary machine with our Qt tools installed as Windows installs them (links to the built
// programs), and Windows command lines run on it through the machine's launcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testkit/temp_machine.h"

namespace corvalis::qt::testing {

inline constexpr const char* kWindowsFolder = "C:\\WINNT";
inline constexpr const char* kAppFolder = "C:\\Program Files\\Corvalis";

class InstalledTools {
 public:
  // Regedit.exe and Notepad.exe in the Windows folder, the help browser in AppFolder.
  InstalledTools();

  // Runs a command line (style 0 hidden, 1 normal) from `currentFolder` and waits; its exit code.
  // `answers`, when given, answer the tool's questions (through CORVALIS_ANSWERS); without them a
  // question takes its default.
  std::uint32_t run(const std::string& commandLine, int style,
                    const std::optional<std::vector<std::string>>& answers = std::nullopt,
                    const std::string& currentFolder = kAppFolder);

  testkit::TempMachine& machine() { return machine_; }
  std::string read(const std::string& windowsPath) const;

 private:
  testkit::TempMachine machine_;
};

}  // namespace corvalis::qt::testing
