#include "database/restore_panel.h"

#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/row_file_name.h"
#include "database/staged_replacement.h"
#include "support/run_time_errors.h"

namespace corvalis::database {
namespace {

constexpr const char* kSelectAFile = "Select a file to restore.";
constexpr const char* kVmm32Question =
    "You are about to restore the VMM32.vxd file. This is not recommended. Do you want to abort the "
    "restoration of this file?";
constexpr const char* kNotInInstallationFiles =
    " was not found in your Windows installation files. Try extracting it from the Last Save Files.";
constexpr const char* kRebootToFinish = "Reboot to finish updating ";
constexpr const char* kErrorTitle = "ERROR";

}  // namespace

void RestoreFile(app::Form1& form) { RestorePanel(form).open(); }

void AttachRestorePanel(app::Form1& form) {
  form.Command2_Click = [&form](int index) { RestorePanel(form).Command2_Click(index); };
}

RestorePanel::RestorePanel(app::Form1& form)
    : form_(form), sys_(form.sys()), settings_(form.sys().platform().registry()) {}

void RestorePanel::open() {
  form_.Height = app::kTallHeight;
  form_.Label10[app::Label10Index::kRestoreAFile].Enabled = false;
  form_.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled =
      sys_.FileExists(form_.SaveFolder + kLodataCab);
}

void RestorePanel::Command2_Click(int index) {
  refreshFolders();
  switch (index) {
    case app::Command2Index::kCancel:
      cancel();
      return;
    case app::Command2Index::kRestoreUsingWindowsFile:
      RestoreFromWindowsFiles();
      return;
    case app::Command2Index::kRestoreUsingLastSaveFile:
      RestoreFromLastSave();
      return;
    default:
      return;
  }
}

void RestorePanel::cancel() {
  form_.Height = app::kNormalHeight;
  form_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
}

// ---- Steps both restores share ------------------------------------------------------------------

void RestorePanel::refreshFolders() {
  sys_.LoadWindowsFolder();
  sys_.LoadSystemFolder();
  const std::string temp = sys_.WindowsFolder + kTempFolder;
  // Without it the copy into it fails, and that failure is shown.
  if (!sys_.FolderExists(temp)) (void)sys_.platform().files().createDirectory(temp);
}

bool RestorePanel::selectedName(std::string& name) {
  const ui::ListBox& list = form_.List5[app::List5Index::kChangedFiles];
  if (list.ListCount() == 0) return false;
  if (list.ListIndex < 0) {
    form_.dialogs().messageBox(kSelectAFile, ui::kOkOnly, support::AppTitle);
    return false;
  }
  name = RowFileName(list.Text());
  return true;
}

bool RestorePanel::confirmNotVmm32(const std::string& name) {
  if (codepage::ansiUpper(name) != "VMM32.VXD") return true;
  return form_.dialogs().messageBox(kVmm32Question, ui::kYesNo, support::AppTitle) != ui::MsgResult::Yes;
}

bool RestorePanel::backUpSystemFile(const std::string& name) {
  const std::string current = systemPath(name);
  if (!sys_.FileExists(current)) return true;
  auto& files = sys_.platform().files();
  const std::string folder = sys_.WindowsFolder + kBckupdllFolder;
  // Without it the backup copy below fails, and that failure is shown.
  if (!sys_.FolderExists(folder)) (void)files.createDirectory(folder);
  // A backup that kept the system file's read-only attribute would stop the next backup of that file.
  const std::string backup = folder + "\\" + name;
  platform::WinError error = ClearReadOnly(files, backup);
  if (error == platform::kErrorSuccess) error = files.copyFile(current, backup);
  if (error == platform::kErrorSuccess) error = ClearReadOnly(files, backup);
  if (error == platform::kErrorSuccess) return true;
  showError(error);
  return false;
}

void RestorePanel::setStatus(const std::string& text) { form_.Label2.Caption = text; }

void RestorePanel::setBusy(bool busy) {
  form_.MousePointerShape = busy ? ui::MousePointer::Hourglass : ui::MousePointer::Default;
}

void RestorePanel::showNotInInstallationFiles(const std::string& name) {
  setBusy(false);
  form_.dialogs().messageBox(name + kNotInInstallationFiles, ui::kOkOnly, support::AppTitle);
}

void RestorePanel::replaceAtRestart(const std::string& name, ReplacedFrom from) {
  StagedReplacement staged(sys_.platform(), sys_.SystemFolder, name);
  const platform::WinError error = staged.Stage(tempPath(name));
  if (error != platform::kErrorSuccess) {
    // The file in Temp is then the only copy of the restored file: it stays, and nothing is
    // scheduled or logged.
    setStatus(StagingFailureText(name, error));
    setBusy(false);
    return;
  }
  // Only a replacement the restart will make is announced and logged; otherwise the file in Temp is
  // kept as the one copy of the restored file.
  if (const platform::WinError scheduling = staged.ScheduleAtRestart();
      scheduling != platform::kErrorSuccess) {
    showError(scheduling);
    return;
  }
  form_.RebootPending = true;
  outcome_ = Outcome::ReplacedAtRestart;
  form_.events().processEvents();
  // The restored copy in Temp has done its work; one left behind is written over next time.
  (void)sys_.platform().files().deleteFile(tempPath(name));
  logReplacement(name, from);
  setStatus(kRebootToFinish + name);
  setBusy(false);
}

void RestorePanel::logReplacement(const std::string& name, ReplacedFrom from) {
  if (form_.Check1[app::Check1Index::kLogActions].Value == 1) ActionLog(sys_).Replaced(name, from);
}

std::string RestorePanel::tempPath(const std::string& name) const {
  return sys_.WindowsFolder + kTempFolder + "\\" + name;
}

std::string RestorePanel::systemPath(const std::string& name) const {
  return sys_.SystemFolder + "\\" + name;
}

void RestorePanel::showError(platform::WinError error) { showError(support::ErrorDescriptionOf(error)); }

void RestorePanel::showError(const std::string& text) {
  setBusy(false);
  form_.dialogs().messageBox(text, ui::kOkOnly, kErrorTitle);
}

}  // namespace corvalis::database
