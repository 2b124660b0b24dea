#pragma once
// "Check System Files" (Label10(3) of the System Version Checker tab) and the two comparisons it
// runs: the system folder against the original installation files (Ofdata.sfc) and against the last
// save (Lodata.sfc). Each comparison fills the changed-files list List5(0), its column headers
// Label1(0)..(5) and the status line Label2; it lets window events run after each record and file,
// so that "Abort Search" can set Form1's AbortSearch, which it tests.
//
// The new-Windows rule runs before every command of the tab; it lives here because it removes the
// files this check reads.
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "database/check_rows.h"
#include "database/file_date.h"
#include "database/sfc_file.h"

namespace corvalis::database {

// The two questions of "Check System Files" that choose the comparison.
inline constexpr const char* kCompareSavedQuestion =
    "Would you like to compare the System Files against the saved files?";
inline constexpr const char* kCompareOriginalQuestion =
    "Would you like to compare the System Files against Windows original files?";

// The new-Windows rule: a stored "WinVersion" that differs from the running Windows removes the
// databases, the last save and the settings section "Files".
void ApplyNewWindowsRule(app::Form1& form);

// Once a collection has built Ofdata.sfc, the running Windows version is stored as "WinVersion": the
// new record describes this Windows, and a later change of Windows is then noticed by the rule above.
void RecordWindowsVersion(app::Form1& form);

class CheckSystemFiles {
 public:
  explicit CheckSystemFiles(app::Form1& form);

  // The click of "Check System Files", after the new-Windows rule.
  void Click();

  void CheckAgainstOriginal();
  void CheckAgainstLastSave();

 private:
  // Steps of Click.
  void collectInstallInfo();
  // The comparison the questions choose; false when the user declined both.
  bool compareAsChosen();
  void compareWithLastSave();
  void compareWithOriginal();
  // False when the click ends here: no rows, or no report wanted.
  bool reportOnRequest();
  void writeReport();
  void setButtonsAfterCheck();

  // Shared by both comparisons.
  void startComparison(const char* const headers[6]);
  void startBusyClip();
  void stopBusyClip();
  bool aborted();
  void endAborted();
  // An abort of the comparison against the saved files leaves the list's commands usable; false.
  bool endAbortedKeepingCommands();
  void enableListCommands();
  std::vector<std::string> systemFileNames();
  // The current version and date of a system file, "Unknown  " for what cannot be read.
  void readCurrent(const std::string& name, SnapshotFile& file);
  void addRow(const std::string& row);

  // Steps of CheckAgainstOriginal.
  void compareOriginalRecords(const SfcFile& ofdata, int& replaced, int& needUpdating);
  bool listAddedSinceInstall(const SfcFile& ofdata, int& added);
  // Steps of CheckAgainstLastSave.
  bool databasesPresent();
  bool compareSavedRecords(const SfcFile& lodata, int& replaced);
  bool listAddedSinceSave(const SfcFile& lodata, int& added);
  void showAddedStatus(const std::string& name);

  app::Form1& form_;
  support::System& sys_;
  FileDateReader dates_;
};

}  // namespace corvalis::database
