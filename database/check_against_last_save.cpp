// CheckAgainstLastSave: the system folder against the state of the last save, Lodata.sfc.
#include "database/check_system_files.h"
#include "database/database_paths.h"

namespace corvalis::database {
namespace {

// By index of Label1; on screen (4) stands left of (3).
constexpr const char* kLastSaveHeaders[6] = {"File",      "Current Version", "Current Date",
                                             "Last Date", "Last Version",    ""};
// Appended after the full path of the missing database.
constexpr const char* kIsMissing = " is missing. Cannot continue.";
constexpr const char* kIncludeAddedQuestion = "Do you want to included Added files in the list?";

}  // namespace

// Runs in this order: both databases must exist, the headers are set, the Lodata.sfc records are
// compared, and added files are listed only on request. An abort in either loop ends with "Search
// Canceled" and leaves Remove and Save enabled.
void CheckSystemFiles::CheckAgainstLastSave() {
  if (!databasesPresent()) return;
  startComparison(kLastSaveHeaders);
  int replaced = 0;
  int added = 0;
  const std::string lodataPath = sys_.AppFolder + kLodataSfc;
  const SfcFile lodata = SfcFile::Load(sys_.platform().files(), lodataPath);
  // On an abort, compareSavedRecords has already ended the search, so there is nothing left to do
  // here.
  if (!compareSavedRecords(lodata, replaced)) return;
  // On No, the summary leaves out the added count and the date, and the clip is stopped here
  // because the added-files path is skipped.
  if (form_.dialogs().messageBox(kIncludeAddedQuestion, ui::kYesNo, support::AppTitle) !=
      ui::MsgResult::Yes) {
    form_.Label2.Caption = LastSaveReplacedSummary(replaced);
    stopBusyClip();
    enableListCommands();
    return;
  }
  if (!listAddedSinceSave(lodata, added)) return;
  stopBusyClip();
  enableListCommands();
  // dates_ here reads the date of Lodata.sfc itself, shown as the time of the last save.
  form_.Label2.Caption = LastSaveSummary(replaced, added, dates_(lodataPath));
}

bool CheckSystemFiles::databasesPresent() {
  // Lodata.sfc is tested first; only the first missing database is named.
  for (const char* file : {kLodataSfc, kOfdataSfc}) {
    if (sys_.FileExists(sys_.AppFolder + file)) continue;
    form_.dialogs().messageBox(sys_.AppFolder + file + kIsMissing, ui::kOkOnly, support::AppTitle);
    return false;
  }
  return true;
}

bool CheckSystemFiles::compareSavedRecords(const SfcFile& lodata, int& replaced) {
  for (const FileRecord& record : lodata.records()) {
    // A record whose file is gone from the system folder is neither listed nor counted.
    if (sys_.FileExists(sys_.SystemFolder + "\\" + record.name)) {
      // The stored version and date come from the record, with "Unknown  " for empty texts;
      // readCurrent fills in the current ones.
      SnapshotFile file{record.name, "", "", OrUnknown(record.version), OrUnknown(record.date)};
      readCurrent(record.name, file);
      if (auto row = JudgeAgainstLastSave(file)) {
        addRow(*row);
        ++replaced;
      }
    }
    if (aborted()) return endAbortedKeepingCommands();
  }
  return true;
}

bool CheckSystemFiles::listAddedSinceSave(const SfcFile& lodata, int& added) {
  form_.Label2.Caption = "Searching for added files";
  for (const std::string& name : systemFileNames()) {
    showAddedStatus(name);
    // Only names Lodata.sfc lacks are read and judged as added.
    if (lodata.Find(name) == nullptr) {
      SnapshotFile file{name, "", "", "", ""};
      readCurrent(name, file);
      if (auto row = LastSaveAddedRow(name, file.currentVersion, file.currentDate)) {
        addRow(*row);
        ++added;
      }
    }
    if (aborted()) return endAbortedKeepingCommands();
  }
  return true;
}

}  // namespace corvalis::database
