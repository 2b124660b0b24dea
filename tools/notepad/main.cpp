// Notepad.exe FILE: a plain text editor for one file of the machine.
//
// For tests: with CORVALIS_QUIT_AFTER_LOAD=1 the program ends as soon as the window has shown the
// file, with exit code 0 when the file could be read (or does not exist yet) and 1 otherwise.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "platform/launcher.h"
#include "qt/tool_dialogs.h"
#include "tools/common/tool_run.h"
#include "tools/notepad/notepad_window.h"

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "notepad");
  if (!run) return 1;
  QApplication app(argc, argv);
  const auto dialogs = corvalis::qt::makeToolDialogs(run->files(), std::cerr);
  // Notepad takes the whole rest of its command line as the file name, blanks included.
  std::string path = run->commandLineTail();
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  corvalis::tools::NotepadWindow window(run->files(), *dialogs, path);
  const bool loaded = window.load();
  if (run->windowStyle() == corvalis::platform::kSwMaximize) {
    window.showMaximized();
  } else if (run->windowStyle() != corvalis::platform::kSwHide) {
    window.show();
  }
  if (const char* quit = std::getenv("CORVALIS_QUIT_AFTER_LOAD"); quit && std::string(quit) == "1") {
    QCoreApplication::processEvents();
    return loaded ? 0 : 1;
  }
  // A hidden Notepad has no window to close, so it ends at once, as there is nothing to edit.
  if (run->windowStyle() == corvalis::platform::kSwHide) return loaded ? 0 : 1;
  return app.exec();
}
