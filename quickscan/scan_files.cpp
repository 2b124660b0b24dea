// "Scan files": without the installation record there is nothing to scan against; Explorer.exe and
// Winsock.dll are reported when their versions changed since the last click; then Form3 scans.
#include "app/select_tab.h"
#include "app/settings.h"
#include "database/database_paths.h"
#include "quickscan/quick_scan_tab.h"

namespace corvalis::quickscan {

// The handler captures this, so it is valid only while this tab lives; copying is deleted so that
// no copy can hold a handler pointing back at another object.
QuickScanTab::QuickScanTab(app::Form1& form) : form_(form), form3_(form) {
  form_.ScanFiles_Click = [this] { ScanFiles_Click(); };
}

void QuickScanTab::ScanFiles_Click() {
  support::System& sys = form_.sys();
  // The record check must come first: without it there is nothing to scan against, and
  // installationRecordExists has already shown its message and switched tabs.
  if (!installationRecordExists()) return;
  // Explorer.exe is always checked, while Winsock.dll is checked only when it exists in the system
  // folder, so a missing Winsock.dll leaves its stored version untouched.
  checkChangedVersion(sys.WindowsFolder + "\\Explorer.exe", database::kKeyExplorer);
  if (sys.FileExists(sys.SystemFolder + "\\Winsock.dll"))
    checkChangedVersion(sys.SystemFolder + "\\Winsock.dll", database::kKeyWinSock);
  // The caption is set before Show because the scan runs when Form3 is shown; the main window
  // stays hidden until the results or the nothing-found message bring it back.
  form3_.Label2.Caption = "Scanning System Files";
  form_.Visible = false;
  form_.HelpMissingCab = false;
  form3_.Show();
}

bool QuickScanTab::installationRecordExists() {
  support::System& sys = form_.sys();
  // kOfdataSfc is appended with no separator, so it must carry its own leading backslash to reach
  // the record beside the application.
  if (sys.FileExists(sys.AppFolder + database::kOfdataSfc)) return true;
  app::SelectTab(form_, app::kTabVersionChecker);
  const std::string title = support::AppTitle;
  form_.dialogs().messageBox(
      "Before " + title + " can scan your System files you will need to click on Check " +
          "System Files so that " + title +
          " can create a database of information about your Windows installation files.",
      ui::kOkOnly, title);
  // HelpMissingCab is cleared on this path as well as in ScanFiles_Click, so it ends up false
  // whether or not the scan runs.
  form_.HelpMissingCab = false;
  return false;
}

// An empty stored value means the file has never been recorded: the version is saved without a
// message. For example, stored "5.00.2195.1" and present "5.00.2195.2" shows the change, then
// saves the new value so the next click is silent.
void QuickScanTab::checkChangedVersion(const std::string& path, const char* setting) {
  app::Settings settings(form_.sys().platform().registry());
  const std::string present = form_.sys().FileVersionString(path);
  const std::string stored = settings.GetSetting(database::kSectionFiles, setting);
  if (!stored.empty() && stored != present)
    form_.dialogs().messageBox(
        "The file " + path + " has been changed from version " + stored + " to version " + present,
        ui::kOkOnly, support::AppTitle);
  // The setting is written only when the value differs, so an unchanged version leaves the
  // registry alone.
  if (stored != present) settings.SaveSetting(database::kSectionFiles, setting, present);
}

}  // namespace corvalis::quickscan
