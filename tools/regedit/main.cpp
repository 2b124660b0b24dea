// Regedit.exe: registry export and import on the machine (see regedit_command.h), and without
// arguments the registry editor's window, which takes keystrokes from the program that started it.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/keystrokes.h"
#include "platform/launcher.h"
#include "qt/tool_dialogs.h"
#include "tools/regedit/editor_window.h"
#include "tools/regedit/regedit_command.h"

namespace {

using namespace corvalis;

bool qtPlatformNamed() {
  const char* name = std::getenv("QT_QPA_PLATFORM");
  return name != nullptr && *name != '\0';
}

int runWindow(tools::ToolRun& run, int argc, char** argv) {
  if (!qt::displayAvailable() && !qtPlatformNamed())
    return run.fail("the registry editor's window needs a display (start it under xvfb-run)");
  QApplication app(argc, argv);
  tools::EditorWindow window(run.platform().registry());
  std::string error;
  auto inbox = platform::KeystrokeInbox::open(run.platform().machine().folder(), error);
  if (!inbox) std::cerr << "regedit: keystrokes cannot reach the window: " << error << std::endl;
  std::optional<QSocketNotifier> waiting;
  if (inbox) {
    waiting.emplace(inbox->descriptor(), QSocketNotifier::Read);
    QObject::connect(&*waiting, &QSocketNotifier::activated, &window, [&] {
      inbox->receive([&window](std::string_view keys) { window.ApplyKeystrokes(keys); });
    });
  }
  switch (run.windowStyle()) {
    case platform::kSwHide:
      break;
    case platform::kSwMaximize:
      window.showMaximized();
      break;
    default:
      window.show();
      break;
  }
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "regedit", true);
  if (!run) return 1;
  if (run->args().empty()) return runWindow(*run, argc, argv);
  // Message boxes need the application; without a display the questions take their defaults.
  std::optional<QApplication> app;
  if (corvalis::qt::displayAvailable()) app.emplace(argc, argv);
  const auto dialogs = corvalis::qt::makeToolDialogs(run->files(), std::cerr);
  return corvalis::tools::runRegedit(*run, *dialogs);
}
