#pragma once
// The "Clean System Folder" tab's commands and lists: Command4 "Find Unused DLLs" and Command5(0)
// "Cancel Search" (unused_dll_search.h); Command7 "Archive Files", which moves every listed DLL into
// the Windows folder's Bckupdll\32Bit or Bckupdll\16Bit; Command5(1) "Restore a File", which lists
// those archive folders instead (restore mode); and the two result lists List4(0) and List7(1): a
// click shows the DLL's description and copyright, the right button opens the "Properties" pop-up, a
// double click keeps a found DLL (it goes into "Noload") or, in restore mode, puts an archived one
// back. Attaching the tab to Form1 routes those events here.
#include <string>

#include "app/form1.h"
#include "dlltools/unused_dll_search.h"
#include "fileinfo/ffileinfo.h"

namespace corvalis::dlltools {

// Form1's ListBox variable: the list whose pop-up menu was opened.
inline constexpr int kListBox32 = 4;  // List4(0)
inline constexpr int kListBox16 = 7;  // List7(1)

// The archive folders under the Windows folder.
inline constexpr const char* kArchive32 = "\\Bckupdll\\32Bit";
inline constexpr const char* kArchive16 = "\\Bckupdll\\16Bit";

class CleanSystemFolderTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit CleanSystemFolderTab(app::Form1& form);
  CleanSystemFolderTab(const CleanSystemFolderTab&) = delete;
  CleanSystemFolderTab& operator=(const CleanSystemFolderTab&) = delete;

  // The Properties window the lists fill and show.
  fileinfo::FFileInfo& properties() { return properties_; }
  UnusedDllSearch& search() { return search_; }

  void Command5_Click(int index);
  void ArchiveFiles();
  void RestoreAFile();
  // `listBox` is kListBox32 or kListBox16.
  void List_Click(int listBox);
  void List_DblClick(int listBox);
  void List_MouseDown(int listBox, int button);
  void mnuProperties_Click();

 private:
  ui::ListBox& listOf(int listBox);
  std::string archiveFolderOf(int listBox) const;
  // The folder ShowProperties is given for an entry: the archive in restore mode, else the system
  // folder.
  std::string folderOf(int listBox) const;
  void archiveList(int listBox, int& handled);
  void restoreEntry(int listBox, const std::string& name);
  void restoreAtRestart(int listBox, const std::string& name);
  void refreshCounts();

  app::Form1& form_;
  UnusedDllSearch search_;
  fileinfo::FFileInfo properties_;
};

}  // namespace corvalis::dlltools
