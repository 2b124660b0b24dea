#pragma once
// What every outside tool of ours shares: it runs on the machine named by CORVALIS_MACHINE, takes its
// arguments from the Windows command line it was started with, and fails with a one-line reason on
// standard error and a non-zero exit.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace corvalis::tools {

class ToolRun {
 public:
  // Opens the machine and reads the arguments: the Windows command line in CORVALIS_COMMAND_LINE when
  // the launcher started us, else the host arguments (a tool run by hand). nullopt after printing why.
  // Only a tool that reads or writes the registry asks for it; the others start without opening it.
  static std::unique_ptr<ToolRun> start(int argc, char** argv, std::string toolName,
                                        bool needsRegistry = false);

  platform::Platform& platform() { return *platform_; }
  platform::FileSystem& files() { return platform_->files(); }

  // The arguments after the program name, split as Windows splits them.
  const std::vector<std::string>& args() const { return args_; }
  // The argument text after the program name, as the program got it.
  const std::string& commandLineTail() const { return tail_; }
  // The Windows folder of the tool's own file on the machine (AppFolder when run by hand).
  const std::string& moduleFolder() const { return moduleFolder_; }
  int windowStyle() const { return windowStyle_; }

  // Prints "<tool>: <reason>" to standard error and returns the failure exit code (1).
  int fail(const std::string& reason) const;

 private:
  std::string name_;
  std::unique_ptr<platform::Platform> platform_;
  std::vector<std::string> args_;
  std::string tail_;
  std::string moduleFolder_;
  int windowStyle_ = 1;
};

// Writes text to standard output as it stands; false when it could not all be written (a closed or
// full output). The tools print through this, not the C++ streams: a tool started once per file would
// spend more on the streams' locale set-up than on its work.
[[nodiscard]] bool printOut(std::string_view text);

// Joins a Windows folder and a name with one "\".
std::string joinWindowsPath(const std::string& folder, const std::string& name);

}  // namespace corvalis::tools
