// Corvant, the windowed program: opens the machine in use, runs the start-up of Form1, shows the window
// and runs its events until the program ends; then runs a restart the program asked for.
//
// Two switches for tests and measurements, read from the environment (the program takes no options
// of its own; see docs/SCREENSHOTS.md):
//   CORVALIS_SCREENSHOTS=<host folder>  show each tab, write it to tab-0.png ... tab-8.png, then the
//                                       window in use (screenshots.h), and end;
//   CORVALIS_EXIT_AFTER_PAINT=1         end as soon as the window has been shown, activated and painted
//                                       (at once: no exit steps, no clean-up).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/session.h"
#include "corvant/screenshots.h"
#include "crc/crc_tab.h"
#include "database/version_checker_tab.h"
#include "depends/dependency_tabs.h"
#include "dlltools/clean_system_folder_tab.h"
#include "dups/redundant_dll_tab.h"
#include "extensions/extensions_tab.h"
#include "inflate/inflate_tab.h"
#include "protect/form4.h"
#include "qt/form_binding.h"
#include "qt/qt_events.h"
#include "qt/tool_dialogs.h"
#include "quickscan/quick_scan_tab.h"
#include "setup/demo_machine.h"

namespace {

using namespace corvalis;

// The dialogs are chosen once the machine is open (the open-file dialog browses its drives); the
// session is made with this stand-in, which asks whichever dialogs were chosen.
class ChosenDialogs : public ui::Dialogs {
 public:
  void choose(std::unique_ptr<ui::Dialogs> dialogs) { chosen_ = std::move(dialogs); }
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    return chosen_->messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    return chosen_->inputBox(prompt, title, defaultText);
  }
  std::optional<std::string> inputBoxAt(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText, ui::BoxPlace place) override {
    return chosen_->inputBoxAt(prompt, title, defaultText, place);
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest& request) override {
    return chosen_->openFile(request);
  }

 private:
  std::unique_ptr<ui::Dialogs> chosen_;
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Without a display the window cannot be shown: one line says so and how to go on, and the program
// ends with 2, as for any start-up it cannot make.
[[noreturn]] void endWithoutDisplay(const std::string& why) {
  std::cerr << "corvant: " << why
            << "; check the system files without a window with 'corvalis check', or start the window on a "
               "virtual display with 'xvfb-run corvant'"
            << std::endl;
  std::_Exit(2);
}

bool noDisplaySet() {
  return environment("DISPLAY").empty() && environment("WAYLAND_DISPLAY").empty() &&
         environment("QT_QPA_PLATFORM").empty();
}

// Qt ends the process with its own plug-in message (and a core dump) when the display it was given
// cannot be opened. While the application is made, the window system plug-in's messages are held back
// and its fatal one becomes ours.
bool startingQt = false;
QtMessageHandler qtHandler = nullptr;

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (startingQt) {
    if (type == QtFatalMsg) {
      const std::string display = environment("DISPLAY");
      endWithoutDisplay("cannot open the display" + (display.empty() ? std::string() : " " + display));
    }
    if (context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa")) return;
  }
  if (qtHandler != nullptr) qtHandler(type, context, message);
}

std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

bool grabWindow(qt::FormBinding& binding, const QString& folder, const char* name) {
  QCoreApplication::processEvents();
  const QString file = QDir(folder).filePath(QString::fromLatin1(name));
  if (binding.window().grab().save(file)) return true;
  std::cerr << "corvant: cannot write " << file.toStdString() << "\n";
  return false;
}

// The Protected Files dialog and the Quick Scan's results, each opened as its label-button does
// (questions take the answers of CORVALIS_ANSWERS, or their defaults).
bool writeDialogScreenshots(app::Form1& form, protect::Form4& protectedFiles, qt::FormBinding& form3,
                            qt::FormBinding& form4, const QString& folder) {
  form.Label4_Click(app::Label4Index::kProtectedFiles);
  bool ok = grabWindow(form4, folder, "form4.png");
  protectedFiles.OK();
  form.Label4_Click(app::Label4Index::kScanFiles);
  ok = grabWindow(form3, folder, "form3.png") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (noDisplaySet()) endWithoutDisplay("no display to show the window on (DISPLAY is not set)");
  startingQt = true;
  qtHandler = qInstallMessageHandler(startupMessages);
  QApplication application(argc, argv);
  startingQt = false;
  // The program ends when its handlers say so (Form_Unload, or start-up), not when a window closes.
  QApplication::setQuitOnLastWindowClosed(false);

  ChosenDialogs dialogs;
  qt::QtEvents events;
  app::SessionOptions options;
  options.commandLine = commandLineOf(argc, argv);
  options.makeDemoMachine = setup::demoMachineOnFirstUse;
  std::string error;
  std::string notice;
  auto session = app::CorvantSession::open(options, dialogs, events, error, &notice);
  if (!session) {
    std::cerr << "corvant: " << error << "\n";
    return 2;
  }
  if (!notice.empty()) std::cout << notice << std::endl;
  dialogs.choose(qt::makeToolDialogs(session->platform().files(), std::cerr));

  app::Form1& form = session->form();
  // The tabs' own handlers attach to the form before anything can be clicked.
  database::VersionCheckerTab versionChecker(form);
  crc::CrcTab crcTab(form);
  depends::DependencyTabs dependencyTabs(form);
  dlltools::CleanSystemFolderTab cleanSystemFolder(form);
  dups::RedundantDllTab redundantDllTab(form);
  inflate::InflateTab inflateTab(form);
  extensions::ExtensionsTab extensionsTab(form);
  quickscan::QuickScanTab quickScan(form);
  protect::ProtectedFilesTab protectedFiles(form, session->commandLine());
  support::System& sys = session->system();
  form.Form_Load();
  if (session->ended()) {
    sys.RunRequestedRestart();
    return 0;
  }

  qt::FormBinding binding(form, session->platform().files());
  // The Quick Scan's window and the Protected Files dialog: shown and hidden by their handlers.
  qt::FormBinding form3Binding(quickScan.form3(), session->platform().files());
  qt::FormBinding form4Binding(protectedFiles.form4(), session->platform().files());
  for (qt::FormBinding* dialog : {&form3Binding, &form4Binding})
    dialog->window().closing = [] { return false; };
  // The Properties window: filled by a click on a found DLL, shown by the "Properties" menu; closing
  // it unloads it.
  qt::FormBinding propertiesBinding(cleanSystemFolder.properties(), session->platform().files());
  propertiesBinding.window().closing = [&cleanSystemFolder] {
    cleanSystemFolder.properties().Unload();
    return false;
  };
  // Coming back to it from the main window is an activation too (the icon takes the focus).
  propertiesBinding.window().activated = [&cleanSystemFolder] {
    cleanSystemFolder.properties().Form_Activate();
  };
  qt::FormWindow& window = binding.window();
  form.PopupMenu = [&binding](ui::MenuItem& item) { binding.popupMenu(item); };
  window.closing = [&form, &sys] {
    form.Form_Unload();
    return sys.ProgramEndRequested;
  };

  const QString screenshots = QString::fromStdString(environment("CORVALIS_SCREENSHOTS"));
  const bool exitAfterPaint = environment("CORVALIS_EXIT_AFTER_PAINT") == "1";
  int status = 0;
  bool firstActivation = true;
  window.activated = [&] {
    if (!session->activate()) return;  // the end is seen once the events have run
    if (!firstActivation) return;
    firstActivation = false;
    if (!screenshots.isEmpty()) {
      if (!corvant::writeScreenshots(binding, form, screenshots)) status = 1;
      if (!writeDialogScreenshots(form, protectedFiles.form4(), form3Binding, form4Binding, screenshots))
        status = 1;
      window.close();
    } else if (exitAfterPaint) {
      // The measurement ends here: the time to tear the window down is no part of start-up.
      window.painted = [] {
        std::cout.flush();
        std::_Exit(0);
      };
      window.update();
    }
  };

  // A handler that ends the program (Exit, the window's close, a start-up check, a restart) sets
  // ProgramEndRequested; the loop ends once the events that were waiting have run.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                   [&sys] {
                     if (sys.ProgramEndRequested) QCoreApplication::exit(0);
                   });

  window.show();
  const int loop = QApplication::exec();
  window.hide();
  sys.RunRequestedRestart();
  return status != 0 ? status : loop;
}
