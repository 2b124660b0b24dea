// CheckAgainstOriginal: the system folder against the original installation files, Ofdata.sfc.
#include "database/check_system_files.h"
#include "database/database_paths.h"

namespace corvalis::database {
namespace {

// By index of Label1; on screen (4) stands left of (3).
constexpr const char* kOriginalHeaders[6] = {"File",          "Current Version",  "Current Date",
                                             "Original Date", "Original Version", ""};

}  // namespace

// Unlike the last-save comparison, this does not check that the databases exist and does not ask
// before listing added files. An abort ends through endAborted, so Remove and Save stay as
// startComparison disabled them.
void CheckSystemFiles::CheckAgainstOriginal() {
  startComparison(kOriginalHeaders);
  int replaced = 0;
  int needUpdating = 0;
  int added = 0;
  const SfcFile ofdata = SfcFile::Load(sys_.platform().files(), sys_.AppFolder + kOfdataSfc);
  compareOriginalRecords(ofdata, replaced, needUpdating);
  // compareOriginalRecords returns nothing, so the flag that aborted() last read is checked
  // directly.
  if (form_.AbortSearch) return endAborted();
  if (!listAddedSinceInstall(ofdata, added)) return endAborted();
  stopBusyClip();
  enableListCommands();
  form_.Label2.Caption = OriginalSummary(replaced, added, needUpdating);
}

void CheckSystemFiles::compareOriginalRecords(const SfcFile& ofdata, int& replaced, int& needUpdating) {
  // A Check2 value of 1 means it is ticked.
  const bool hideDateChanges = form_.Check2.Value == 1;
  for (const FileRecord& record : ofdata.records()) {
    if (sys_.FileExists(sys_.SystemFolder + "\\" + record.name)) {
      SnapshotFile file{record.name, "", "", OrUnknown(record.version), OrUnknown(record.date)};
      readCurrent(record.name, file);
      const OriginalVerdict verdict = JudgeAgainstOriginal(file, hideDateChanges);
      // Counted even when no row follows. For example, VMM32.VXD with an older version adds to
      // "need to be restored" without being listed.
      if (verdict.needsUpdating) ++needUpdating;
      if (verdict.row) {
        addRow(*verdict.row);
        ++replaced;
      }
    }
    if (aborted()) return;
  }
}

bool CheckSystemFiles::listAddedSinceInstall(const SfcFile& ofdata, int& added) {
  form_.Label2.Caption = "Searching for added files";
  for (const std::string& name : systemFileNames()) {
    showAddedStatus(name);
    if (ofdata.Find(name) == nullptr) {
      SnapshotFile file{name, "", "", "", ""};
      readCurrent(name, file);
      if (auto row = OriginalAddedRow(name, file.currentVersion, file.currentDate)) {
        addRow(*row);
        ++added;
      }
    }
    // false makes the caller end through endAborted.
    if (aborted()) return false;
  }
  return true;
}

}  // namespace corvalis::database
