// "Restore using last save file" (Command2(2)): the selected file extracted from the last-save
// cabinet Lodata.cab. It always replaces the system file at the next restart.
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/restore_panel.h"

namespace corvalis::database {
namespace {

constexpr const char* kReadme = "\\Readme.txt";
constexpr const char* kBypassSection = "Bypass";
constexpr const char* kSavedFilesKey = "SavedFiles";
// Cut from the end of the cabinet path to leave its folder, so "C:\Save\Lodata.cab" leaves
// "C:\Save".
constexpr std::size_t kCabinetNameLength = 11;  // "\Lodata.cab"

std::string ExtractMissingText(const std::string& appFolder) {
  return "The file " + appFolder + "\\Extract.exe is missing. Unable to continue.";
}

std::string ReplaceWithLastSavedQuestion(const std::string& systemFolder, const std::string& name) {
  return "Replace " + codepage::ansiUpper(systemFolder) + "\\" + name + " with the last saved file?";
}

constexpr const char* kNotInCabinet = " was not found in the Last Save Files cabinet. Try the Windows Files.";

}  // namespace

// Each step can end the restore: tool check, cabinet, selection, confirmations, optional backup,
// extraction and then the delayed replacement. The cabinet's short path is saved first so that
// extractFromCabinet can read it back.
void RestorePanel::RestoreFromLastSave() {
  if (!checkExtractTool()) return;
  if (!locateCabinet()) return;
  settings_.SaveSetting(kSectionContent, kKeyCabinet, sys_.ShortPathOf(form_.SaveFolder + kLodataCab));
  std::string name;
  if (!selectedName(name)) return;
  if (!confirmNotVmm32(name)) return;
  if (!askReplaceWithLastSaved(name)) return;
  if (form_.Check4.Value == 1 && !backUpSystemFile(name)) return;
  extractFromCabinet(name);
  // The tool's result is not read. A file missing from Temp is taken to mean the name is not in
  // the cabinet.
  if (!sys_.FileExists(tempPath(name))) {
    form_.dialogs().messageBox(name + kNotInCabinet, ui::kOkOnly, support::AppTitle);
    return;
  }
  replaceAtRestart(name, ReplacedFrom::LastSavedFiles);
}

bool RestorePanel::checkExtractTool() {
  if (sys_.FileExists(sys_.AppFolder + "\\Extract.exe")) return true;
  form_.dialogs().messageBox(ExtractMissingText(sys_.AppFolder), ui::kOkOnly, support::AppTitle);
  return false;
}

// Readme.txt may name another folder for the cabinet; the key is kept pointing at the folder that
// holds it.
bool RestorePanel::locateCabinet() {
  const std::string cabinet = form_.SaveFolder + kLodataCab;
  const std::string readme = sys_.AppFolder + kReadme;
  const bool exists = sys_.FileExists(cabinet);
  // A non-empty SavedFiles value in Readme.txt's Bypass section gets the cabinet's folder written
  // back into it. Without that value, only the cabinet's existence is checked.
  if (!sys_.ReadIniString(readme, kBypassSection, kSavedFilesKey).empty()) {
    if (!exists) {
      form_.dialogs().messageBox("Unable to locate " + cabinet + ". Please edit the Readme.txt file.",
                                 ui::kOkOnly, support::AppTitle);
      return false;
    }
    sys_.WriteIniString(readme, kBypassSection, kSavedFilesKey,
                        cabinet.substr(0, cabinet.size() - kCabinetNameLength));
    return true;
  }
  if (exists) return true;
  form_.dialogs().messageBox("Unable to locate " + form_.SaveFolder + kLodataCab, ui::kOkOnly,
                             support::AppTitle);
  return false;
}

bool RestorePanel::askReplaceWithLastSaved(const std::string& name) {
  return form_.dialogs().messageBox(ReplaceWithLastSavedQuestion(sys_.SystemFolder, name), ui::kYesNo,
                                    support::AppTitle) == ui::MsgResult::Yes;
}

void RestorePanel::extractFromCabinet(const std::string& name) {
  setStatus("Extracting " + name);
  setBusy(true);
  // Reads back the short path RestoreFromLastSave saved just before this call.
  const std::string cabinet = settings_.GetSetting(kSectionContent, kKeyCabinet);
  settings_.SaveSetting(kSectionContent, kKeyRan, kRanExtract);
  (void)sys_.RunAndWait(sys_.AppFolder + "\\Extract.exe /Y /A /L " + sys_.WindowsFolder + kTempFolder + " " +
                            cabinet + "  " + name,
                        form_.ShowToolWindows);
  settings_.SaveSetting(kSectionContent, kKeyRan, "");
  setStatus("");
  setBusy(false);
}

}  // namespace corvalis::database
