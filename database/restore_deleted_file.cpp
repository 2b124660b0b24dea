/*
 * Puts back a deleted system file in two stages: the last-save cabinet when SaveFolder holds
 * Lodata.cab, then the Windows installation source. Run chains the stages through Next. The
 * cabinet step can stop everything, fall through to the plain question about the original, or skip
 * that question because the user already said yes. Either way a hidden tool run leaves the file in
 * WindowsFolder\Temp. install then copies it over the system file or stages it for the restart,
 * and log records the result only when install reports success. The content key kKeyRan is set
 * before each tool run and cleared straight after it.
 */
#include "database/restore_deleted_file.h"

#include "codepage/codepage.h"
#include "database/cabinet_directory.h"
#include "database/database_paths.h"
#include "database/staged_replacement.h"
#include "database/tool_product.h"

namespace corvalis::database {
namespace {

constexpr int kHidden = 0;
constexpr const char* kErrorTitle = "ERROR";
constexpr const char* kExtractMissing = "\\Extract.exe if missing. Cannot continue.";
constexpr const char* kExpandMissing = "\\Expand.exe if missing. Cannot continue.";
constexpr const char* kVerifyPathPrompt =
    "Verify the path to your Windows installation files, these are the Windows installation files.";

// Only the system folder is upper-cased; the name keeps its case, so "C:\Windows\System" and
// "foo.dll" give "C:\WINDOWS\SYSTEM\foo.dll".
std::string upperSystemPath(const support::System& sys, const std::string& name) {
  return codepage::ansiUpper(sys.SystemFolder) + "\\" + name;
}

// Adds at most one backslash: "D:\win98" becomes "D:\win98\", "D:\win98\" stays as it is, and an
// empty path becomes a lone backslash.
std::string withFinalBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

void Form1StatusSink::SetStatus(std::string_view text) { form_.Label2.Caption = std::string(text); }

void Form1StatusSink::SetBusy(bool busy) {
  form_.MousePointerShape = busy ? ui::MousePointer::Hourglass : ui::MousePointer::Default;
}

void RestoreDeletedFile(app::Form1& form, RestoreStatusSink& status, const std::string& name) {
  DeletedFileRestore(form, status).Run(name);
}

DeletedFileRestore::DeletedFileRestore(app::Form1& form, RestoreStatusSink& status)
    : form_(form), sys_(form.sys()), settings_(form.sys().platform().registry()), status_(status) {}

// With no cabinet the user goes straight to the question about the original. With one, the cabinet
// step decides whether that question is still needed (OfferOriginal), already answered
// (ExpandOriginal) or not wanted (Stop).
void DeletedFileRestore::Run(const std::string& name) {
  Next next = Next::OfferOriginal;
  if (sys_.FileExists(form_.SaveFolder + kLodataCab)) next = restoreFromCabinet(name);
  if (next == Next::Stop) return;
  if (next == Next::OfferOriginal && !askReplaceWithOriginal(name)) return;
  restoreFromInstallationFiles(name);
}

DeletedFileRestore::Next DeletedFileRestore::restoreFromCabinet(const std::string& name) {
  auto& dialogs = form_.dialogs();
  // Declining the last saved file falls back to offering the original one.
  if (dialogs.messageBox("Replace " + upperSystemPath(sys_, name) + " with the last saved file?", ui::kYesNo,
                         support::AppTitle) != ui::MsgResult::Yes)
    return Next::OfferOriginal;
  if (!sys_.FileExists(sys_.AppFolder + "\\Extract.exe")) {
    dialogs.messageBox(sys_.AppFolder + kExtractMissing, ui::kOkOnly, support::AppTitle);
    return Next::Stop;
  }
  status_.SetBusy(true);
  const std::string cabinet = sys_.ShortPathOf(form_.SaveFolder + kLodataCab);
  const std::string restored = sys_.WindowsFolder + kTempFolder + "\\" + name;
  // The key marks the Extract run only while it lasts and is cleared whatever the run gave.
  settings_.SaveSetting(kSectionContent, kKeyRan, kRanExtract);
  const ToolRunResult run =
      RunToolFor(sys_, ExtractCommandLine(sys_.AppFolder, sys_.WindowsFolder + kTempFolder, cabinet, name),
                 kHidden, restored);
  settings_.SaveSetting(kSectionContent, kKeyRan, "");
  status_.SetStatus("");
  status_.SetBusy(false);

  // A made file ends the restore here, whether or not install then succeeds.
  if (run.made()) {
    if (install(name)) log(name, ReplacedFrom::SaveFilesCabinet);
    return Next::Stop;
  }
  // A system error, or a cabinet that lists the name yet gave no file, counts as an Extract
  // failure. Only a name absent from the cabinet leads on to the original file.
  if (run.systemError() || CabinetFileLists(sys_.platform().files(), cabinet, name)) {
    showError(ToolFailureText("Extract.exe", restored, run));
    return Next::Stop;
  }
  const std::string question = name + " was not found in the Last Save Files. Do you want to replace " +
                               upperSystemPath(sys_, name) + " with the original Windows file?";
  // A yes here goes to the installation files without Run asking the same question again.
  if (dialogs.messageBox(question, ui::kYesNo, support::AppTitle) != ui::MsgResult::Yes) return Next::Stop;
  return Next::ExpandOriginal;
}

bool DeletedFileRestore::askReplaceWithOriginal(const std::string& name) {
  return form_.dialogs().messageBox(
             "Replace " + upperSystemPath(sys_, name) + " with the original Windows file?", ui::kYesNo,
             support::AppTitle) == ui::MsgResult::Yes;
}

void DeletedFileRestore::restoreFromInstallationFiles(const std::string& name) {
  auto& dialogs = form_.dialogs();
  if (!sys_.FileExists(sys_.AppFolder + kExpandExe)) {
    dialogs.messageBox(sys_.AppFolder + kExpandMissing, ui::kOkOnly, support::AppTitle);
    return;
  }
  std::string sourcePath;
  if (!findSourcePath(sourcePath)) return;
  // Only the compressed form of the name is looked for in the source folder.
  const std::string compressed = sourcePath + CompressedName(name);
  if (!sys_.FileExists(compressed)) {
    dialogs.messageBox("Unable to find " + compressed, ui::kOkOnly, support::AppTitle);
    return;
  }
  status_.SetBusy(true);
  const std::string temp = sys_.WindowsFolder + kTempFolder;
  // Without it the extraction into it fails, and that failure is shown.
  if (!sys_.FolderExists(temp)) (void)sys_.platform().files().createDirectory(temp);
  // Set before Expand runs and cleared right after it, as for Extract.
  settings_.SaveSetting(kSectionContent, kKeyRan, kRanExpand);
  const ToolRunResult run = RunToolFor(
      sys_, ExpandCommandLine(sys_.AppFolder, compressed, temp + "\\" + name), kHidden, temp + "\\" + name);
  settings_.SaveSetting(kSectionContent, kKeyRan, "");
  status_.SetBusy(false);

  // The compressed file is there: a run that made nothing failed, and says so.
  if (!run.made()) {
    showError(ToolFailureText("Expand.exe", temp + "\\" + name, run));
    return;
  }
  if (install(name)) log(name, ReplacedFrom::WindowsInstallationFiles);
}

// Unlike the panel's restore, a path the user corrects here is remembered.
bool DeletedFileRestore::findSourcePath(std::string& sourcePath) {
  // The saved path gets its final backslash before Winnt32.exe is appended to it.
  sourcePath = withFinalBackslash(settings_.GetSetting(kSectionControl, kKeySourcePath));
  sys_.DetectWindowsVersion();
  // Winnt32.exe in the folder marks it as the installation source. The user is asked once, and an
  // empty answer or a cancel ends the restore.
  if (!sys_.FileExists(sourcePath + kWinnt32Exe)) {
    const auto answer = form_.dialogs().inputBox(kVerifyPathPrompt, support::AppTitle, sourcePath);
    if (!answer || answer->empty()) return false;
    sourcePath = withFinalBackslash(*answer);
  }
  // Saved whether it came from the setting or from the user.
  settings_.SaveSetting(kSectionControl, kKeySourcePath, sourcePath);
  return true;
}

// The restored file stays in WindowsFolder\Temp either way.
bool DeletedFileRestore::install(const std::string& name) {
  const std::string restored = sys_.WindowsFolder + kTempFolder + "\\" + name;
  // A direct copy that succeeds needs no restart and sets nothing on the form.
  if (CopyOverReadOnly(sys_.platform().files(), restored, sys_.SystemFolder + "\\" + name) ==
      platform::kErrorSuccess)
    return true;
  // When the direct copy fails, the file is staged next to the system file so the restart can
  // replace it.
  StagedReplacement staged(sys_.platform(), sys_.SystemFolder, name);
  const platform::WinError error = staged.Stage(restored);
  if (error != platform::kErrorSuccess) {
    // A staging failure shows only on the status line, not in a box.
    status_.SetStatus(StagingFailureText(name, error));
    return false;
  }
  // A replacement the restart cannot make is neither announced nor logged.
  if (const platform::WinError scheduling = staged.ScheduleAtRestart();
      scheduling != platform::kErrorSuccess) {
    showError(platform::winErrorMessage(scheduling));
    return false;
  }
  // RebootPending makes the exit ask for the restart. processEvents lets the window catch up
  // before the caller logs.
  form_.RebootPending = true;
  form_.events().processEvents();
  return true;
}

void DeletedFileRestore::showError(const std::string& text) {
  form_.dialogs().messageBox(text, ui::kOkOnly, kErrorTitle);
}

void DeletedFileRestore::log(const std::string& name, ReplacedFrom from) {
  // Value 1 is the checked state of "Log actions".
  if (form_.Check1[app::Check1Index::kLogActions].Value == 1) ActionLog(sys_).Replaced(name, from);
}

}  // namespace corvalis::database
