// Regedit.exe: registry export and import on the machine (see regedit_command.h).
#include <QApplication>
#include <iostream>
#include <optional>

#include "qt/tool_dialogs.h"
#include "tools/regedit/regedit_command.h"

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "regedit", true);
  if (!run) return 1;
  // Message boxes need the application; without a display the questions take their defaults.
  std::optional<QApplication> app;
  if (corvalis::qt::displayAvailable()) app.emplace(argc, argv);
  const auto dialogs = corvalis::qt::makeToolDialogs(run->files(), std::cerr);
  return corvalis::tools::runRegedit(*run, *dialogs);
}
