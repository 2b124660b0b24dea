// The click of "Check System Files" and what both comparisons share.
#include "database/check_system_files.h"

#include "codepage/codepage.h"
#include "database/collect_install_info.h"
#include "database/database_paths.h"

namespace corvalis::database {
namespace {

using ui::MsgResult;

constexpr const char* kNewWindowsText =
    "You have installed a new version of Windows. You will need to create a new list file System Files. You "
    "cannot restore files from the old saved files.";
constexpr const char* kSaveReportQuestion = "Would you like to save this information to a file?";
constexpr const char* kReportSavedText = "The file report has been saved to your desktop as File Report.txt";
constexpr const char* kSearchCanceled = "Search Canceled";

bool askYesNo(app::Form1& form, const char* question) {
  return form.dialogs().messageBox(question, ui::kYesNo, support::AppTitle) == MsgResult::Yes;
}

void deleteWhenPresent(support::System& sys, const std::string& path) {
  // Only leftovers of an earlier check are deleted here; one that stays is written over.
  if (sys.FileExists(path)) (void)sys.platform().files().deleteFile(path);
}

}  // namespace

// Acts only when the Windows version recorded in the registry is not empty and differs from the
// current one. It then warns the user, deletes the saved cabinet and the four databases, removes
// the Files settings tree and blanks the Reboot setting.
void ApplyNewWindowsRule(app::Form1& form) {
  auto& sys = form.sys();
  app::Settings settings(sys.platform().registry());
  const std::string recorded = settings.GetSetting(kSectionControl, kKeyWinVersion);
  // An empty recorded value means none was ever recorded, so a first run is not taken for a new
  // Windows.
  if (recorded.empty() || recorded == sys.WinVersion) return;
  form.dialogs().messageBox(kNewWindowsText, ui::kOkOnly, support::AppTitle);
  deleteWhenPresent(sys, form.SaveFolder + kLodataCab);
  // The cabinet lives in SaveFolder, while these databases live in AppFolder.
  for (const char* file : {kOfdataSfc, kLodataSfc, kLongfileSfc, "\\Crc.sfc"})
    deleteWhenPresent(sys, sys.AppFolder + file);
  sys.DeleteRegTree(app::SettingsKey(kSectionFiles), support::kRootCurrentUser);
  settings.SaveSetting(kSectionContent, kKeyReboot, "");
}

void RecordWindowsVersion(app::Form1& form) {
  app::Settings(form.sys().platform().registry())
      .SaveSetting(kSectionControl, kKeyWinVersion, form.sys().WinVersion);
}

CheckSystemFiles::CheckSystemFiles(app::Form1& form) : form_(form), sys_(form.sys()), dates_(form.sys()) {}

// Without Ofdata.sfc, only the install information is collected. Otherwise a comparison may run,
// and the report is offered only after one did. Declining both comparisons still reaches
// setButtonsAfterCheck.
void CheckSystemFiles::Click() {
  form_.AbortSearch = false;
  if (!sys_.FileExists(sys_.AppFolder + kOfdataSfc)) {
    collectInstallInfo();
  } else if (compareAsChosen()) {
    // An empty list, or No to the report, ends the click with the buttons as the comparison left them.
    if (!reportOnRequest()) return;
  }
  setButtonsAfterCheck();
}

bool CheckSystemFiles::compareAsChosen() {
  // Without a saved cabinet, the original comparison runs without asking.
  if (!sys_.FileExists(form_.SaveFolder + kLodataCab)) {
    compareWithOriginal();
    return true;
  }
  if (askYesNo(form_, kCompareSavedQuestion)) {
    compareWithLastSave();
    return true;
  }
  if (!askYesNo(form_, kCompareOriginalQuestion)) return false;
  compareWithOriginal();
  return true;
}

void CheckSystemFiles::collectInstallInfo() {
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = true;
  CollectInstallInfo(form_).Run();
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = false;
  // The version is recorded only when collecting produced Ofdata.sfc, so an aborted collection
  // leaves it unrecorded.
  if (sys_.FileExists(sys_.AppFolder + kOfdataSfc)) RecordWindowsVersion(form_);
}

void CheckSystemFiles::compareWithLastSave() {
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = true;
  CheckAgainstLastSave();
  const bool found = form_.List5[app::List5Index::kChangedFiles].ListCount() > 0;
  form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = found;
  // SaveFiles is set only when rows were found; otherwise it keeps its earlier value.
  // compareWithOriginal clears it instead.
  if (found) form_.SaveFiles = true;
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = false;
}

void CheckSystemFiles::compareWithOriginal() {
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = true;
  form_.SaveFiles = false;
  CheckAgainstOriginal();
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = false;
}

bool CheckSystemFiles::reportOnRequest() {
  // With an empty list, nothing is asked.
  if (form_.List5[app::List5Index::kChangedFiles].ListCount() == 0 || !askYesNo(form_, kSaveReportQuestion))
    return false;
  writeReport();
  return true;
}

void CheckSystemFiles::writeReport() {
  std::string desktop = sys_.ShellFolderPath("desktop");
  // Without a desktop folder in the registry the program has been told to end.
  if (sys_.ProgramEndRequested) return;
  if (desktop.empty() || desktop.back() != '\\') desktop += '\\';
  std::string text;
  for (const std::string& row : form_.List5[app::List5Index::kChangedFiles].Items()) text += row + "\r\n";
  // A report that cannot be written is passed over.
  (void)sys_.platform().files().writeFile(desktop + (kFileReport + 1), text);
  // This message is shown whether or not the write succeeded.
  form_.dialogs().messageBox(kReportSavedText, ui::kOkOnly, support::AppTitle);
}

void CheckSystemFiles::setButtonsAfterCheck() {
  if (form_.List5[app::List5Index::kChangedFiles].ListCount() > 0) {
    form_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
  } else {
    // With an empty list, Restore A File keeps its state.
    form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = false;
    form_.Label10[app::Label10Index::kRemoveFromList].Enabled = false;
  }
}

// ---- Shared by both comparisons ---------------------------------------------------------------

void CheckSystemFiles::startComparison(const char* const headers[6]) {
  form_.List5[app::List5Index::kChangedFiles].Clear();
  form_.Label10[app::Label10Index::kRemoveFromList].Enabled = false;
  form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = false;
  form_.Label2.Caption = "Scanning System Files for changes";
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // Each header is taken from the headers array at the Label1 index itself.
  for (int i = app::Label1Index::kColumn1; i <= app::Label1Index::kColumn6; ++i)
    form_.Label1[i].Caption = headers[i];
  // The cursor is already an hourglass; the clip plays only when its file exists.
  startBusyClip();
}

void CheckSystemFiles::startBusyClip() {
  const std::string clip = sys_.AppFolder + kBusyClip;
  if (!sys_.FileExists(clip)) return;
  form_.Player.Visible = true;
  form_.Player.Open(clip);
  form_.Player.Play();
}

void CheckSystemFiles::stopBusyClip() {
  form_.Player.Stop();
  form_.Player.Visible = false;
  // Also resets the cursor, so this is called even when no clip was played.
  form_.MousePointerShape = ui::MousePointer::Default;
}

bool CheckSystemFiles::aborted() {
  // Handling pending events lets a click on Abort Search set AbortSearch while the loops run.
  form_.events().processEvents();
  return form_.AbortSearch;
}

void CheckSystemFiles::endAborted() {
  form_.Label2.Caption = kSearchCanceled;
  stopBusyClip();
}

bool CheckSystemFiles::endAbortedKeepingCommands() {
  endAborted();
  form_.Label10[app::Label10Index::kRemoveFromList].Enabled = true;
  form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = true;
  // Returns false so the loops can return its value directly.
  return false;
}

void CheckSystemFiles::enableListCommands() {
  // Remove and Save are enabled even for an empty list; Restore is enabled only when there are
  // rows.
  form_.Label10[app::Label10Index::kRemoveFromList].Enabled = true;
  form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = true;
  if (form_.List5[app::List5Index::kChangedFiles].ListCount() > 0)
    form_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
}

std::vector<std::string> CheckSystemFiles::systemFileNames() {
  std::vector<std::string> names;
  for (const auto& entry : sys_.platform().files().listFiles(sys_.SystemFolder, kSystemFileMask))
    names.push_back(entry.name);
  return names;
}

void CheckSystemFiles::readCurrent(const std::string& name, SnapshotFile& file) {
  const std::string path = sys_.SystemFolder + "\\" + name;
  file.currentVersion = OrUnknown(sys_.FileVersionString(path));
  // An empty date read for the path becomes "Unknown  ", the same as the version.
  file.currentDate = OrUnknown(dates_(path));
}

void CheckSystemFiles::addRow(const std::string& row) {
  form_.List5[app::List5Index::kChangedFiles].AddItem(row);
}

void CheckSystemFiles::showAddedStatus(const std::string& name) {
  // The file being checked is shown in lower case on a second caption line.
  form_.Label2.Caption = "Searching for added files\rChecking " + codepage::ansiLower(name);
}

}  // namespace corvalis::database
