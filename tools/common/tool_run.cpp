#include "tools/common/tool_run.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/command_line.h"
#include "platform/host_file.h"

namespace corvalis::tools {

std::string joinWindowsPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool printOut(std::string_view text) { return platform::writeAll(STDOUT_FILENO, text); }

int ToolRun::fail(const std::string& reason) const {
  // Nothing better is left to do when standard error cannot take the reason; the exit code still tells.
  (void)platform::writeAll(STDERR_FILENO, name_ + ": " + reason + "\n");
  return 1;
}

std::unique_ptr<ToolRun> ToolRun::start(int argc, char** argv, std::string toolName, bool needsRegistry) {
  auto run = std::unique_ptr<ToolRun>(new ToolRun);
  run->name_ = std::move(toolName);
  std::string error;
  run->platform_ = platform::Platform::open(
      platform::Machine::folderInUse(), error,
      needsRegistry ? platform::Platform::RegistryUse::Open : platform::Platform::RegistryUse::None);
  if (!run->platform_) {
    run->fail(error);
    return nullptr;
  }
  if (const char* line = std::getenv("CORVALIS_COMMAND_LINE"); line && *line) {
    // The launcher already split the text after the program it found; re-splitting the whole line would
    // cut an unquoted program path with blanks ("C:\Program Files\...\Extract.exe /Y") into arguments.
    for (int i = 1; i < argc; ++i) run->args_.emplace_back(argv[i]);
    const char* arguments = std::getenv("CORVALIS_ARGUMENTS");
    run->tail_ = arguments ? std::string(arguments) : platform::commandLineTail(line);
  } else {
    for (int i = 1; i < argc; ++i) {
      run->args_.emplace_back(argv[i]);
      if (!run->tail_.empty()) run->tail_ += ' ';
      run->tail_ += argv[i];
    }
  }
  if (const char* folder = std::getenv("CORVALIS_CURRENT_FOLDER"); folder && *folder)
    run->files().setCurrentFolder(folder);
  if (const char* module = std::getenv("CORVALIS_MODULE"); module && *module) {
    const std::string path = module;
    const auto slash = path.find_last_of('\\');
    run->moduleFolder_ = slash == std::string::npos ? path : path.substr(0, slash);
  } else {
    run->moduleFolder_ = run->platform_->machine().description().appFolder;
  }
  if (const char* style = std::getenv("CORVALIS_WINDOW_STYLE"); style && *style)
    run->windowStyle_ = std::atoi(style);
  return run;
}

}  // namespace corvalis::tools
