#pragma once
// The two searches of the "Redundant DLL Checker" tab: "Search for Duplicates" (Label12(1)) lists every
// copy of a system-folder DLL or OCX on the local hard drives outside the system-folder tree; "Find
// Newer Versions" (Label12(8)) lists only copies with a higher version than the system folder's,
// subfolders of the system folder included. Both fill the two lists List3(0) (folders, ending in
// "\") and List3(1) (names) in the order the walk finds them, and "Ca&ncel Search" (Label12(2))
// stops them.
//
// Skipped: drives marked "1" in Noload.ini's "NoreadDrive", drives A and B, every drive that is not a
// local hard drive or has no readable volume; the files of a folder ending in "\i386\", of the
// installation source, of the system folder itself and of the Windows folder's Sysbckup; the legacy
// Readme.txt's "Donotread" folder prefix and "DonotreadDrive" drive. A second search is not started
// while one runs. The focus goes to the folder list when a search starts, and the hourglass shows
// until it ends.
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/visited_folders.h"
#include "platform/wildcard.h"

namespace corvalis::dups {

// The texts the searches show.
inline constexpr const char* kDuplicatesFound = " file(s) were found that are duplicates.";
inline constexpr const char* kNewerFound = " file(s) were found that need updating.";
inline constexpr const char* kSearchCanceled = "Search Canceled";
// Followed by the file's name in lower case: a copy whose version could not be read.
inline constexpr const char* kNoFileVersion = "Unable to get file version for ";

class DllSearch {
 public:
  explicit DllSearch(app::Form1& form);

  // Label12(1) (newer = false) and Label12(8) (newer = true): runs the whole search.
  void Start(bool newer);
  // Label12(2): asks, and on Yes stops the running search at its next file or folder.
  void Cancel();
  // The newer-version test of folder & name (folder ending in "\") against the system folder's copy;
  // the verdict goes to form.PostIt. When either copy cannot be read, Label13(1) says so and the
  // verdict is False.
  void CheckNewerVersion(const std::string& folder, const std::string& name);

 private:
  void WalkDrives();
  void WalkFolder(const std::string& folder);
  void ExamineFiles(const std::string& folder, const std::vector<std::string>& names);
  void Finish();

  app::Form1& form_;
  app::VisitedFolders visited_;
  platform::FileMask mask_;  // the DLL and OCX files
  // Read once a search: the skip values of a Readme.txt not yet moved into Noload.ini.
  std::string doNotRead_;
  std::string doNotReadDrive_;
  // Lower-case forms of the folders each file's folder is compared with.
  std::string installPath_;
  std::string systemFolder_;
  std::string otherSystemFolder_;
  std::string sysbckup_;
};

}  // namespace corvalis::dups
