/*
 * Runs the duplicate and newer-version searches of the Redundant DLL Checker tab on the window's
 * thread. Start sets up the form, WalkDrives picks the local hard drives, and WalkFolder walks
 * each one depth first through VisitedFolders. ExamineFiles decides for each file whether it is
 * listed, and Finish restores the form. The walk lets window events run before each file and
 * subfolder and checks form.StartSearch after them; Cancel clears that flag, so the walk unwinds
 * and Finish still runs. The lowered skip folders are read once per search into members and
 * compared with each folder's lowered path.
 */
#include "dups/dll_search.h"

#include <vector>

#include "app/folder_lists.h"
#include "app/skip_lists.h"
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "dups/version_compare.h"

namespace corvalis::dups {
namespace {

using app::Check1Index;
using app::Form1;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;

constexpr const char* kFilePattern = "*.dLL;*.ocx";
constexpr const char* kSetupKey = "software\\microsoft\\windows\\currentversion\\setup";

std::string lower(std::string_view text) { return codepage::ansiLower(text); }

// Example: endsWith("c:\i386\", "\i386\") is true; a tail longer than the text gives false instead
// of an out-of-range substr.
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// The mask is built once from "*.dLL;*.ocx" and tested against each file's long and short name.
DllSearch::DllSearch(Form1& form)
    : form_(form), visited_(form.sys().platform().files()), mask_(kFilePattern) {}

void DllSearch::Start(bool newer) {
  // A second search would walk the drives inside the first one's yields and mix their lists.
  if (form_.StartSearch) return;
  auto& sys = form_.sys();
  form_.NewerVersion = newer;
  // A duplicate search clears PostIt; a newer search leaves it for CheckNewerVersion to set file
  // by file.
  if (!newer) form_.PostIt = false;
  form_.Label12[Label12Index::kAllFiles].Caption = newer ? "Copy all Files" : "Delete all Files";
  form_.List3[List3Index::kFolders].Clear();
  form_.List3[List3Index::kNames].Clear();

  // The registry's installation source gets a final backslash so that it can equal a walked
  // folder's path, since those always end in one.
  form_.InstallPath = sys.ReadRegValue(kSetupKey, "sourcepath", support::kRootLocalMachine).text();
  form_.InstallPath = app::WithFinalBackslash(form_.InstallPath);

  // Setting StartSearch arms the walk's checks and blocks a second Start. The list buttons are
  // disabled so that no action touches lists that are still growing.
  form_.StartSearch = true;
  form_.Label12[Label12Index::kCopyToSystem].Enabled = false;
  form_.Label12[Label12Index::kDeleteFile].Enabled = false;
  form_.Label12[Label12Index::kAllFiles].Enabled = false;
  form_.Label12[Label12Index::kCancelSearch].Enabled = true;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  ui::Label& summary = form_.Label13[Label13Index::kSummary];
  summary.Caption =
      std::string(newer ? "Searching for newer versions" : "Searching for Duplicates ") + "\rPlease wait";
  summary.ForeColor = ui::kRed;

  const std::string clip = sys.AppFolder + database::kBusyClip;
  if (sys.FileExists(clip)) {
    form_.Player2.Visible = true;
    form_.Player2.Open(clip);
    form_.Player2.Play();
  }
  // The keys of the result lists (N cancels) work from the start.
  form_.List3[List3Index::kFolders].SetFocus();
  // Both run before Start returns; a cancel only ends the walk early, and Finish still runs.
  WalkDrives();
  Finish();
}

void DllSearch::WalkDrives() {
  auto& sys = form_.sys();
  auto& files = sys.platform().files();
  if (sys.SystemFolder.empty()) sys.LoadSystemFolder();
  const std::string readme = app::ReadmePath(sys);
  doNotRead_ = sys.ReadIniString(readme, "Bypass", "Donotread");
  // Only the first letter of DonotreadDrive is kept, lowered: "D:\" becomes "d".
  doNotReadDrive_ = lower(sys.ReadIniString(readme, "Bypass", "DonotreadDrive").substr(0, 1));
  installPath_ = lower(form_.InstallPath);
  systemFolder_ = lower(sys.SystemFolder);
  otherSystemFolder_ = lower(sys.OtherSystemFolder);
  sysbckup_ = lower(sys.WindowsFolder + "\\sysbckup\\");
  // The visited set is emptied, so each search walks every folder again.
  visited_.Clear();

  const std::string noload = app::NoloadIniPath(sys);
  for (const std::string& root : files.logicalDrives()) {
    if (!form_.StartSearch) break;
    // Example: root "C:\" gives key "C:", which serves as the Noload.ini key and for the drive and
    // volume reads.
    const std::string key = root.substr(0, 2);
    sys.ReadDriveInfo(key);
    if (sys.ReadIniString(noload, app::kNoReadDriveSection, key) == "1") continue;
    const std::string letter = codepage::ansiUpper(key.substr(0, 1));
    // DriveKindText is the one ReadDriveInfo just filled for this key, so that call has to come
    // first.
    if (letter == "A" || letter == "B" || sys.DriveKindText != "Local Drive") continue;
    sys.ReadVolumeInfo(key);
    // ReadVolumeInfo leaves FileSystemName empty for a volume it cannot read, and such a drive is
    // skipped.
    if (sys.FileSystemName.empty()) continue;
    WalkFolder(key + "\\");
  }
}

// Depth first: the folder's files, then each of its subfolders as listed before any was walked.
void DllSearch::WalkFolder(const std::string& path) {
  if (!form_.StartSearch) return;
  const std::string folder = app::WithFinalBackslash(path);
  // FirstVisit is false for a folder already walked in this search, so a link back up the tree
  // does not make the walk loop.
  if (!visited_.FirstVisit(folder)) return;
  form_.Label13[Label13Index::kCompared].Caption = folder;  // where the search is
  // One listing serves the files and the subfolders; names and kinds are all the walk needs.
  const std::vector<platform::FindData> entries =
      form_.sys().platform().files().find(folder + "*", nullptr, platform::FileSystem::FindDetail::NamesOnly);
  std::vector<std::string> files;
  std::vector<std::string> subfolders;
  for (const platform::FindData& entry : entries) {
    if ((entry.attributes & platform::kAttrDirectory) == 0) {
      // Only files go through the mask, tested against both long and short names.
      if (mask_.matches(entry.name, entry.shortName)) files.push_back(entry.name);
    } else if (entry.name != "." && entry.name != "..") {
      subfolders.push_back(folder + entry.name);
    }
  }
  // The files of an installation source's i386 folder are its own; the folders below it are examined.
  if (!(folder.size() > 5 && endsWith(lower(folder), "\\i386\\"))) ExamineFiles(folder, files);
  for (const std::string& subfolder : subfolders) {
    // Events run before each subfolder so that Cancel can clear StartSearch, and the check right
    // after stops the walk before it enters another folder.
    form_.events().processEvents();
    if (!form_.StartSearch) return;
    WalkFolder(subfolder);
  }
}

void DllSearch::ExamineFiles(const std::string& folder, const std::vector<std::string>& names) {
  if (names.empty()) return;
  auto& sys = form_.sys();
  const std::string lowerFolder = lower(folder);
  // These flags depend only on the folder, so they are worked out once, and the loop below tests
  // them per name.
  const bool skipped = lowerFolder == installPath_ || lowerFolder == systemFolder_ + "\\" ||
                       lowerFolder == sysbckup_ ||
                       (!doNotRead_.empty() && lowerFolder.starts_with(lower(doNotRead_)));
  const bool driveSkipped = !doNotReadDrive_.empty() && doNotReadDrive_ == lowerFolder.substr(0, 1);
  const std::string withoutBackslash = lowerFolder.substr(0, lowerFolder.size() - 1);
  // Every folder whose path begins with the system folder's text counts as below it.
  const bool inSystemTree = withoutBackslash.compare(0, systemFolder_.size(), systemFolder_) == 0 ||
                            withoutBackslash == otherSystemFolder_;
  for (const std::string& name : names) {
    // Events still run once per name even in a skipped folder, so a cancel is seen there too.
    form_.events().processEvents();
    if (!form_.StartSearch) return;
    if (skipped) continue;
    // A skipped drive ends the folder at its first name.
    if (driveSkipped) return;
    // Only names that also exist in the system folder can be duplicates or newer versions.
    if (!sys.FileExists(sys.SystemFolder + "\\" + name)) continue;
    if (form_.NewerVersion) {
      CheckNewerVersion(folder, name);
      // A newer search lists a file only when CheckNewerVersion set PostIt for it.
      if (!form_.PostIt) continue;
    } else if (inSystemTree) {
      // A duplicate search returns at the first name in a system-tree folder that has a system
      // copy; the earlier names had none, so nothing of that folder is listed.
      return;
    }
    // Both lists get the row at the same index, with the folder ending in "\".
    form_.List3[List3Index::kFolders].AddItem(folder);
    form_.List3[List3Index::kNames].AddItem(name);
  }
}

void DllSearch::CheckNewerVersion(const std::string& folder, const std::string& name) {
  auto& sys = form_.sys();
  // FileVersionString leaves FileVersionMajor and FileVersionError on sys for the file just read,
  // so each is taken right after its own call, before the next read replaces them; a copy without
  // a version text gets major 0.
  CopyVersion system{sys.FileVersionString(sys.SystemFolder + "\\" + name)};
  system.major = system.has() ? sys.FileVersionMajor : 0;
  bool unreadable = sys.FileVersionError != platform::kErrorSuccess;
  CopyVersion found{sys.FileVersionString(folder + name)};
  found.major = found.has() ? sys.FileVersionMajor : 0;
  unreadable = unreadable || sys.FileVersionError != platform::kErrorSuccess;
  // A copy that cannot be read is not taken for one without a version: neither is called newer.
  if (unreadable) {
    form_.Label13[Label13Index::kMessage].Caption = kNoFileVersion + lower(name);
    form_.PostIt = false;
    return;
  }
  // IsNewer gets the found copy first and the system copy second.
  form_.PostIt = IsNewer(found, system);
}

void DllSearch::Finish() {
  if (form_.Player2.Visible) {
    form_.Player2.Stop();
    form_.Player2.Visible = false;
  }
  form_.StartSearch = false;
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.Label13[Label13Index::kCompared].Caption = "";
  ui::Label& summary = form_.Label13[Label13Index::kSummary];
  summary.ForeColor = ui::kBlack;
  const std::string count = std::to_string(form_.List3[List3Index::kFolders].ListCount());
  // After a duplicate search, Cancel goes off and Copy, Delete and all-files come on. After a
  // newer search, Copy and all-files come on, Cancel stays on, and Delete File stays off from
  // Start. Example summary: "3 file(s) were found that are duplicates."
  if (!form_.NewerVersion) {
    form_.Label12[Label12Index::kCancelSearch].Enabled = false;
    form_.Label12[Label12Index::kCopyToSystem].Enabled = true;
    form_.Label12[Label12Index::kDeleteFile].Enabled = true;
    form_.Label12[Label12Index::kAllFiles].Enabled = true;
    summary.Caption = count + kDuplicatesFound;
  } else {
    form_.Label12[Label12Index::kCopyToSystem].Enabled = true;
    form_.Label12[Label12Index::kAllFiles].Enabled = true;
    form_.Label12[Label12Index::kCancelSearch].Enabled = true;
    summary.Caption = count + kNewerFound;
    form_.Label13[Label13Index::kMessage].Caption = "";
  }
}

void DllSearch::Cancel() {
  // The default button is No, so pressing Enter does not cancel.
  if (form_.dialogs().messageBox("Cancel Search?", ui::kYesNo | ui::kDefaultButton2, support::AppTitle) !=
      ui::MsgResult::Yes)
    return;
  form_.MousePointerShape = ui::MousePointer::Default;
  // Only the flag is cleared here; the walk sees it at its next check, and Finish in Start then
  // rewrites the summary and buttons.
  form_.StartSearch = false;
  form_.Label13[Label13Index::kCompared].Caption = "";
  form_.Label13[Label13Index::kMessage].Caption = kSearchCanceled;
  form_.Label13.forEach([](ui::Label& line) { line.ForeColor = ui::kBlack; });
  form_.Label12[Label12Index::kCancelSearch].Enabled = false;
}

}  // namespace corvalis::dups
