#pragma once
// "Save These Files" (Label10(1)): records the system folder's present state as the new last-save
// state. The files listed in the changed-files list List5(0) are packed into Lodata.cab with
// Cabarc.exe and Lodata.sfc is rewritten: first the system folder's records, then the original
// records of files missing from it.
//
// Nothing of the last save is lost on the way. The copies, the new Lodata.sfc and the new cabinet are
// made under temporary names, every copy and write is checked, Cabarc.exe's run counts only with exit
// code 0 and a cabinet that reads back whole with every copied file, and only then do the new
// Lodata.sfc and cabinet take the old ones' names (by rename, so the old ones stay whole until then).
// Any failure is told, keeps Lodata.sfc and the cabinet as they were, and removes the temporary files.
//
// A file whose name holds a comma cannot be recorded in Lodata.sfc (the record would shift every
// field after it): it is left out of the save, cabinet and records alike, and the user is told so.
#include <cstdint>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "platform/win_error.h"

namespace corvalis::database {

// The click of "Save These Files".
void SaveChangedFiles(app::Form1& form);

class ChangedFilesSave {
 public:
  explicit ChangedFilesSave(app::Form1& form);

  void Run();
  // Run made the new cabinet and Lodata.sfc.
  bool saved() const { return saved_; }

 private:
  bool explainWhenBlocked();
  bool askToSave();
  void adviseClosingPrograms();
  bool checkFreeSpace();
  bool checkCabarcTool();
  void startBusy();
  // Each step gives false after putting the reason into failure_.
  bool removeLeftovers();
  bool copyListedFiles();
  bool writeNewSystemRecords();
  bool appendOriginalOnlyRecords();
  void startCompressing();
  bool makeCabinet();
  bool cabinetHoldsTheCopies();
  bool replaceLastSave();
  void moveCabinetToSaveFolder();
  void finishSaved(bool hadLastSave);
  void finishUnsaved();
  void setRestoreFromLastSaveState();

  std::uint64_t spaceEstimate();
  bool fail(const std::string& what, platform::WinError error);
  void removeTemporaryFiles();
  void removeWorkFolder();
  void setStatus(const std::string& text);
  void endBusy();

  app::Form1& form_;
  support::System& sys_;
  app::Settings settings_;
  std::string workFolder_;            // AppFolder\Temp
  std::string newSfc_;                // the new Lodata.sfc until it replaces the old one
  std::string oldSfc_;                // the old Lodata.sfc while the new one takes its place
  std::vector<std::string> refused_;  // names Lodata.sfc cannot hold, left out
  std::string failure_;               // why the save stopped
  bool saved_ = false;
};

}  // namespace corvalis::database
