#pragma once
// "Find Unused DLLs" of the Clean System Folder tab: every DLL of the system folder starts as a
// candidate, and each one that something claims is taken off List4(0) — loaded by a running process,
// on the always-used list or the "Noload" list, imported by a binary of the system folder or of a
// folder of the local hard drives (pewalk.exe writes the imports of one file into ~eds.tmp), stamped
// with Kernel32.dll's date and time, named like a screen saver, or listed in Ofdata.sfc. Candidates
// that pewalk.exe reports as no PE image go to the 16-bit list List7(1).
//
// The search runs on the window's thread and lets window events run after every file and folder, so
// "Cancel Search" is seen at the next step.
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "app/form1.h"

namespace corvalis::dlltools {

inline constexpr const char* kImportListing = "\\~eds.tmp";
inline constexpr const char* kPewalk = "\\pewalk.exe";

class UnusedDllSearch {
 public:
  // The form must outlive the search.
  explicit UnusedDllSearch(app::Form1& form) : form_(form) {}

  // Command4, "Find Unused DLLs".
  void FindUnusedDlls();
  // Command5(0), "Cancel Search".
  void CancelSearch();

  // Runs pewalk.exe on the file and takes the DLLs it imports off the candidates; the number taken
  // off. A name with "1" under "Noload" is not run.
  int RemoveImportsOf(const std::string& path);

  // pewalk.exe runs of the last search.
  int PewalkRuns() const { return pewalkRuns_; }

 private:
  void RemoveLoadedDlls();
  void ScanSystemFolderDlls();
  void passOverNames();
  void removeKnownWindowsDlls();
  void WalkDrives();
  void ScanSubfolders(const std::string& folder);
  // False when the user chose Cancel after the folder could not be listed.
  bool ScanFolderBinaries(const std::string& folder);
  // Asks about a folder that could not be listed (once per folder); true for OK.
  bool folderErrorGoesOn(const std::string& folder);
  bool firstVisitOf(const std::string& folder);

  bool removeCandidate(const std::string& name);
  void showCandidateCount();
  void showProcessed(const char* blanks = " ");
  std::string noload() const;
  bool running() const { return form_.UnusedSearchRunning; }

  app::Form1& form_;
  int pewalkRuns_ = 0;
  // The search stopped because pewalk.exe could not be started.
  bool toolFailed_ = false;
  std::uint32_t toolError_ = 0;
  // Host folders walked so far (device, inode): a host link between folders is walked once.
  std::set<std::pair<std::uint64_t, std::uint64_t>> walked_;
  std::set<std::string> reported_;
};

}  // namespace corvalis::dlltools
