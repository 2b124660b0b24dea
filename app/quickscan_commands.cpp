// The Quick Scan tab's label-buttons that belong to no tool: Exit, Visit Our Site, Help and View Log
// File. Scan files and Protected Files are handed to the tools that attach to the form.
#include <string>

#include "app/form1.h"
#include "app/startup_shared.h"
#include "platform/command_line.h"
#include "platform/launcher.h"

namespace corvalis::app {

namespace {

void viewLogFile(Form1& form) {
  auto& sys = form.sys();
  const std::string notepad = sys.WindowsFolder + "\\Notepad.exe";
  const std::string log = sys.AppFolder + "\\Action.log";
  if (!sys.FileExists(notepad)) {
    form.dialogs().messageBox("The file Notepad.exe is not present.", ui::kOkOnly, support::AppTitle);
  } else if (!sys.FileExists(log)) {
    form.dialogs().messageBox("The file Action.log is not present or has not been started yet.", ui::kOkOnly,
                              support::AppTitle);
  } else {
    StartWithoutWaiting(sys, platform::quoteArgument(notepad) + " " + platform::quoteArgument(log),
                        platform::kSwMaximize);
  }
}

}  // namespace

void Form1::Label4_Click(int index) {
  switch (index) {
    case Label4Index::kExit:
      Form_Unload();
      break;
    case Label4Index::kScanFiles:
      ScanFiles_Click();
      break;
    case Label4Index::kVisitOurSite:
      VisitOurSite();
      break;
    case Label4Index::kHelp:
      ShowHelpPage();
      break;
    case Label4Index::kProtectedFiles:
      ProtectedFiles_Click();
      break;
    case Label4Index::kViewLogFile:
      viewLogFile(*this);
      break;
    default:
      break;
  }
}

}  // namespace corvalis::app
