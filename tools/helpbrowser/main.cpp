// The help browser: shows a page of the machine at its anchor, with Back and Forward. The program
// starts it with the page (and "#anchor") after the program name, or with a web address, which it
// names but never opens.
//
// For tests: with CORVALIS_QUIT_AFTER_LOAD=1 the program ends once the page is shown, with exit
// code 0 when there was a page (or an address) to show and 1 when the page could not be read.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "platform/launcher.h"
#include "tools/common/tool_run.h"
#include "tools/helpbrowser/browser_window.h"

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "helpbrowser");
  if (!run) return 1;
  QApplication app(argc, argv);
  corvalis::tools::BrowserWindow window(run->files());
  const bool shown = window.open(corvalis::tools::parseBrowseTarget(run->commandLineTail()));
  if (run->windowStyle() == corvalis::platform::kSwMaximize) {
    window.showMaximized();
  } else {
    window.show();
  }
  if (const char* quit = std::getenv("CORVALIS_QUIT_AFTER_LOAD"); quit && std::string(quit) == "1") {
    QCoreApplication::processEvents();
    return shown ? 0 : 1;
  }
  return app.exec();
}
