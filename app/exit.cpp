// The Unload event of the main window: the program's temporary files go, an emptied backup folder of
// the Redundant DLL Checker goes, and a pending file replacement offers a restart. Failures are
// ignored.
#include <cstdint>
#include <string>

#include "app/form1.h"
#include "app/startup_shared.h"

namespace corvalis::app {

namespace {

void deleteTemporaryFiles(Form1& form) {
  auto& sys = form.sys();
  const std::string app = sys.AppFolder;
  const std::string temp = sys.WindowsFolder + "\\Temp";
  for (const std::string& path :
       {app + "\\Run.bat", app + "\\~sum.tmp", app + "\\~eds.tmp", temp + "\\Dump.tmp", temp + "\\Dump1.tmp",
        temp + "\\Dump2.tmp", temp + "\\Dum.tmp"}) {
    // A file that cannot go now (in use, read-only) is written over by the next run.
    if (sys.FileExists(path)) (void)sys.platform().files().deleteFile(path);
  }
}

void removeEmptyBackupFolder(Form1& form) {
  auto& sys = form.sys();
  const std::string backups = sys.WindowsFolder + "\\Bckupdll";
  if (sys.FolderExists(backups) && !DirFindsFile(sys, backups + "\\*.*"))
    (void)sys.platform().files().removeDirectory(backups);  // an empty folder left behind does no harm
}

}  // namespace

void Form1::Form_Unload() {
  deleteTemporaryFiles(*this);
  removeEmptyBackupFolder(*this);
  if (RebootPending &&
      dialogs().messageBox("You need to reboot your computer to finish updating system files. Do you want to "
                           "reboot now?",
                           ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes) {
    sys().RebootWindows();
    return;
  }
  sys().ProgramEndRequested = true;
}

}  // namespace corvalis::app
