// The Load event of the main window: environment values, the platform check, the tool programs, and
// the first-run and upgrade housekeeping. Every step ignores its own failures and the next one runs;
// an unsupported platform ends the program (ProgramEndRequested) before the first-run steps.
#include <array>
#include <string>
#include <string_view>

#include "app/app_texts.h"
#include "app/form1.h"
#include "app/settings.h"
#include "app/skip_lists.h"
#include "app/startup_shared.h"
#include "platform/command_line.h"
#include "platform/launcher.h"

namespace corvalis::app {

namespace {

// The data version of the files this program writes; shown as "Version: 2.1.02".
constexpr std::int32_t kDataVersion = 2102;
// Versions up to 1400 wrote an installation record this version cannot read.
constexpr std::int32_t kLastOldRecordVersion = 1400;
// Versions after 2000 kept DLL names in a section "Error" that became "Noload".
constexpr std::int32_t kFirstErrorSectionVersion = 2000;

void showMessage(Form1& form, const std::string& prompt, int style = ui::kOkOnly) {
  form.dialogs().messageBox(prompt, style, support::AppTitle);
}

void loadFoldersAndVersion(Form1& form) {
  auto& sys = form.sys();
  // The program file is Corvant.exe in the folder the machine has Corvalis installed in.
  if (sys.AppFolder.empty()) sys.AppFolder = sys.platform().machine().description().appFolder;
  sys.LoadWindowsFolder();
  sys.LoadSystemFolder();
  sys.DetectWindowsVersion();
}

// Setting the box runs its Click handler when the value changes, as the window does; ShowMeDate is
// still False then, so the handler only stores the same value again.
void setDateChangeBox(Form1& form) {
  Settings settings(form.sys().platform().registry());
  const std::string stored = settings.GetSetting("Control", "ShowDateChange");
  int value = form.Check2.Value;
  if (stored.empty()) {
    settings.SaveSetting("Control", "ShowDateChange", "0");
    value = 1;
  } else if (stored == "0") {
    value = 1;
  } else if (stored == "1") {
    value = 0;
  }
  if (value != form.Check2.Value) {
    form.Check2.Value = value;
    form.Check2_Click();
  }
}

void chooseSaveFolder(Form1& form) {
  auto& sys = form.sys();
  std::string folder = sys.ReadIniString(ReadmePath(sys), "Bypass", "savefiles");
  if (!folder.empty() && folder.front() == '\\') folder.erase(0, 1);
  form.SaveFolder = folder.empty() ? sys.AppFolder : folder;
  if (sys.FolderExists(form.SaveFolder) || sys.FileExists(form.SaveFolder + "\\Lodata.cab")) return;
  showMessage(form, "The folder " + form.SaveFolder + " does not exist. Saved files will be stored in " +
                        sys.AppFolder);
  form.SaveFolder = sys.AppFolder;
}

// A collection that broke off leaves an empty installation record, which would read as "no files".
void deleteEmptyInstallationRecord(Form1& form) {
  auto& files = form.sys().platform().files();
  const std::string record = form.sys().AppFolder + "\\Ofdata.sfc";
  // One that cannot be deleted (read-only, in use) stays, and the check reads it as before.
  if (const auto data = files.stat(record); data && data->size == 0) (void)files.deleteFile(record);
}

void makeTempFolder(Form1& form) {
  auto& files = form.sys().platform().files();
  const std::string temp = form.sys().WindowsFolder + "\\Temp";
  // Without it the writes into it fail later, each with its own message.
  if (files.find(temp).empty()) (void)files.createDirectory(temp);
}

bool isFile(const platform::FindData& entry) { return (entry.attributes & platform::kAttrDirectory) == 0; }

// Older versions kept the backups of protected files in AppFolder\Protected; the watcher now looks
// in WindowsFolder\Sysbckup. A file whose copy fails stays where it is, so no backup is ever lost.
void moveLegacyProtectedFiles(Form1& form) {
  auto& sys = form.sys();
  auto& files = sys.platform().files();
  const std::string legacy = sys.AppFolder + "\\Protected";
  const auto entries = files.find(legacy + "\\*.*");
  std::vector<std::string> names;
  for (const auto& entry : entries)
    if (isFile(entry)) names.push_back(entry.name);
  if (names.empty()) return;

  const std::string backups = sys.WindowsFolder + "\\Sysbckup";
  // Without the folder every copy below fails and the files stay; a file copied but not deleted
  // stays in both places; the old folder goes only when it is empty.
  if (!sys.FolderExists(backups)) (void)files.createDirectory(backups);
  for (const auto& name : names) {
    if (files.copyFile(legacy + "\\" + name, backups + "\\" + name) == platform::kErrorSuccess)
      (void)files.deleteFile(legacy + "\\" + name);
  }
  (void)files.removeDirectory(legacy);
}

void checkExpand(Form1& form) {
  auto& sys = form.sys();
  if (sys.FileExists(sys.AppFolder + "\\Expand.exe")) return;
  if (sys.FileExists(sys.SystemFolder + "\\Expand.exe")) {
    // A copy that fails leaves Expand.exe missing, which every tool run that needs it reports.
    (void)sys.platform().files().copyFile(sys.SystemFolder + "\\Expand.exe", sys.AppFolder + "\\Expand.exe");
    return;
  }
  showMessage(form,
              "The file " + sys.SystemFolder +
                  "\\Expand.exe is missing. You will need to replace it before you can use NT Corvalis.",
              ui::kExclamation);
}

void checkExtract(Form1& form) {
  auto& sys = form.sys();
  if (sys.FileExists(sys.AppFolder + "\\Extract.exe")) return;
  showMessage(form,
              "The file Extract.exe is missing from " + sys.AppFolder +
                  ". Please replace this file and try starting " + support::AppTitle + " again.",
              ui::kExclamation);
}

// False (with its warning, and the program asked to end) on anything but Windows NT 4.0, 2000 or XP.
bool checkPlatform(Form1& form) {
  auto& sys = form.sys();
  if (sys.WinPlatform != 2) {
    showMessage(form,
                std::string(support::AppTitle) +
                    " will only run on Windows NT, 2000, and Windows XP. Please download our Corvalis for "
                    "Windows 9x and ME.",
                ui::kExclamation);
    sys.ProgramEndRequested = true;
    return false;
  }
  if (sys.WinVersion != "4.00" && sys.WinVersion != "5.00" && sys.WinVersion != "5.10") {
    showMessage(form,
                std::string("You are using a version of Windows that NT Corvalis does not recognize. Please "
                            "check our site for an update.\r") +
                    kOurSiteAddress,
                ui::kExclamation);
    sys.ProgramEndRequested = true;
    return false;
  }
  return true;
}

// The setup's uninstall log removes what it lists; the data files the program makes later are added
// to it on the first start, so an uninstall removes them too.
void registerDataFilesWithSetupLog(Form1& form) {
  auto& sys = form.sys();
  if (!Settings(sys.platform().registry()).GetSetting("Content", "AppPath").empty()) return;
  const std::string log = sys.AppFolder + "\\St5unst.log";
  if (!sys.FileExists(log)) return;

  const std::string& app = sys.AppFolder;
  const std::array<std::string, 10> dataFiles = {
      app + "\\Action.log", app + "\\CRC.dat",      app + "\\CRC.sfc",    app + "\\FileCRC.log",
      app + "\\System.log", app + "\\Longfile.sfc", app + "\\Extras.dat", form.SaveFolder + "\\Lodata.cab",
      app + "\\Lodata.sfc", app + "\\Ofdata.sfc"};
  std::string entries;
  for (const auto& file : dataFiles) {
    entries += "ACTION: PrivateFile: \"" + file + "\"\r\n";
    entries += "(File was not found or was an older version -- new file copied)\r\n";
    entries += "\r\n";
  }
  // Only the uninstall reads these entries; a log that cannot be written leaves the data files behind
  // when the program is removed, and the start goes on.
  (void)sys.platform().files().writeFile(log, entries, /*append=*/true);
}

void storeAppPath(Form1& form) {
  auto& sys = form.sys();
  Settings(sys.platform().registry()).SaveSetting("Content", "AppPath", sys.ShortPathOf(sys.AppFolder));
}

void resetVersionCheckerTab(Form1& form) {
  form.Check1[Check1Index::kMakeBackups].Caption =
      "Make backups before overwriting in   " + form.sys().WindowsFolder + "\\Bckupdll";
  form.Height = kNormalHeight;
  for (int i = Label1Index::kColumn1; i <= Label1Index::kColumn6; ++i) form.Label1[i].Caption = "";
}

void showLastSave(Form1& form) {
  auto& sys = form.sys();
  const std::string cabinet = form.SaveFolder + "\\Lodata.cab";
  if (!sys.FileExists(cabinet)) return;
  form.Label2.Caption = "System Files last saved " + LastWriteDateText(sys, cabinet);
}

// Mid$-like: the characters that exist of [start, start + count).
std::string midOf(const std::string& text, std::size_t start, std::size_t count) {
  return start < text.size() ? text.substr(start, count) : std::string();
}

void upgradeDataVersion(Form1& form) {
  auto& sys = form.sys();
  const std::string key = SettingsKey("Content");
  const auto writeMarker = [&](std::int32_t value) {
    (void)sys.WriteRegValue(key, "Section", support::RegValue::number(value), support::kRootCurrentUser,
                            support::kTypeBinary);
  };
  if (!sys.RegKeyExists(support::kRootCurrentUser, key, std::string_view("Section"))) writeMarker(0);
  const std::int32_t version =
      sys.ReadRegValue(key, "Section", support::kRootCurrentUser).toLong().value_or(0);

  const std::string noload = NoloadIniPath(sys);
  if (version > kFirstErrorSectionVersion && version < kDataVersion && sys.FileExists(noload)) {
    showMessage(
        form, "Please move all file names from the [Error] section to the [Noload] in the Noload.ini file.");
    StartWithoutWaiting(
        sys,
        platform::quoteArgument(sys.WindowsFolder + "\\Notepad.exe") + " " + platform::quoteArgument(noload),
        platform::kSwNormal);
  }
  if (version == 0) {
    writeMarker(kDataVersion);
  } else if (version > 0 && version < kDataVersion) {
    const std::string record = sys.AppFolder + "\\ofdata.sfc";
    // A record of the old format that cannot be deleted stays, as an Ofdata.sfc the check reads.
    if (version <= kLastOldRecordVersion && sys.FileExists(record))
      (void)sys.platform().files().deleteFile(record);
    writeMarker(kDataVersion);
  } else if (version > kDataVersion) {
    writeMarker(kDataVersion);
  }

  const std::string text = sys.ReadRegValue(key, "Section", support::kRootCurrentUser).text();
  form.Label15[Label15Index::kVersion].Caption =
      "Version: " + midOf(text, 0, 1) + "." + midOf(text, 1, 1) + "." + midOf(text, 2, 2);
}

}  // namespace

void Form1::Form_Load() {
  loadFoldersAndVersion(*this);
  setDateChangeBox(*this);
  ShowMeDate = true;
  Label33.Caption = CleanSystemFolderIntroText();
  Label30.Caption = ImportsExportsIntroText();
  chooseSaveFolder(*this);
  Caption = support::AppTitle;
  deleteEmptyInstallationRecord(*this);
  makeTempFolder(*this);
  moveLegacyProtectedFiles(*this);
  checkExpand(*this);
  checkExtract(*this);
  if (!checkPlatform(*this)) return;
  registerDataFilesWithSetupLog(*this);
  storeAppPath(*this);
  resetVersionCheckerTab(*this);
  showLastSave(*this);
  upgradeDataVersion(*this);
  Label15[Label15Index::kWeeklyCheckAdvice].Caption = WeeklyCheckAdviceText();
}

}  // namespace corvalis::app
