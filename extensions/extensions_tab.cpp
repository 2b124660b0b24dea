/*
 * Runs the file-extension tab. It lists the dotted keys of HKEY_CLASSES_ROOT, shows the selected
 * extension's main key, icon and open command, and lets the user edit those default values, open
 * the registry editor at a key, delete keys, and search drives for files of that extension. The
 * constructor binds the form's event slots to these members. The form's Started and StartSearch
 * flags stop a second load or search while a running one yields through processEvents.
 * ThisMainKey, set on selection, feeds the go-to, delete and edit actions. A search runs
 * FindFiles, then SearchDrive for each drive, then Walk and Dir2_Change, which call each other
 * down the folder tree.
 */
#include "extensions/extensions_tab.h"

#include "app/folder_lists.h"
#include "app/skip_lists.h"
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "extensions/associations.h"
#include "extensions/go_to_key.h"
#include "platform/keystrokes.h"
#include "platform/launcher.h"

namespace corvalis::extensions {

using app::Label5Index;

namespace {

// Every registry read, write and delete in the tab works under the classes root.
constexpr int kRoot = support::kRootClassesRoot;
constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT\\";
constexpr const char* kKeyLastKey = "LastKey";
constexpr const char* kRegeditExe = "\\Regedit.exe";
// Main key names in the go-to and delete captions are cut to this many characters; a 40-character
// key shows its first 27.
constexpr std::size_t kCaptionKeyLength = 27;
// The value's input box opens over the value lines, not in the middle of the window.
constexpr ui::BoxPlace kEditBoxPlace{3050, 3500};

// Strips spaces only, from both ends: "  .txt " gives ".txt", and an all-space or empty text gives
// "".
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The handlers capture this, so the tab must outlive any call made through the form's slots.
ExtensionsTab::ExtensionsTab(app::Form1& form)
    : form_(form), settings_(form.sys().platform().registry()), visited_(form.sys().platform().files()) {
  form_.Label20_Click = [this](int index) { Label20_Click(index); };
  form_.List2_Click = [this] { List2_Click(); };
  form_.Label5_Click = [this](int index) { Label5_Click(index); };
  form_.Dir2_Change = [this] { Dir2_Change(); };
  // Any index other than kSaveAssociations restores.
  form_.Command3_Click = [&form](int index) {
    if (index == app::Command3Index::kSaveAssociations)
      SaveAssociations(form);
    else
      RestoreAssociations(form);
  };
}

// Indexes not listed here are ignored.
void ExtensionsTab::Label20_Click(int index) {
  switch (index) {
    case app::Label20Index::kLoadExtensions:
      LoadExtensions();
      break;
    case app::Label20Index::kExit:
      form_.Form_Unload();
      break;
    case app::Label20Index::kHelp:
      ShowHelp();
      break;
    case app::Label20Index::kGoToKey:
      GoToKey(form_.List2.Text());
      break;
    case app::Label20Index::kGoToMainKey:
      GoToKey(form_.ThisMainKey);
      break;
    case app::Label20Index::kFindFiles:
      FindFiles();
      break;
    case app::Label20Index::kDeleteKey:
      DeleteKey();
      break;
    case app::Label20Index::kDeleteMainKey:
      DeleteMainKey();
      break;
    default:
      break;
  }
}

std::string ExtensionsTab::DefaultValueOf(const std::string& key) {
  return form_.sys().ReadRegValue(key, "", kRoot).text();
}

// An empty name would be HKEY_CLASSES_ROOT itself, which is no extension's key to edit or delete.
bool ExtensionsTab::KeyExists(const std::string& key) {
  support::System& sys = form_.sys();
  // These are shared System fields, so the existence check overwrites whatever an earlier call
  // left in them.
  sys.RegBaseKey = key;
  sys.RegSubKey = "";
  sys.RegValueName = "";
  std::string valueName;
  // An empty key returns false without RegKeyExists being called.
  return !key.empty() && sys.RegKeyExists(kRoot, "", valueName);
}

void ExtensionsTab::LoadExtensions() {
  // The captions are cleared even when a load is already running; the Started check returns only
  // after that.
  for (int i = Label5Index::kExtensionValue; i <= Label5Index::kOpensWith; ++i) form_.Label5[i].Caption = "";
  if (form_.Started) return;
  support::System& sys = form_.sys();
  // Started stays set during the whole enumeration, so a List2 click delivered by processEvents
  // below returns at once.
  form_.Started = true;
  sys.RegBaseKey = "";
  sys.RegSubKey = "";
  sys.RegValueName = "";
  sys.EnumKeyName = "";
  form_.Label5[Label5Index::kExtensionValue].Caption = "Searching for file extensions";
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  form_.List2.Clear();
  int found = 0;
  // Keys are enumerated by index until the name reads "NO_MORE_KEYS". Only names that begin with
  // '.' after trimming are listed: " .txt" is added as ".txt", and "txtfile" is skipped.
  for (std::uint32_t index = 0;; ++index) {
    sys.EnumKeyAt(index, platform::kHKeyClassesRoot);
    if (sys.EnumKeyName == "NO_MORE_KEYS") break;
    const std::string name = trimmed(sys.EnumKeyName);
    if (!name.empty() && name.front() == '.') {
      form_.List2.AddItem(name);
      ++found;
    }
    form_.events().processEvents();
  }
  form_.Label5[Label5Index::kExtensionValue].Caption = std::to_string(found) + " file extensions found";
  form_.Label5[Label5Index::kMainKeyValue].Caption = "Click on a file extension to view it";
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.Started = false;
}

void ExtensionsTab::List2_Click() {
  if (form_.Started) return;
  const std::string ext = form_.List2.Text();
  if (ext.empty()) return;
  // Two steps of indirection: the extension's default value names the main key, for example ".txt"
  // giving "txtfile". That key's default value, its DefaultIcon key and its Shell\Open\Command key
  // then fill the other three lines.
  const std::string mainKey = DefaultValueOf(ext);
  form_.Label5[Label5Index::kExtensionValue].Caption = "Current Key Value: " + mainKey;
  // Kept for the go-to and delete main key commands and for Label5_Click.
  form_.ThisMainKey = mainKey;
  form_.Label5[Label5Index::kMainKeyValue].Caption = mainKey + " Value: " + DefaultValueOf(mainKey);
  form_.Label5[Label5Index::kIcon].Caption = "Icon: " + DefaultValueOf(mainKey + "\\DefaultIcon");
  form_.Label5[Label5Index::kOpensWith].Caption =
      "Opens with: " + DefaultValueOf(mainKey + "\\Shell\\Open\\Command");
  form_.Label20[app::Label20Index::kGoToKey].Caption = "Go to " + ext;
  form_.Label20[app::Label20Index::kFindFiles].Caption = "Find " + ext + " Files";
  form_.Label20[app::Label20Index::kDeleteKey].Caption = "Delete " + ext;
  form_.List1.Clear();
  form_.List1.Visible = false;
  // A new selection still has its row in the list, so DeleteMainKey must skip it.
  form_.IndexDeleted = false;
  // An empty main key also counts as not found, which disables both main key commands.
  const bool mainKeyFound = KeyExists(mainKey);
  form_.Label20[app::Label20Index::kGoToMainKey].Enabled = mainKeyFound;
  form_.Label20[app::Label20Index::kDeleteMainKey].Enabled = mainKeyFound;
  if (mainKeyFound) {
    form_.Label20[app::Label20Index::kGoToMainKey].Caption = "Go to  " + mainKey.substr(0, kCaptionKeyLength);
    form_.Label20[app::Label20Index::kDeleteMainKey].Caption =
        "Delete " + mainKey.substr(0, kCaptionKeyLength);
  } else {
    form_.Label20[app::Label20Index::kGoToMainKey].Caption = "Go to Main Key";
    form_.Label20[app::Label20Index::kDeleteMainKey].Caption = "Delete Main Key";
  }
  for (const int i : {3, 5, 6}) form_.Label20[i].Enabled = true;
}

void ExtensionsTab::Label5_Click(int index) {
  if (index < Label5Index::kExtensionValue || index > Label5Index::kOpensWith) return;
  support::System& sys = form_.sys();
  // ThisMainKey is saved as LastKey and read back, and the main, icon and command keys are built
  // from the stored text.
  settings_.SaveSetting(database::kSectionContent, kKeyLastKey, form_.ThisMainKey);
  sys.RegSubKey = "";
  sys.RegValueName = "";
  const std::string stored = settings_.GetSetting(database::kSectionContent, kKeyLastKey);
  const std::string ext = form_.List2.Text();
  // With a stored "txtfile", the icon line edits "txtfile\DefaultIcon".
  const std::string key = index == Label5Index::kExtensionValue ? ext
                          : index == Label5Index::kMainKeyValue ? stored
                          : index == Label5Index::kIcon         ? stored + "\\DefaultIcon"
                                                                : stored + "\\Shell\\Open\\Command";
  form_.OpenThisKey = key;
  // The clicked line is marked while the dialogs are open; every path ends at the loop below,
  // which restores all four colours.
  form_.Label5[index].ForeColor = kEditingText;

  if (!KeyExists(key)) {
    form_.dialogs().messageBox("This Key does not exist.", ui::kOkOnly, support::AppTitle);
  } else {
    std::string prompt;
    if (index == Label5Index::kExtensionValue)
      prompt = "The current value of the key \r" + std::string(kClassesRoot) + ext + ":";
    else if (index == Label5Index::kMainKeyValue)
      prompt = "The current value of this key:\r" + std::string(kClassesRoot) + key + ":";
    else
      prompt = "The current value of this key:\rHKEY_CLASSES_ROOT\\ " + key + ":";
    const auto answer =
        form_.dialogs().inputBoxAt(prompt, support::AppTitle, DefaultValueOf(key), kEditBoxPlace);
    // The value is written only if the box was not cancelled, the answer is not empty, and it
    // differs from the current value. An empty answer therefore never clears a value.
    if (answer && !answer->empty() && *answer != DefaultValueOf(key)) {
      static constexpr const char* kPrefixes[] = {"Current Key Value: ", "", "Icon: ", "Opens with: "};
      // The main key line is prefixed with OpenThisKey and " Value: " rather than its table entry.
      form_.Label5[index].Caption = (index == Label5Index::kMainKeyValue ? form_.OpenThisKey + " Value: "
                                                                         : std::string(kPrefixes[index])) +
                                    *answer;
      (void)sys.WriteRegValue(key, "", *answer, kRoot, support::kTypeString);
    }
  }
  for (int i = Label5Index::kExtensionValue; i <= Label5Index::kOpensWith; ++i)
    form_.Label5[i].ForeColor = app::kValueText;
}

void ExtensionsTab::GoToKey(const std::string& key) {
  support::System& sys = form_.sys();
  if (!KeyExists(key)) {
    form_.dialogs().messageBox("This key is no longer available.", ui::kOkOnly, support::AppTitle);
    return;
  }
  const std::string editor = sys.WindowsFolder + kRegeditExe;
  if (!sys.FileExists(editor)) {
    form_.dialogs().messageBox("Unable to locate " + editor, ui::kOkOnly, support::AppTitle);
    return;
  }
  // Reset before the start, so a failed start leaves no keys recorded and allKeysConfirmed_ false.
  sentKeys_.clear();
  allKeysConfirmed_ = false;
  platform::StartRequest request;
  request.commandLine = editor;
  request.windowStyle = platform::kSwMaximize;
  request.startingProgramFolder = sys.AppFolder;
  std::uint32_t processId = 0;
  if (sys.platform().launcher().start(request, processId) != platform::kErrorSuccess) return;
  // The process id is stored as the editor's window handle, and the keystrokes are sent to it.
  form_.ReghWnd = processId;
  sys.WaitSeconds(1);
  // AppActivate: the keystrokes go to the editor started here and to no other program.
  const auto& machineFolder = sys.platform().machine().folder();
  // True unless a send fails; the first failure stops the loop, leaving the failed group last in
  // sentKeys_. An empty keystroke list stays true with nothing sent.
  allKeysConfirmed_ = true;
  for (const std::string& keys : GoToKeyKeystrokes(key)) {
    sentKeys_.push_back(keys);
    if (platform::sendKeys(machineFolder, form_.ReghWnd, keys) != platform::kErrorSuccess) {
      allKeysConfirmed_ = false;
      break;
    }
  }
}

void ExtensionsTab::DeleteKey() {
  const std::string ext = form_.List2.Text();
  if (ext.empty()) return;
  if (form_.dialogs().messageBox("Delete " + std::string(kClassesRoot) + ext, ui::kYesNo,
                                 support::AppTitle) != ui::MsgResult::Yes)
    return;
  // The extension's whole key tree is deleted, then its row is removed from the list.
  form_.sys().DeleteRegTree(ext, kRoot);
  form_.List2.RemoveItem(form_.List2.ListIndex);
  // Tells DeleteMainKey that the row at ListIndex no longer belongs to this extension, so no row
  // is skipped there.
  form_.IndexDeleted = true;
  form_.Label20[app::Label20Index::kDeleteKey].Enabled = false;
  form_.Label20[app::Label20Index::kGoToKey].Enabled = false;
  form_.Label5[Label5Index::kExtensionValue].Caption = "";
}

void ExtensionsTab::DeleteMainKey() {
  const std::string mainKey = form_.ThisMainKey;
  if (mainKey.empty()) return;
  if (form_.dialogs().messageBox("Delete " + std::string(kClassesRoot) + mainKey, ui::kYesNo,
                                 support::AppTitle) != ui::MsgResult::Yes)
    return;
  form_.Label20[app::Label20Index::kDeleteMainKey].Enabled = false;
  // Compared in upper case: if ".htm" and ".html" both name "htmlfile" in any case, deleting from
  // ".htm" finds ".html" and refuses.
  const std::string upperKey = codepage::ansiUpper(mainKey);
  const int selected = form_.List2.ListIndex;
  for (int row = 0; row < form_.List2.ListCount(); ++row) {
    // The selected extension itself points at the main key, so its row is skipped while it still
    // exists.
    if (!form_.IndexDeleted && row == selected) continue;
    if (codepage::ansiUpper(DefaultValueOf(form_.List2.List(row))) == upperKey) {
      form_.dialogs().messageBox("There are other Keys using " + mainKey + ". You cannot delete it.",
                                 ui::kOkOnly, support::AppTitle);
      return;
    }
  }
  form_.sys().DeleteRegTree(mainKey, kRoot);
  // The extension line is kept; only the three lines about the main key are cleared.
  for (int i = Label5Index::kMainKeyValue; i <= Label5Index::kOpensWith; ++i) form_.Label5[i].Caption = "";
  form_.Label20[app::Label20Index::kGoToMainKey].Enabled = false;
  form_.Label20[app::Label20Index::kDeleteMainKey].Enabled = false;
}

void ExtensionsTab::ShowHelp() {
  form_.HelpExtension = true;
  form_.ShowHelpPage();
}

void ExtensionsTab::FindFiles() {
  const std::string ext = form_.List2.Text();
  // An empty selection, or a search already running, does nothing.
  if (ext.empty() || form_.StartSearch) return;
  support::System& sys = form_.sys();
  const std::string clip = sys.AppFolder + database::kBusyClip;
  if (sys.FileExists(clip)) {
    form_.Player3.Visible = true;
    form_.Player3.Open(clip);
    form_.Player3.Play();
  }
  form_.StartSearch = true;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  form_.List1.Clear();
  form_.List1.Visible = false;
  // For ".txt" the pattern is "*.txt".
  form_.File3.Pattern = "*" + ext;
  app::ListDrives(sys.platform().files(), form_.Drive2);
  visited_.Clear();
  const std::vector<std::string> drives = form_.Drive2.Items();
  // StartSearch is tested before each drive, so clearing it during a walk ends the search after
  // the current drive.
  for (int i = 0; i < static_cast<int>(drives.size()) && form_.StartSearch; ++i) {
    form_.Drive2.ListIndex = i;
    form_.Drive2.Drive = drives[static_cast<std::size_t>(i)];
    SearchDrive(drives[static_cast<std::size_t>(i)]);
  }
  if (form_.Player3.Visible) {
    form_.Player3.Stop();
    form_.Player3.Visible = false;
  }
  // The placeholder is added only when no file was found.
  if (form_.List1.ListCount() == 0) form_.List1.AddItem("No files found");
  form_.List1.Visible = true;
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.StartSearch = false;
}

void ExtensionsTab::SearchDrive(const std::string& entry) {
  support::System& sys = form_.sys();
  // The first two characters of the drive entry, such as "c:", are the key in the NoreadDrive
  // section; a value of "1" skips the drive.
  const std::string key = entry.substr(0, 2);
  if (sys.ReadIniString(app::NoloadIniPath(sys), "NoreadDrive", key) == "1") return;
  const platform::DriveKind kind = sys.platform().files().driveType(key + "\\");
  // Fixed drives are searched. NoRootDir drives are searched too unless their letter is A, and
  // every other kind is skipped.
  const bool searched = kind == platform::DriveKind::Fixed || (kind == platform::DriveKind::NoRootDir &&
                                                               codepage::ansiUpper(key.substr(0, 1)) != "A");
  if (!searched) return;
  Walk(app::DriveRootOf(entry));
}

// The folder list's change walks its folder: the matching files, then each subfolder in turn.
void ExtensionsTab::Walk(const std::string& folder) {
  // Changing the path fires Dir2_Change, so each folder level adds one Walk and Dir2_Change pair
  // to the stack.
  form_.Dir2.Path = folder;
  form_.Dir2.Change();
}

void ExtensionsTab::Dir2_Change() {
  auto& files = form_.sys().platform().files();
  // With the final backslash, file and folder names append straight onto the path.
  const std::string path = app::WithFinalBackslash(form_.Dir2.Path);
  // A host link back to a folder already walked would otherwise walk it again, or without end.
  if (form_.StartSearch && !visited_.FirstVisit(path)) return;
  form_.File3.Path = path;
  // Only the folder part is lowercased: "C:\Docs\" with "Read.TXT" is listed as
  // "c:\docs\Read.TXT".
  const std::string lowerPath = codepage::ansiLower(path);
  for (const platform::FindData& file : files.listFiles(path, form_.File3.Pattern.get())) {
    form_.List1.AddItem(lowerPath + file.name);
    form_.events().processEvents();
  }
  std::vector<std::string> subfolders;
  // Subfolders are collected before any is walked, because walking one changes Dir2.Path.
  for (const platform::FindData& folder : files.listFolders(path)) subfolders.push_back(path + folder.name);
  for (const std::string& subfolder : subfolders) {
    form_.events().processEvents();
    // A stop seen here returns from every level as the recursion unwinds.
    if (!form_.StartSearch) return;
    Walk(subfolder);
  }
}

}  // namespace corvalis::extensions
