/*
 * Finds the DLLs of the system folder that nothing seems to use: it lists them all as candidates,
 * takes off each one that some claim shows in use, and leaves the rest in the 32-bit and 16-bit
 * lists of the form. FindUnusedDlls checks for Ofdata.sfc and pewalk.exe, resets the form, then
 * runs RemoveLoadedDlls, ScanSystemFolderDlls and WalkDrives in that order before showing the
 * result. Every question about a binary's imports goes through RemoveImportsOf, which runs
 * pewalk.exe and reads the listing file it names. The steps poll running() between items;
 * CancelSearch and a failed tool run clear form_.UnusedSearchRunning, which sends FindUnusedDlls
 * to its canceled branch.
 */
#include "dlltools/unused_dll_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/skip_lists.h"
#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/sfc_file.h"
#include "database/tool_product.h"
#include "dlltools/claims.h"
#include "support/process_modules.h"
#include "support/run_time_errors.h"

namespace corvalis::dlltools {
namespace {

using app::Command5Index;
using app::Label28Index;
using app::List4Index;
using app::List7Index;

// pewalk.exe runs in a normal window the user may watch.
constexpr int kPewalkWindowStyle = 1;
// The count of processed files is shown every this many files of a system-folder pass.
constexpr int kShowEvery = 16;
// File times are compared to the second, as the file's date and time are shown.
constexpr platform::FileTime kTicksPerSecond = 10000000;

// Case counts: "x.DLL" does not end with ".dll".
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "C:\A\b.dll" gives "b.dll"; a path without a backslash comes back whole.
std::string afterLastBackslash(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first entry equal to `name` (exact, case and all); false when there is none.
bool removeFirst(ui::ListBox& list, const std::string& name) {
  const auto& items = list.Items();
  const auto found = std::find(items.begin(), items.end(), name);
  if (found == items.end()) return false;
  // Only the first of duplicate entries goes.
  list.RemoveItem(static_cast<int>(found - items.begin()));
  return true;
}

// The items of pewalk.exe's listing: separated by line ends or commas, quotes removed.
std::vector<std::string> listingItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  // Trims blanks and tabs at both ends and drops empty items; e.g. ` "a.dll" , b.dll\r\n` yields
  // "a.dll" and "b.dll", the \r and \n each flushing, the second with nothing left.
  auto flush = [&] {
    const auto first = item.find_first_not_of(" \t");
    if (first != std::string::npos)
      items.push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
    item.clear();
  };
  // Quotes are dropped wherever they appear, not only around an item.
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ',')
      flush();
    else if (c != '"')
      item += c;
  }
  // Text that does not end in a separator still yields its last item.
  flush();
  return items;
}

}  // namespace

// Every Noload, Bypass and NoReadDrive value of the search is read from this one file.
std::string UnusedDllSearch::noload() const { return app::NoloadIniPath(form_.sys()); }

void UnusedDllSearch::showCandidateCount() {
  form_.Label25.Caption =
      "Dependent not found for " + std::to_string(form_.List4[List4Index::kDlls32].ListCount()) + " dlls";
}

// RemoveLoadedDlls passes two blanks, matching the "0  binary files processed" shown at the start.
void UnusedDllSearch::showProcessed(const char* blanks) {
  form_.Label26.Caption = std::to_string(form_.BinaryFilesProcessed) + blanks + "binary files processed";
}

bool UnusedDllSearch::removeCandidate(const std::string& name) {
  return removeFirst(form_.List4[List4Index::kDlls32], name);
}

void UnusedDllSearch::FindUnusedDlls() {
  support::System& sys = form_.sys();
  ui::Dialogs& dialogs = form_.dialogs();
  ui::Events& events = form_.events();
  // Both files are checked before anything on the form changes, so a refused search leaves the
  // earlier lists as they were.
  if (!sys.FileExists(sys.AppFolder + database::kOfdataSfc)) {
    dialogs.messageBox("You must use the System Version Checker and Check System Files first.",
                       ui::kOkOnly | ui::kExclamation, support::AppTitle);
    return;
  }
  // Without the import tool every DLL would look unused.
  if (!sys.FileExists(sys.AppFolder + kPewalk)) {
    dialogs.messageBox("Unable to load pewalk.exe. Missing from " + sys.AppFolder,
                       ui::kOkOnly | ui::kExclamation, support::AppTitle);
    return;
  }
  ui::ListBox& dlls32 = form_.List4[List4Index::kDlls32];
  ui::ListBox& dlls16 = form_.List7[List7Index::kDlls16];
  form_.Frame3.Visible = false;
  form_.Label33.Visible = false;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // Only this tab stays usable while the search runs; every tab is enabled again at the end.
  for (int tab = 0; tab < form_.SSTab1.Tabs(); ++tab)
    if (tab != app::kTabCleanSystemFolder) form_.SSTab1.SetTabEnabled(tab, false);

  dlls32.Clear();
  form_.List7[List7Index::kPassList].Clear();
  dlls16.Clear();
  form_.List8.Clear();
  for (int label : {Label28Index::k16BitCount, Label28Index::kDllDescription, Label28Index::kDllCopyright})
    form_.Label28[label].Caption = "";
  form_.Label27.Caption = "";
  for (ui::Control* hidden : std::initializer_list<ui::Control*>{
           &dlls32, &dlls16, &form_.Label28[Label28Index::k32BitHeading],
           &form_.Label28[Label28Index::k16BitHeading], &form_.List7[List7Index::kPassList]})
    hidden->Visible = false;
  form_.Command5[Command5Index::kRestoreAFile].Enabled = false;
  form_.Command7.Enabled = false;
  form_.Restoring = false;

  form_.Label25.Caption = "Loading System dlls";
  form_.Command4.Enabled = false;
  form_.BinaryFilesProcessed = 0;
  // Stays false while the system folder is listed and becomes true only when the removal steps
  // start.
  form_.UnusedSearchRunning = false;
  pewalkRuns_ = 0;
  toolFailed_ = false;
  walked_.clear();
  reported_.clear();

  auto& files = sys.platform().files();
  // Names are lower-cased because every later removal compares them exactly.
  for (const platform::FindData& dll : files.listFiles(sys.SystemFolder, kDllMask)) {
    dlls32.AddItem(codepage::ansiLower(dll.name));
    events.processEvents();
  }
  if (!sys.FolderExists(sys.WindowsFolder + "\\Temp"))
    (void)files.createDirectory(sys.WindowsFolder + "\\Temp");

  form_.Label28[Label28Index::kSystemDllCount].Caption =
      " There are " + std::to_string(dlls32.ListCount()) + " System dlls";
  showCandidateCount();
  form_.Label26.Caption = "0  binary files processed";
  form_.Label27.Caption = "Processing files in use ";

  form_.UnusedSearchRunning = true;
  form_.Command5[Command5Index::kCancelSearch].Enabled = true;
  RemoveLoadedDlls();
  ScanSystemFolderDlls();
  showCandidateCount();
  WalkDrives();
  showProcessed();

  // The 16-bit DLLs have a list of their own, so they leave the 32-bit one here; the "Dependent
  // not found" count is not shown again, so it still includes them (6 against 5 in the claims
  // test).
  for (const std::string& name : std::vector<std::string>(dlls16.Items())) removeCandidate(name);
  form_.Label27.Caption = std::to_string(dlls32.ListCount()) + " 32 bit Dlls with no dependencies found";
  form_.MousePointerShape = ui::MousePointer::Default;
  // A canceled search with entries still enables Restore a File; the canceled branch disables only
  // Command7.
  const bool found = dlls32.ListCount() > 0 || dlls16.ListCount() > 0;
  if (found) {
    form_.Command7.Enabled = true;
    form_.Command5[Command5Index::kRestoreAFile].Enabled = true;
  }
  if (form_.UnusedSearchRunning) {
    for (ui::Control* shown :
         std::initializer_list<ui::Control*>{&dlls32, &dlls16, &form_.Label28[Label28Index::k32BitHeading],
                                             &form_.Label28[Label28Index::k16BitHeading]})
      shown->Visible = true;
    dialogs.messageBox(
        "Search is completed. Review the lists, you may double click on any DLL file you do not wish to "
        "archive. "
        "Right click for properties.\r\rREAD the help file before achiving any files.",
        ui::kOkOnly, support::AppTitle);
    form_.UnusedSearchRunning = false;
  } else {
    form_.Command7.Enabled = false;
    // A search that stopped because the import tool could not run says why; its lists would claim
    // DLLs unused that nothing was asked about.
    if (toolFailed_)
      dialogs.messageBox("pewalk.exe could not be run: " + support::ErrorDescriptionOf(toolError_) +
                             "\rThe search has been stopped.",
                         ui::kOkOnly | ui::kExclamation, support::AppTitle);
    else
      dialogs.messageBox("Search Canceled", ui::kOkOnly, "");
  }
  form_.Command5[Command5Index::kCancelSearch].Enabled = false;
  form_.Command4.Enabled = true;
  for (int tab = 0; tab < form_.SSTab1.Tabs(); ++tab) form_.SSTab1.SetTabEnabled(tab, true);
  // The listing of the last pewalk.exe run is deleted whichever way the search ended.
  const std::string listing = sys.AppFolder + kImportListing;
  if (sys.FileExists(listing)) (void)files.deleteFile(listing);
}

// Only clears the flag and the button; with the flag false, FindUnusedDlls takes its canceled
// branch once the steps return.
void UnusedDllSearch::CancelSearch() {
  form_.UnusedSearchRunning = false;
  form_.Command5[Command5Index::kCancelSearch].Enabled = false;
}

void UnusedDllSearch::RemoveLoadedDlls() {
  // List8 gets the modules of running processes as paths; each one ending in ".dll" takes its file
  // name off the candidates.
  support::ListProcessModules(form_.sys().platform(), form_.List8);
  form_.ProgressBar1.Value = 0;
  // At least 1, so an empty module list does not give the bar a zero range.
  form_.ProgressBar1.Max = std::max(1, form_.List8.ListCount());
  const std::vector<std::string> modules = form_.List8.Items();
  for (std::size_t i = 0; i < modules.size(); ++i) {
    if (!running()) return;
    if (endsWith(modules[i], ".dll") && removeCandidate(afterLastBackslash(modules[i]))) {
      ++form_.BinaryFilesProcessed;
      showProcessed("  ");
      showCandidateCount();
    }
    form_.ProgressBar1.Value = static_cast<int>(i + 1);
    form_.events().processEvents();
  }
  showCandidateCount();
  showProcessed("  ");
  form_.Label27.Caption = "Finding other dependency files";
}

void UnusedDllSearch::ScanSystemFolderDlls() {
  support::System& sys = form_.sys();
  ui::ListBox& dlls32 = form_.List4[List4Index::kDlls32];
  ui::ListBox& pass = form_.List7[List7Index::kPassList];
  auto& files = sys.platform().files();
  showCandidateCount();
  const auto kernel = files.stat(sys.SystemFolder + "\\Kernel32.dll");
  // With no Kernel32.dll the date is 0, which turns off the same-time claim in passOverNames.
  form_.KernelDate = kernel ? kernel->lastWriteTime : 0;
  // Written on every search, so odbccu32.dll always counts as Noload.
  sys.WriteIniString(noload(), app::kNoloadSection, "odbccu32.dll", "1");

  // The always-used pass: a claimed DLL's own imports are taken off too, which may take entries
  // before the current one; the pass steps back by as many so that none is passed over.
  form_.ProgressBar1.Value = 0;
  form_.ProgressBar1.Max = std::max(1, dlls32.ListCount());
  int position = 0;
  // E.g. [a, alpha, msx, d] at position 2: msx is claimed and removed, its import takes alpha off,
  // removed is 1, so position becomes 1, where d now stands; stepping on to 2 would skip it.
  while (position < dlls32.ListCount()) {
    if (!running()) return;
    const std::string name = dlls32.List(position);
    const bool claimed =
        IsAlwaysUsed(name) || !sys.ReadIniString(noload(), app::kNoloadSection, name).empty();
    if (claimed) {
      dlls32.RemoveItem(position);
      const int removed = RemoveImportsOf(sys.SystemFolder + "\\" + name);
      ++form_.BinaryFilesProcessed;
      showProcessed();
      showCandidateCount();
      position = std::max(0, position - removed);
    } else {
      ++position;
    }
    form_.ProgressBar1.Value = std::min(position, form_.ProgressBar1.Max.get());
    form_.events().processEvents();
  }
  showProcessed();

  // The pass list is a copy of the candidates, so removals during the pass do not disturb its
  // order.
  pass.Clear();
  for (const std::string& name : dlls32.Items()) pass.AddItem(name);
  // "NO PE" answers fill the 16-bit list only during this pass over candidate DLLs, not for other
  // binaries or files on the drives.
  form_.Collect16BitDlls = true;
  form_.Label27.Caption = "Processing " + std::to_string(pass.ListCount()) + " DLL files not in use in " +
                          codepage::ansiUpper(sys.SystemFolder);
  passOverNames();
  form_.Collect16BitDlls = false;
  showProcessed();
  if (!running()) return;

  pass.Clear();
  // The other binaries of the system folder, whose imports claim DLLs as well.
  for (const platform::FindData& file : files.listFiles(sys.SystemFolder, kOtherBinariesMask))
    pass.AddItem(codepage::ansiLower(file.name));
  form_.Label27.Caption = "Processing " + std::to_string(pass.ListCount()) + " other binary files in " +
                          codepage::ansiUpper(sys.SystemFolder);
  passOverNames();
  if (!running()) return;

  // A screen saver keeps the DLL of its name.
  for (const std::string& name : pass.Items())
    if (endsWith(name, ".scr")) removeCandidate(name.substr(0, name.size() - 4) + ".dll");

  form_.Label27.Caption = "Processing known Windows DLL files";
  removeKnownWindowsDlls();
  if (!running()) return;

  // A 16-bit DLL that something claimed after all is no candidate any more.
  ui::ListBox& dlls16 = form_.List7[List7Index::kDlls16];
  // Walked backwards so that RemoveItem does not shift entries still to be checked; a 16-bit name
  // stays only while it is still a 32-bit candidate.
  for (int i = dlls16.ListCount() - 1; i >= 0; --i) {
    const auto& items = dlls32.Items();
    if (std::find(items.begin(), items.end(), dlls16.List(i)) == items.end()) dlls16.RemoveItem(i);
  }
  // Replaces the "not yet verified" count of RemoveImportsOf with the final one.
  form_.Label28[Label28Index::k16BitCount].Caption =
      std::to_string(dlls16.ListCount()) + " 16 bit Dlls not verified";
  showProcessed();
}

// One pass over the names of List7(0): each file's imports, and a DLL stamped exactly as Kernel32.dll
// counts as part of Windows.
void UnusedDllSearch::passOverNames() {
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  const std::vector<std::string> names = form_.List7[List7Index::kPassList].Items();
  form_.ProgressBar1.Value = 0;
  form_.ProgressBar1.Max = std::max<int>(1, static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!running()) return;
    ++form_.BinaryFilesProcessed;
    // The label is refreshed on every 16th file, e.g. the 16th and the 32nd.
    if (form_.BinaryFilesProcessed % kShowEvery == 0) showProcessed();
    form_.LoadedDll = names[i];
    const std::string path = sys.SystemFolder + "\\" + names[i];
    RemoveImportsOf(path);
    const auto stamp = files.stat(path);
    // Whole seconds of 10,000,000 ticks: times of 1234000000 and 1239000000 ticks both give 123
    // and match.
    if (stamp && form_.KernelDate != 0 &&
        stamp->lastWriteTime / kTicksPerSecond == form_.KernelDate / kTicksPerSecond)
      removeCandidate(names[i]);
    form_.ProgressBar1.Value = static_cast<int>(i + 1);
    form_.events().processEvents();
  }
}

void UnusedDllSearch::removeKnownWindowsDlls() {
  support::System& sys = form_.sys();
  const std::string ofdata = sys.AppFolder + database::kOfdataSfc;
  if (!sys.FileExists(ofdata)) return;
  const database::SfcFile records = database::SfcFile::Load(sys.platform().files(), ofdata);
  std::size_t read = 0;
  for (const database::FileRecord& record : records.records()) {
    // Names in Ofdata.sfc may be in any case, such as KNOWN.DLL, so they are lower-cased to match
    // the candidates.
    removeCandidate(codepage::ansiLower(record.name));
    // Reading a long file lets the window answer now and then.
    if (++read % 64 == 0) {
      form_.events().processEvents();
      if (!running()) return;
    }
  }
}

int UnusedDllSearch::RemoveImportsOf(const std::string& path) {
  support::System& sys = form_.sys();
  const std::string name = afterLastBackslash(path);
  // A Noload file's own imports are never asked for and pewalk.exe is not run, so keep.dll leaves
  // hidden.dll a candidate.
  if (sys.ReadIniString(noload(), app::kNoloadSection, name) == "1") return 0;
  // The path goes unquoted and unshortened: pewalk.exe takes the rest of its command line as the path.
  const std::string listing = sys.AppFolder + kImportListing;
  const database::ToolRunResult run = database::RunToolFor(
      sys, sys.AppFolder + kPewalk + " " + codepage::ansiLower(path), kPewalkWindowStyle, listing);
  // Counted before the result is known, so a failed run counts too.
  ++pewalkRuns_;
  // Only a run that systemError() marks stops the search; a listing that cannot be read just gives
  // 0.
  if (run.systemError()) {
    // Nothing more can be asked: the search stops, and says why at its end.
    toolFailed_ = true;
    toolError_ = run.error;
    form_.UnusedSearchRunning = false;
    return 0;
  }
  std::string text;
  if (sys.platform().files().readFile(listing, text) != platform::kErrorSuccess) return 0;
  // The count of candidates this file's listing took off, which the always-used pass steps back
  // by.
  int removed = 0;
  for (const std::string& item : listingItems(text)) {
    // For "NO PE" it is the asked file's own name, not an item, that goes on the 16-bit list.
    if (item == "NO PE") {
      if (!form_.Collect16BitDlls) continue;
      ui::ListBox& dlls16 = form_.List7[List7Index::kDlls16];
      dlls16.AddItem(name);
      form_.Label28[Label28Index::k16BitCount].Caption =
          std::to_string(dlls16.ListCount()) + " 16 bit Dlls not yet verified";
    } else if (item != "NULL" && removeCandidate(item)) {
      showCandidateCount();
      showProcessed();
      ++removed;
    }
  }
  return removed;
}

void UnusedDllSearch::WalkDrives() {
  support::System& sys = form_.sys();
  for (const std::string& root : sys.platform().files().logicalDrives()) {
    if (!running()) return;
    const std::string drive = root.substr(0, 2);
    // Floppy drives A: and B: are never walked.
    if (codepage::ansiUpper(drive) == "A:" || codepage::ansiUpper(drive) == "B:") continue;
    // Only the value "1" marks a drive not to be read.
    if (sys.ReadIniString(noload(), app::kNoReadDriveSection, drive) == "1") continue;
    sys.ReadDriveInfo(drive);
    // Any kind other than a local drive, such as a CD-ROM, is skipped.
    if (sys.DriveKindText != "Local Drive") continue;
    // Recording the root first stops a link back to it being walked; the root's own files are
    // never examined, since only subfolders reach ScanFolderBinaries.
    firstVisitOf(drive + "\\");
    ScanSubfolders(drive);
  }
}

// A folder reached again through a host link between folders is not walked twice.
bool UnusedDllSearch::firstVisitOf(const std::string& folder) {
  const auto resolved = form_.sys().platform().files().resolve(folder);
  struct stat st {};
  // A folder is known by the device and inode of its host path; with no host path or a failed stat
  // it counts as new every time.
  if (resolved.host.empty() || ::stat(resolved.host.c_str(), &st) != 0) return true;
  return walked_.insert({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)})
      .second;
}

bool UnusedDllSearch::folderErrorGoesOn(const std::string& folder) {
  // Each folder is asked about once per search, since reported_ is cleared when a search starts; a
  // repeat just goes on.
  if (!reported_.insert(codepage::ansiLower(folder)).second) return true;
  return form_.dialogs().messageBox(
             "The following folder could not be search, the folder name maybe invalid. " + folder,
             ui::kOkCancel, "") != ui::MsgResult::Cancel;
}

void UnusedDllSearch::ScanSubfolders(const std::string& folder) {
  if (!running()) return;
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  platform::WinError error = platform::kErrorSuccess;
  std::vector<std::string> subfolders;
  // The error of this listing is not checked here; ScanFolderBinaries asks about a folder it
  // cannot read.
  for (const platform::FindData& entry :
       files.find(folder + "\\*", &error, platform::FileSystem::FindDetail::NamesOnly)) {
    if ((entry.attributes & platform::kAttrDirectory) == 0 || entry.name == "." || entry.name == "..")
      continue;
    subfolders.push_back(folder + "\\" + entry.name);
  }
  const std::string systemFolder = codepage::ansiLower(sys.SystemFolder);
  const std::string appFolder = codepage::ansiLower(sys.AppFolder);
  // A folder reached again through a host link is neither examined nor walked again.
  std::vector<bool> fresh;
  for (const std::string& subfolder : subfolders) fresh.push_back(firstVisitOf(subfolder + "\\"));
  for (std::size_t i = 0; i < subfolders.size(); ++i) {
    if (!running()) return;
    const std::string& subfolder = subfolders[i];
    const std::string lower = codepage::ansiLower(subfolder);
    // The key ends in a backslash, as "C:\Skip\"; a bypassed folder's files are skipped, but its
    // subfolders are still walked below, as are those of the system and app folders.
    const bool bypassed = sys.ReadIniString(noload(), app::kBypassSection, subfolder + "\\") == "1";
    // When the user cancels a folder question this level ends at once: later siblings are not
    // examined and none of this level's subfolders is walked into; the caller goes on.
    if (fresh[i] && !bypassed && lower != systemFolder && lower != appFolder &&
        !ScanFolderBinaries(subfolder))
      return;
    form_.events().processEvents();
  }
  // Each folder's subfolders are all examined before the walk descends into the first of them.
  for (std::size_t i = 0; i < subfolders.size(); ++i) {
    if (!running()) return;
    if (fresh[i]) ScanSubfolders(subfolders[i]);
    form_.events().processEvents();
  }
}

// Returns false only when the user cancels a question about this folder; a canceled search returns
// true and is stopped by the callers' own checks.
bool UnusedDllSearch::ScanFolderBinaries(const std::string& folder) {
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  platform::WinError error = platform::kErrorSuccess;
  std::vector<std::string> names;
  for (const platform::FindData& entry :
       files.find(folder + "\\" + kDriveWalkMask, &error, platform::FileSystem::FindDetail::NamesOnly))
    if ((entry.attributes & platform::kAttrDirectory) == 0) names.push_back(entry.name);
  // Nothing matching is no error; a folder that cannot be read is.
  if (error != platform::kErrorSuccess && error != platform::kErrorFileNotFound && !folderErrorGoesOn(folder))
    return false;
  form_.ProgressBar1.Value = 0;
  form_.ProgressBar1.Max = std::max<int>(1, static_cast<int>(names.size()));
  form_.Label27.Caption =
      "Processing " + std::to_string(names.size()) + " files in " + codepage::ansiUpper(folder);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!running()) return true;
    ++form_.BinaryFilesProcessed;
    const std::string lower = codepage::ansiLower(names[i]);
    // Never-loaded and Noload files are counted as processed but not asked about.
    if (!IsNeverLoaded(lower) && sys.ReadIniString(noload(), app::kNoloadSection, names[i]).empty())
      RemoveImportsOf(folder + "\\" + names[i]);
    form_.ProgressBar1.Value = static_cast<int>(i + 1);
    form_.events().processEvents();
  }
  form_.ProgressBar1.Value = form_.ProgressBar1.Max.get();
  showProcessed();
  return true;
}

}  // namespace corvalis::dlltools
