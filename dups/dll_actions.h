#pragma once
// What the "Redundant DLL Checker" tab does with the entries of its two lists: "Copy to &System"
// (Label12(3)) puts the selected copy into the system folder, "&Remove from list" (Label12(4)) drops
// the entry, "&Delete File" (Label12(5)) deletes the selected copy, and the all-files action
// (Label12(6)) deletes every listed copy after a duplicate search or copies every one into the system
// folder after a newer search.
//
// A system copy in use is replaced at the next restart through the staged "^" copy beside it, a found
// copy in use is deleted at the next restart; both set RebootPending. "Make backups before
// overwriting" (Check1(2)) keeps the system copy in WindowsFolder\Bckupdll first, "Do not prompt"
// (Check1(1)) leaves out the questions, "Log actions" (Check1(0)) writes Action.log lines. A copy or
// deletion is logged and reported only when it was made or scheduled for the restart.
#include <string>

#include "app/form1.h"

namespace corvalis::dups {

inline constexpr const char* kBackupFolder = "\\Bckupdll";
inline constexpr const char* kVersionsMatch = "Versions match";
inline constexpr const char* kAllVersionsMatch = " All Versions match";
inline constexpr const char* kAllFilesDeleted = " All Files Deleted";

class DllActions {
 public:
  explicit DllActions(app::Form1& form) : form_(form) {}

  void CopyToSystem();
  void RemoveFromList();
  void DeleteFile();
  // Label12(6): deletes all after a duplicate search, copies all after a newer one.
  void AllFiles();

 private:
  void DeleteAllFiles();
  void CopyAllFiles();
  std::string Folder(int entry) const;
  std::string Name(int entry) const;
  void RemoveEntry(int entry);
  bool Asks() const;
  bool Logs() const;
  bool Confirmed(const std::string& question, int style = ui::kYesNo);
  void ShowError(platform::WinError error, const std::string& name);

  app::Form1& form_;
};

}  // namespace corvalis::dups
