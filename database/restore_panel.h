#pragma once
// The restore panel of the System Version Checker tab: "Restore a File" (Label10(4)) makes the main
// window tall enough to show it, and its buttons Command2(0) "Cancel", Command2(1) "Restore using
// Windows file" and Command2(2) "Restore using last save file" act on the selected row of the
// changed-files list List5(0), with Check4 "Backup file before replacing" asking for a copy of the
// current file in WindowsFolder\Bckupdll first.
//
// A restored file that cannot be copied over the one in the system folder is staged beside it and
// replaced at the next restart (database/staged_replacement.h); RebootPending then makes the exit ask
// for the restart.
#include <string>

#include "app/form1.h"
#include "app/settings.h"
#include "database/action_log.h"
#include "platform/win_error.h"

namespace corvalis::database {

// The click of "Restore a File" (Label10(4)): opens the panel.
void RestoreFile(app::Form1& form);
// Makes Command2_Click of the form run the panel's buttons.
void AttachRestorePanel(app::Form1& form);

class RestorePanel {
 public:
  explicit RestorePanel(app::Form1& form);

  // Label10(4): the tall window, "Restore a File" disabled, Command2(2) enabled when a last-save
  // cabinet exists.
  void open();
  // Command2(index): 0 Cancel, 1 RestoreFromWindowsFiles, 2 RestoreFromLastSave.
  void Command2_Click(int index);

  void cancel();
  void RestoreFromWindowsFiles();
  void RestoreFromLastSave();

  // What the last restore of this panel object did, for callers without a window to look at.
  enum class Outcome { NothingReplaced, Replaced, ReplacedAtRestart };
  Outcome outcome() const { return outcome_; }

 private:
  // Shared steps of the two restores (restore_panel.cpp).
  void refreshFolders();
  [[nodiscard]] bool selectedName(std::string& name);
  bool confirmNotVmm32(const std::string& name);
  // False after an unexpected failure, which has been shown.
  [[nodiscard]] bool backUpSystemFile(const std::string& name);
  // An unexpected failure ends the restore with the system's description of it, titled "ERROR".
  void showError(platform::WinError error);
  void showError(const std::string& text);
  void setStatus(const std::string& text);
  void setBusy(bool busy);
  void showNotInInstallationFiles(const std::string& name);
  // Copies WindowsFolder\Temp\name over the system file, or stages it when that fails.
  void installFromTemp(const std::string& name);
  // The delayed replacement: stage, schedule, log and tell the user a restart finishes it.
  void replaceAtRestart(const std::string& name, ReplacedFrom from);
  void logReplacement(const std::string& name, ReplacedFrom from);

  // RestoreFromWindowsFiles (restore_from_windows.cpp).
  bool confirmNotMapi32(const std::string& name);
  bool askReplaceWithOriginal(const std::string& name);
  bool checkExpandTool();
  [[nodiscard]] bool findSourcePath(std::string& sourcePath);
  [[nodiscard]] bool copyUncompressed(const std::string& sourcePath, const std::string& name);
  [[nodiscard]] bool expandCompressed(const std::string& sourcePath, const std::string& name);

  // RestoreFromLastSave (restore_from_last_save.cpp).
  bool checkExtractTool();
  bool locateCabinet();
  bool askReplaceWithLastSaved(const std::string& name);
  // True when Extract.exe made WindowsFolder\Temp\name; otherwise the user has been told why.
  [[nodiscard]] bool extractFromCabinet(const std::string& name);

  std::string tempPath(const std::string& name) const;
  std::string systemPath(const std::string& name) const;

  app::Form1& form_;
  support::System& sys_;
  app::Settings settings_;
  Outcome outcome_ = Outcome::NothingReplaced;
};

}  // namespace corvalis::database
