// Form4's controls, its Load and Activate, and its buttons.
#include "protect/form4.h"

#include <utility>

#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/file_record.h"
#include "database/sfc_file.h"
#include "protect/file_date_time.h"
#include "protect/protect_section.h"

namespace corvalis::protect {
namespace {

constexpr int kForm4Width = 7215;
constexpr int kForm4Height = 6630;

// Sets a control's bounds and returns the control, so one made by add can be placed and given its
// caption in one statement.
template <class C>
C& place(C& control, int left, int top, int width, int height) {
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
  return control;
}

// The file name a line of List2 begins with: up to the three characters after its last ".".
std::string nameOfLine(const std::string& line) {
  // Example: "verylongname.dll\t\tAdded" has its last dot before "dll", so the result is
  // "verylongname.dll". A longer extension is cut to three characters, and a line without a dot
  // gives "", which List2_Click ignores.
  const auto dot = line.rfind('.');
  if (dot == std::string::npos) return "";
  return line.substr(0, std::min(line.size(), dot + 4));
}

}  // namespace

// The controls are built at once, but the form stays hidden; Form_Load runs on the first Show.
Form4::Form4(app::Form1& main, std::string commandLine)
    : ui::Form("Form4"),
      main_(main),
      sys_(main.sys()),
      settings_(main.sys().platform().registry()),
      commandLine_(std::move(commandLine)) {
  createWindow();
}

void Form4::createWindow() {
  Caption = "Protected Files";
  Width = kForm4Width;
  Height = kForm4Height;
  Visible = false;
  // inner leaves 180 on each side. List1 is 1800 narrower, which keeps its right edge at 5175,
  // left of the buttons at 5295.
  const int inner = kForm4Width - 360;
  place(Label1, 120, 120, inner, 735);
  own(Label1);
  place(List1, 120, 915, inner - 1800, 1815);
  own(List1);
  struct Button {
    int index;
    const char* caption;
    int top;
  };
  // The four buttons form one control array. Each Click captures its own index, and Command1_Click
  // dispatches on it.
  for (const Button& b :
       {Button{Command1Index::kAddUpdate, "Add / Update", 915},
        Button{Command1Index::kRemove, "Remove", 1395}, Button{Command1Index::kResetList, "Reset list", 1875},
        Button{Command1Index::kOk, "OK", 2355}}) {
    ui::CommandButton& button = place(Command1.add(b.index), kForm4Width - 1920, b.top, 1560, 375);
    button.Caption = b.caption;
    const int index = b.index;
    button.Click = [this, index] { Command1_Click(index); };
  }
  ownAll(Command1);
  place(Label2, 120, 2850, inner, 735);
  Label2.Caption =
      "The list below contains files that are not 8.3 format and cannot be saved using the System Version "
      "Checker. You may add any or all of these files to the Protected Files list. To add one click on the "
      "file.";
  own(Label2);
  place(List2, 120, 3645, inner, 2100);
  List2.Click = [this] { List2_Click(); };
  own(List2);
  // File1 is never shown; it only holds the System folder listing that listLongNamedFiles goes
  // through.
  place(File1, 120, 3645, 1200, 300);
  File1.Visible = false;
  own(File1);
}

void Form4::Show() {
  // Load runs once per form; later calls only make the form visible and activate it.
  if (!loaded_) Form_Load();
  Visible = true;
  Form_Activate();
}

std::string Form4::systemPath(const std::string& name) const { return sys_.SystemFolder + "\\" + name; }

ui::MsgResult Form4::ask(const std::string& text, int style) {
  return main_.dialogs().messageBox(text, style, support::AppTitle);
}

void Form4::Form_Load() {
  loaded_ = true;
  Label1.Caption =
      "If you have any software that requires an older version to be installed, add it to the Protected "
      "Files "
      "list. If you have a CD-ROM writer with software from Adaptec then you will want to add the file "
      "winaspi.dll to this list.";
  listProtectedFiles();
  listLongNamedFiles();
}

void Form4::listProtectedFiles() {
  auto& registry = sys_.platform().registry();
  platform::HKey key = 0;
  // Without the protect key, List1 stays empty.
  if (registry.openKey(platform::kHKeyCurrentUser, ProtectKey(), key) != platform::kErrorSuccess) return;
  const platform::RegKeyHandle open(registry, key);
  std::string name;
  for (std::uint32_t i = 0; registry.enumValue(key, i, name, nullptr, nullptr) == platform::kErrorSuccess;
       ++i) {
    while (!name.empty() && name.back() == '\0') name.pop_back();
    const auto first = name.find_first_not_of(' ');
    const auto last = name.find_last_not_of(' ');
    if (first != std::string::npos) List1.AddItem(name.substr(first, last - first + 1));
  }
}

// Longfile.sfc is the baseline: written with every long name when missing, compared with otherwise.
void Form4::listLongNamedFiles() {
  auto& files = sys_.platform().files();
  File1.Path = sys_.SystemFolder;
  File1.Pattern = database::kLongNameMask;
  File1.Clear();
  for (const auto& entry : files.listFiles(sys_.SystemFolder, database::kLongNameMask))
    File1.AddItem(entry.name);
  const std::string longfile = sys_.AppFolder + database::kLongfileSfc;
  const bool baseline = sys_.FileExists(longfile);
  const database::SfcFile recorded =
      baseline ? database::SfcFile::Load(files, longfile) : database::SfcFile();
  const database::FileDateReader fileDate(sys_);
  std::string newRecords;
  for (const std::string& name : File1.Items()) {
    // Names of 12 characters or fewer, the most an 8.3 name can have, are skipped.
    if (name.size() <= 12) continue;
    const std::string version = sys_.FileVersionString(systemPath(name));
    const std::string date = fileDate(systemPath(name));
    // Without a baseline, every long name is listed plainly and collected as a record; the records
    // are written once after the loop.
    if (!baseline) {
      List2.AddItem(name);
      newRecords += database::FileRecordLine({name, version, date});
      continue;
    }
    const std::string lower = codepage::ansiLower(name);
    // Names shorter than 19 characters get two tabs before their status, longer ones get one.
    const std::string separator = name.size() < 19 ? "\t\t" : "\t";
    const database::FileRecord* record = recorded.Find(name);
    // A name missing from the records is "Added". A version difference is reported before a date
    // difference, and an unchanged file shows only its lower-case name.
    if (record == nullptr)
      List2.AddItem(lower + separator + "Added");
    else if (record->version != version)
      List2.AddItem(lower + separator + "Version Changed");
    else if (record->date != date)
      List2.AddItem(lower + separator + "Date Changed");
    else
      List2.AddItem(lower);
  }
  // With a baseline no records are collected, so the existing file stays until deleteLongfileSfc
  // removes it.
  if (!newRecords.empty()) (void)files.writeFile(longfile, newRecords, true);
}

void Form4::Form_Activate() {
  // When started with the protect argument, the program is asked to end as soon as this form is
  // activated.
  if (commandLine_ == kProtectArgument) sys_.ProgramEndRequested = true;
}

void Form4::Command1_Click(int index) {
  switch (index) {
    case Command1Index::kOk:
      OK();
      break;
    case Command1Index::kRemove:
      Remove();
      break;
    case Command1Index::kAddUpdate:
      AddUpdate();
      break;
    case Command1Index::kResetList:
      ResetList();
      break;
    default:
      break;
  }
}

// Form4 stays loaded: its lists are built once a run.
void Form4::OK() {
  // The main form, hidden when this one was shown, becomes visible again.
  Visible = false;
  main_.Visible = true;
}

void Form4::Remove() {
  // With nothing selected nothing is removed, but an empty list still drops the logon value below.
  if (List1.ListIndex < 0) return;
  const std::string name = List1.Text();
  if (ask("Remove protection from " + name + "?", ui::kYesNo) == ui::MsgResult::Yes) {
    // Removal runs in this order: the registry value, the file's attributes, the list line, the
    // backup copy, and last the baseline, so the long-name list is rebuilt on the next load.
    sys_.DeleteRegValue(ProtectKey(), name, support::kRootCurrentUser);
    (void)sys_.platform().files().setAttributes(systemPath(name), kArchiveOnly);
    List1.RemoveItem(List1.ListIndex);
    const std::string backup = sys_.WindowsFolder + kSysbckupFolder + "\\" + name;
    // The file is no longer protected; a backup that stays is never read.
    if (sys_.FileExists(backup)) (void)sys_.platform().files().deleteFile(backup);
    deleteLongfileSfc();
  }
  // Once no file is protected, the Run value that writeLogonValue writes is deleted.
  if (List1.ListCount() == 0) sys_.DeleteRegValue(kRunKey, kLogonValue, support::kRootLocalMachine);
}

void Form4::AddUpdate() {
  ui::OpenFileRequest request;
  const auto chosen = main_.dialogs().openFile(request);
  // A cancelled dialog or an empty file title does nothing.
  if (!chosen || chosen->fileTitle.empty()) return;
  main_.CommonDialog1 = *chosen;
  const std::string name = chosen->fileTitle;
  // Only the title is checked against the System folder. The attributes set below are those of the
  // chosen path.
  if (!sys_.FileExists(systemPath(name))) {
    ask(name + " is not a System File.", ui::kOkOnly);
    return;
  }
  makeBackupFolder();
  storeDateTime(name);
  (void)sys_.platform().files().setAttributes(chosen->path, kArchiveOnly);
  writeLogonValue();
  deleteLongfileSfc();
  // For a name already listed, only the stored date, the attributes and the logon value are
  // refreshed; it gets no second line and no new backup.
  if (listed(name)) {
    ask(name + " has been updated.", ui::kOkOnly);
    return;
  }
  makeBackupFolder();
  (void)sys_.platform().files().setAttributes(systemPath(name), kArchiveOnly);
  List1.AddItem(name);
  (void)sys_.platform().files().copyFile(systemPath(name),
                                         sys_.WindowsFolder + kSysbckupFolder + "\\" + name);
}

void Form4::List2_Click() {
  // The clicked line is reduced to its file name. These names come from the System folder listing,
  // so no existence check follows.
  const std::string name = nameOfLine(List2.Text());
  if (name.empty()) return;
  if (ask("Add " + name + " to the Protected Files list?", ui::kYesNo) != ui::MsgResult::Yes) return;
  storeDateTime(name);
  (void)sys_.platform().files().setAttributes(systemPath(name), kArchiveOnly);
  writeLogonValue();
  if (listed(name)) {
    ask(name + " has been updated.", ui::kOkOnly);
    return;
  }
  makeBackupFolder();
  List1.AddItem(name);
  (void)sys_.platform().files().copyFile(systemPath(name),
                                         sys_.WindowsFolder + kSysbckupFolder + "\\" + name);
}

void Form4::ResetList() {
  if (ask("Rebuild the list of non 8.3 files in the System folder?", ui::kYesNo) != ui::MsgResult::Yes)
    return;
  // Only the baseline is deleted; the list is rebuilt when the form loads in a later run, which is
  // why a restart is asked for.
  deleteLongfileSfc();
  ask(std::string("Close ") + support::AppTitle + " restart it", ui::kOkOnly);
}

void Form4::storeDateTime(const std::string& name) {
  // The file's date text is saved under the protect section with the name as key; an unreadable
  // file stores "".
  settings_.SaveSetting(database::kSectionProtect, name, FileDateTimeText(sys_, systemPath(name)));
}

// The Run key always exists; the value is written into it, never the key made.
void Form4::writeLogonValue() {
  auto& registry = sys_.platform().registry();
  platform::HKey key = 0;
  if (registry.openKey(platform::kHKeyLocalMachine, kRunKey, key) != platform::kErrorSuccess) return;
  const platform::RegKeyHandle open(registry, key);
  // The data is the application path from the settings followed by the protect command, with an
  // explicit NUL ending the REG_SZ data.
  std::string data = settings_.GetSetting(database::kSectionContent, database::kKeyAppPath) + kProtectCommand;
  data.push_back('\0');
  (void)registry.setValue(key, kLogonValue, platform::kRegSz, data);
}

bool Form4::listed(const std::string& name) const {
  // The comparison ignores case, through ansiLower on both sides.
  const std::string lower = codepage::ansiLower(name);
  for (const std::string& line : List1.Items())
    if (codepage::ansiLower(line) == lower) return true;
  return false;
}

void Form4::deleteLongfileSfc() {
  const std::string longfile = sys_.AppFolder + database::kLongfileSfc;
  // Deleted so that the next loading rebuilds it; one that cannot be deleted is read as it stands.
  if (sys_.FileExists(longfile)) (void)sys_.platform().files().deleteFile(longfile);
}

void Form4::makeBackupFolder() {
  const std::string folder = sys_.WindowsFolder + kSysbckupFolder;
  // Made when missing; without it the backup copies fail.
  if (!sys_.FolderExists(folder)) (void)sys_.platform().files().createDirectory(folder);
}

ProtectedFilesTab::ProtectedFilesTab(app::Form1& form, std::string commandLine)
    : form_(form), form4_(form, std::move(commandLine)) {
  // Form1's button hides the main form and shows Form4; Form4's OK shows the main form again.
  form_.ProtectedFiles_Click = [this] { ProtectedFiles_Click(); };
}

void ProtectedFilesTab::ProtectedFiles_Click() {
  form_.Visible = false;
  form4_.Show();
}

}  // namespace corvalis::protect
