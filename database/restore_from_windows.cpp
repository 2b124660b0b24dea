// "Restore using Windows file" (Command2(1)): the selected file expanded from the Windows
// installation source, or copied from it when the source holds it uncompressed.
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/restore_panel.h"
#include "database/staged_replacement.h"
#include "database/tool_product.h"

namespace corvalis::database {
namespace {

constexpr const char* kMapi32Question =
    "You are about to restore the file Mapi32.dll which may actually be a newer version. Do you want to "
    "abort the restoration of this file and read the help file about versions of Mapi32.dll?";
constexpr const char* kExpandMissing = "\\Expand.exe if missing. Cannot continue.";
constexpr const char* kVerifyPathPrompt = "Verify the path to your Windows installation files.";
constexpr const char* kWinnt32NotFound = "Winnt32.exe was not found. Please check the path.";
constexpr const char* kWasInstalled = " was installed";

std::string ReplaceWithOriginalQuestion(const std::string& systemFolder, const std::string& name) {
  return "Replace " + codepage::ansiUpper(systemFolder) + "\\" + name +
         " with the original Windows file? Please insert your Windows CD.";
}

// Same rule as in the deleted-file restore: a lone backslash for an empty path, otherwise one
// added only when missing.
std::string withFinalBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// Only names ending in dll or exe, in any case, may be taken uncompressed from the source. A name
// shorter than three characters, such as "a.", never is.
bool installedUncompressed(const std::string& name) {
  if (name.size() < 3) return false;
  const std::string ending = codepage::ansiLower(name.substr(name.size() - 3));
  return ending == "dll" || ending == "exe";
}

}  // namespace

// Any refusal or failed check ends the restore. When the name ends in dll or exe and the source
// folder holds that exact file, it is copied; otherwise its compressed form is expanded. Both ways
// leave the file in WindowsFolder\Temp for installFromTemp.
void RestorePanel::RestoreFromWindowsFiles() {
  std::string name;
  if (!selectedName(name)) return;
  if (!confirmNotVmm32(name) || !confirmNotMapi32(name)) return;
  if (!askReplaceWithOriginal(name)) return;
  if (!checkExpandTool()) return;
  std::string sourcePath;
  if (!findSourcePath(sourcePath)) return;
  const bool uncompressed = installedUncompressed(name) && sys_.FileExists(sourcePath + name);
  if (uncompressed ? !copyUncompressed(sourcePath, name) : !expandCompressed(sourcePath, name)) return;
  installFromTemp(name);
}

bool RestorePanel::confirmNotMapi32(const std::string& name) {
  // Only MAPI32.DLL, in any case, leads to the version question.
  if (codepage::ansiUpper(name) != "MAPI32.DLL") return true;
  // Asked only when the installed mapi32.dll's version string starts with '1'. Any other version,
  // or an empty string, lets the restore go on.
  if (sys_.FileVersionString(sys_.SystemFolder + "\\mapi32.dll").rfind('1', 0) != 0) return true;
  // HelpMapi32 stays set when the user aborts and is cleared when they go on.
  form_.HelpMapi32 = true;
  if (form_.dialogs().messageBox(kMapi32Question, ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes)
    return false;
  form_.HelpMapi32 = false;
  return true;
}

bool RestorePanel::askReplaceWithOriginal(const std::string& name) {
  return form_.dialogs().messageBox(ReplaceWithOriginalQuestion(sys_.SystemFolder, name), ui::kYesNo,
                                    support::AppTitle) == ui::MsgResult::Yes;
}

bool RestorePanel::checkExpandTool() {
  if (sys_.FileExists(sys_.AppFolder + kExpandExe)) return true;
  form_.dialogs().messageBox(sys_.AppFolder + kExpandMissing, ui::kOkOnly, support::AppTitle);
  return false;
}

// A path the user corrects here serves this restore only; the setting keeps its value.
bool RestorePanel::findSourcePath(std::string& sourcePath) {
  sourcePath = withFinalBackslash(settings_.GetSetting(kSectionControl, kKeySourcePath));
  sys_.DetectWindowsVersion();
  // Loops until Winnt32.exe is found. Each wrong answer is reported and asked for again, and an
  // empty answer or a cancel ends the restore.
  while (!sys_.FileExists(sourcePath + kWinnt32Exe)) {
    const auto answer = form_.dialogs().inputBox(kVerifyPathPrompt, support::AppTitle, sourcePath);
    if (!answer || answer->empty()) return false;
    sourcePath = withFinalBackslash(*answer);
    if (!sys_.FileExists(sourcePath + kWinnt32Exe))
      form_.dialogs().messageBox(sourcePath + kWinnt32NotFound, ui::kOkOnly, support::AppTitle);
  }
  return true;
}

// The source holds the file uncompressed: no backup is taken on this way.
bool RestorePanel::copyUncompressed(const std::string& sourcePath, const std::string& name) {
  setBusy(true);
  setStatus("Copying " + name);
  // The copy goes to the same Temp path expansion writes to, so installFromTemp serves both ways.
  const platform::WinError error = sys_.platform().files().copyFile(sourcePath + name, tempPath(name));
  if (error != platform::kErrorSuccess) {
    showError(error);
    return false;
  }
  return true;
}

bool RestorePanel::expandCompressed(const std::string& sourcePath, const std::string& name) {
  const std::string compressed = CompressedName(name);
  if (!sys_.FileExists(sourcePath + compressed)) {
    showNotInInstallationFiles(name);
    return false;
  }
  // The backup comes only after the compressed file is found, so no backup is made for a file the
  // source lacks.
  if (form_.Check4.Value == 1 && !backUpSystemFile(name)) return false;
  setStatus("Expanding " + name);
  setBusy(true);
  settings_.SaveSetting(kSectionContent, kKeyRan, kRanExpand);
  // The output path is passed a second time so RunToolFor can tell whether the file was made. The
  // tool window shows when ShowToolWindows is set.
  const ToolRunResult run =
      RunToolFor(sys_, ExpandCommandLine(sys_.AppFolder, sourcePath + compressed, tempPath(name)),
                 form_.ShowToolWindows, tempPath(name));
  form_.events().processEvents();
  settings_.SaveSetting(kSectionContent, kKeyRan, "");
  setStatus("");
  // The compressed file is there, so a run that made nothing is a failure to tell as such, not a file
  // missing from the installation files.
  if (run.made()) return true;
  showError(ToolFailureText("Expand.exe", tempPath(name), run));
  return false;
}

void RestorePanel::installFromTemp(const std::string& name) {
  // A file missing from Temp here is reported as missing from the installation files.
  if (!sys_.FileExists(tempPath(name))) {
    showNotInInstallationFiles(name);
    return;
  }
  auto& files = sys_.platform().files();
  // A failed direct copy falls to the delayed replacement, which sets its own outcome, status and
  // log entry.
  if (CopyOverReadOnly(files, tempPath(name), systemPath(name)) != platform::kErrorSuccess) {
    replaceAtRestart(name, ReplacedFrom::WindowsInstallationFiles);
    return;
  }
  // The outcome is recorded before the Temp copy is deleted and the replacement logged.
  outcome_ = Outcome::Replaced;
  form_.events().processEvents();
  // The expanded copy in Temp has done its work; one left behind is written over next time.
  (void)files.deleteFile(tempPath(name));
  logReplacement(name, ReplacedFrom::WindowsInstallationFiles);
  setStatus(name + kWasInstalled);
  setBusy(false);
}

}  // namespace corvalis::database
