/*
 * Connects the Clean System Folder tab's form events to handlers that keep, archive, restore or
 * describe the DLLs in the two result lists. The constructor puts lambdas capturing this into
 * Form1's callbacks, so the object must stay where it is while the form can fire them; copying is
 * deleted for that reason. Form1's Restoring flag, set only by RestoreAFile, decides what a double
 * click does and which folder the Properties window reads from. Each path that keeps or restores a
 * DLL writes its name with "1" into the Noload section, so later searches count it as used.
 * Archiving copies each file before deleting it and removes the copy when the delete fails.
 */
#include "dlltools/clean_system_folder_tab.h"

#include <algorithm>
#include <vector>

#include "app/skip_lists.h"
#include "platform/restart.h"

namespace corvalis::dlltools {

using app::Command5Index;
using app::Form1;
using app::Label28Index;
using app::List4Index;
using app::List7Index;

namespace {

// Button code from MouseDown that opens the pop-up; any other code, such as 1 in the tests, leaves
// it closed.
constexpr int kRightButton = 2;

// Pointers are dereferenced unchecked, so every entry must point to a live control.
void setVisible(std::initializer_list<ui::Control*> controls, bool visible) {
  for (ui::Control* control : controls) control->Visible = visible;
}

}  // namespace

// search_ is built from the whole form and properties_ from its System; the callbacks below
// overwrite any handlers the form already held.
CleanSystemFolderTab::CleanSystemFolderTab(app::Form1& form)
    : form_(form), search_(form), properties_(form.sys()) {
  form_.Command4_Click = [this] { search_.FindUnusedDlls(); };
  form_.Command5_Click = [this](int index) { Command5_Click(index); };
  form_.Command7_Click = [this] { ArchiveFiles(); };
  // The index the form passes is ignored; each list is named by its kListBox constant, the same
  // value listOf and form_.ListBox use.
  form_.List4_Click = [this](int) { List_Click(kListBox32); };
  form_.List7_Click = [this](int) { List_Click(kListBox16); };
  form_.List4_DblClick = [this](int) { List_DblClick(kListBox32); };
  form_.List7_DblClick = [this](int) { List_DblClick(kListBox16); };
  form_.List4_MouseDown = [this](int, int button, int) { List_MouseDown(kListBox32, button); };
  form_.List7_MouseDown = [this](int, int button, int) { List_MouseDown(kListBox16, button); };
  form_.mnuProperties_Click = [this] { mnuProperties_Click(); };
}

// Any value other than kListBox16 gives the 32-bit list.
ui::ListBox& CleanSystemFolderTab::listOf(int listBox) {
  return listBox == kListBox16 ? form_.List7[List7Index::kDlls16] : form_.List4[List4Index::kDlls32];
}

// For example C:\WINNT plus \Bckupdll\32Bit gives C:\WINNT\Bckupdll\32Bit, with no trailing
// separator, so callers add "\\" before a file name.
std::string CleanSystemFolderTab::archiveFolderOf(int listBox) const {
  return form_.sys().WindowsFolder + (listBox == kListBox16 ? kArchive16 : kArchive32);
}

// The empty string outside restore mode is what stands for the system folder here.
std::string CleanSystemFolderTab::folderOf(int listBox) const {
  return form_.Restoring ? archiveFolderOf(listBox) : std::string();
}

// Both labels are cleared for any index; indices other than the two buttons do nothing more.
void CleanSystemFolderTab::Command5_Click(int index) {
  form_.Label28[Label28Index::kDllDescription].Caption = "";
  form_.Label28[Label28Index::kDllCopyright].Caption = "";
  if (index == Command5Index::kCancelSearch)
    search_.CancelSearch();
  else if (index == Command5Index::kRestoreAFile)
    RestoreAFile();
}

void CleanSystemFolderTab::List_Click(int listBox) {
  ui::ListBox& list = listOf(listBox);
  // With nothing selected the labels keep whatever they showed before.
  if (list.ListIndex < 0) return;
  // ShowProperties fills txtDescription and txtCopyright, which are copied into the labels below.
  properties_.ShowProperties(list.Text(), folderOf(listBox));
  ui::Label& description = form_.Label28[Label28Index::kDllDescription];
  ui::Label& copyright = form_.Label28[Label28Index::kDllCopyright];
  description.Caption = properties_.txtDescription.Text.get();
  copyright.Caption = properties_.txtCopyright.Text.get();
  description.Visible = true;
  copyright.Visible = true;
}

void CleanSystemFolderTab::List_MouseDown(int listBox, int button) {
  // form_.ListBox records the clicked list so mnuProperties_Click, which fires later from the
  // pop-up, knows which list to read.
  if (button != kRightButton || listOf(listBox).ListIndex < 0) return;
  form_.ListBox = listBox;
  form_.PopupMenu(form_.mnuProperties);
}

void CleanSystemFolderTab::mnuProperties_Click() {
  // If ListBox holds neither constant or nothing is selected, the window is still shown with
  // whatever it last held.
  if (form_.ListBox == kListBox32 || form_.ListBox == kListBox16) {
    ui::ListBox& list = listOf(form_.ListBox);
    if (list.ListIndex >= 0) properties_.ShowProperties(list.Text(), folderOf(form_.ListBox));
  }
  properties_.Show();
}

void CleanSystemFolderTab::List_DblClick(int listBox) {
  ui::ListBox& list = listOf(listBox);
  if (list.ListIndex < 0) return;
  // The name is read before either branch because both go on to remove the selected row.
  const std::string name = list.Text();
  support::System& sys = form_.sys();
  if (form_.Restoring) {
    restoreEntry(listBox, name);
  } else {
    // Kept: the DLL stays where it is and counts as used from the next search on.
    sys.WriteIniString(app::NoloadIniPath(sys), app::kNoloadSection, name, "1");
    list.RemoveItem(list.ListIndex);
  }
  // Runs after either branch so the captions follow the shortened lists.
  refreshCounts();
}

void CleanSystemFolderTab::refreshCounts() {
  const int count32 = form_.List4[List4Index::kDlls32].ListCount();
  const int count16 = form_.List7[List7Index::kDlls16].ListCount();
  // For example one row in each list gives "1 32 bit ..." and "Dependent not found for 2 dlls".
  form_.Label27.Caption = std::to_string(count32) + " 32 bit Dlls with no dependencies found";
  form_.Label28[Label28Index::k16BitCount].Caption = std::to_string(count16) + " 16 bit Dlls not verified";
  form_.Label25.Caption = "Dependent not found for " + std::to_string(count32 + count16) + " dlls";
}

void CleanSystemFolderTab::restoreEntry(int listBox, const std::string& name) {
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  const std::string archived = archiveFolderOf(listBox) + "\\" + name;
  const std::string target = sys.SystemFolder + "\\" + name;
  // A file already in the system folder is never copied over now; the swap waits for the restart.
  if (sys.FileExists(target)) {
    restoreAtRestart(listBox, name);
    return;
  }
  // Copied back at once; the archive copy goes only once the system folder has the file.
  if (files.copyFile(archived, target, true) != platform::kErrorSuccess) {
    restoreAtRestart(listBox, name);
    return;
  }
  // Noload is written only once the copy back has succeeded.
  sys.WriteIniString(app::NoloadIniPath(sys), app::kNoloadSection, name, "1");
  ui::ListBox& list = listOf(listBox);
  if (list.ListIndex >= 0) list.RemoveItem(list.ListIndex);
  // If the archive copy cannot be deleted, the restart move is scheduled as well; its search for
  // the row then finds nothing, since the row is already gone.
  if (files.deleteFile(archived) != platform::kErrorSuccess) restoreAtRestart(listBox, name);
}

// The archive copy replaces the system file at the next restart.
void CleanSystemFolderTab::restoreAtRestart(int listBox, const std::string& name) {
  support::System& sys = form_.sys();
  const std::string archived = archiveFolderOf(listBox) + "\\" + name;
  // Replacing an existing file at restart needs the replace flag, or the move would be refused then.
  (void)platform::moveFileEx(sys.platform(), archived, sys.SystemFolder + "\\" + name,
                             platform::kMoveFileDelayUntilReboot | platform::kMoveFileReplaceExisting);
  // The flag is set whatever moveFileEx returned, because its result is ignored.
  form_.RebootPending = true;
  sys.WriteIniString(app::NoloadIniPath(sys), app::kNoloadSection, name, "1");
  // ToldToReboot is tested here and set only at the end, so the message appears once in a run.
  if (!form_.ToldToReboot)
    form_.dialogs().messageBox(
        "You need to reboot to finish installing the file. Please remember to reboot when you have finished "
        "restoring files.",
        ui::kOkOnly, "");
  // Removes the first row equal to name, found by search instead of ListIndex, so no row goes when
  // the entry was already removed.
  ui::ListBox& list = listOf(listBox);
  const auto& items = list.Items();
  for (int i = 0; i < list.ListCount(); ++i)
    if (items[static_cast<std::size_t>(i)] == name) {
      list.RemoveItem(i);
      break;
    }
  form_.ToldToReboot = true;
}

void CleanSystemFolderTab::RestoreAFile() {
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  // Both archive folders are created if missing, so the listings below work on a machine that
  // never archived.
  for (int listBox : {kListBox32, kListBox16}) {
    const std::string folder = archiveFolderOf(listBox);
    if (!sys.FolderExists(folder)) sys.MakeFolderPath(folder);
  }
  ui::ListBox& dlls32 = form_.List4[List4Index::kDlls32];
  ui::ListBox& dlls16 = form_.List7[List7Index::kDlls16];
  // Lists are hidden while they are refilled and shown again with their headings below.
  setVisible({&dlls32, &dlls16}, false);
  dlls32.Clear();
  dlls16.Clear();
  // Only *.dll files are listed, under the names the folder listing gives.
  for (const platform::FindData& file : files.listFiles(archiveFolderOf(kListBox32), "*.dll"))
    dlls32.AddItem(file.name);
  for (const platform::FindData& file : files.listFiles(archiveFolderOf(kListBox16), "*.dll"))
    dlls16.AddItem(file.name);
  setVisible({&dlls32, &dlls16, &form_.Label28[Label28Index::k32BitHeading],
              &form_.Label28[Label28Index::k16BitHeading]},
             true);
  form_.Frame3.Visible = false;
  form_.Label33.Visible = false;
  form_.Label27.Caption = "Double click on the files you wish to restore";
  // Set last, so double clicks from here on restore instead of keep.
  form_.Restoring = true;
}

void CleanSystemFolderTab::ArchiveFiles() {
  support::System& sys = form_.sys();
  for (const char* sub : {kArchive16, kArchive32}) {
    const std::string folder = sys.WindowsFolder + sub;
    // A zero result counts as failure and stops before any file is touched; the 16-bit folder is
    // tried first.
    if (sys.MakeFolderPath(folder) == 0) {
      form_.dialogs().messageBox("Unable to create " + folder + "\\", ui::kOkOnly, support::AppTitle);
      return;
    }
  }
  ui::ListBox& dlls32 = form_.List4[List4Index::kDlls32];
  ui::ListBox& dlls16 = form_.List7[List7Index::kDlls16];
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  for (int tab = 0; tab < form_.SSTab1.Tabs(); ++tab)
    if (tab != app::kTabCleanSystemFolder) form_.SSTab1.SetTabEnabled(tab, false);
  for (ui::Control* off : std::initializer_list<ui::Control*>{&form_.Command7, &form_.Command4,
                                                              &form_.Command5[Command5Index::kRestoreAFile],
                                                              &form_.Command5[Command5Index::kCancelSearch]})
    off->Enabled = false;
  setVisible({&form_.Label28[Label28Index::k32BitHeading], &form_.Label28[Label28Index::k16BitHeading]},
             false);
  form_.ProgressBar1.Value = 0;
  // The floor of 1 keeps Max above zero when both lists are empty; with two and one rows it is 3.
  form_.ProgressBar1.Max = std::max(1, dlls32.ListCount() + dlls16.ListCount());
  setVisible({&dlls32, &dlls16}, false);
  // Lets the form draw the hidden lists and reset bar before the file work starts.
  form_.events().processEvents();

  // One counter across both lists, so the bar runs from 0 toward Max over all rows.
  int handled = 0;
  archiveList(kListBox32, handled);
  archiveList(kListBox16, handled);

  form_.ProgressBar1.Value = form_.ProgressBar1.Max.get();
  // Lists are cleared whatever happened to each file, including rows whose copy failed.
  dlls32.Clear();
  dlls16.Clear();
  form_.MousePointerShape = ui::MousePointer::Default;
  // Only Restore a File is enabled again; Command4, Command7 and Cancel Search stay disabled.
  form_.Command5[Command5Index::kRestoreAFile].Enabled = true;
  // Re-enables every tab, including this one.
  for (int tab = 0; tab < form_.SSTab1.Tabs(); ++tab) form_.SSTab1.SetTabEnabled(tab, true);
  form_.dialogs().messageBox(
      "The files have been Archived to " + sys.WindowsFolder +
          "\\Bckupdll. Do not delete the two sub folders until you are 100% sure that none of "
          "these DLLs are needed by any of your software.",
      ui::kOkOnly | ui::kExclamation, support::AppTitle);
}

void CleanSystemFolderTab::archiveList(int listBox, int& handled) {
  support::System& sys = form_.sys();
  auto& files = sys.platform().files();
  const std::string folder = archiveFolderOf(listBox);
  // The loop runs over its own copy of the names, so list changes during processEvents do not
  // affect it.
  const std::vector<std::string> names = listOf(listBox).Items();
  for (const std::string& name : names) {
    // The bar is set before counting this file, so the first file shows 0, and it is held at Max.
    form_.ProgressBar1.Value = std::min(handled, form_.ProgressBar1.Max.get());
    ++handled;
    const std::string system = sys.SystemFolder + "\\" + name;
    const std::string archived = folder + "\\" + name;
    // Nothing is taken out of the system folder before its copy is in the archive.
    if (files.copyFile(system, archived) != platform::kErrorSuccess) continue;
    // Events are handled between the copy and the delete of each file.
    form_.events().processEvents();
    if (files.deleteFile(system) != platform::kErrorSuccess) {
      // In use (or read-only): it stays, and counts as used from now on.
      (void)files.deleteFile(archived);
      sys.WriteIniString(app::NoloadIniPath(sys), app::kNoloadSection, name, "1");
    }
  }
}

}  // namespace corvalis::dlltools
