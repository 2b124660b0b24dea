// Protect.exe, the logon watcher: started by the logon value with the argument "protect", it makes one
// pass over the protected files (protect/protect_pass.h) and ends. It has no window of its own; its
// message boxes are Qt's when a display is there, else they answer from CORVALIS_ANSWERS (tests and
// scripted restarts) or take their defaults, reported on standard error.
#include <QApplication>
#include <iostream>
#include <optional>
#include <string>

#include "protect/protect_pass.h"
#include "qt/tool_dialogs.h"
#include "support/system.h"
#include "tools/common/tool_run.h"
#include "ui/events.h"

int main(int argc, char** argv) {
  using namespace corvalis;
  auto run = tools::ToolRun::start(argc, argv, "protect", true);
  if (!run) return 1;
  std::optional<QApplication> application;
  if (qt::displayAvailable()) application.emplace(argc, argv);
  const auto dialogs = qt::makeToolDialogs(run->files(), std::cerr);
  ui::NoEvents events;
  support::System sys(run->platform(), *dialogs, events);
  // The program's command line is what follows its name, without the blanks between.
  std::string commandLine = run->commandLineTail();
  commandLine.erase(0, commandLine.find_first_not_of(' ') == std::string::npos
                           ? commandLine.size()
                           : commandLine.find_first_not_of(' '));
  protect::ProtectPass(sys).Run(commandLine);
  return 0;
}
