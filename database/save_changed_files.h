#pragma once
// "Save These Files" (Label10(1)): records the system folder's present state as the new last-save
// state. The files listed in the changed-files list List5(0) are packed into Lodata.cab with
// Cabarc.exe and Lodata.sfc is rewritten: first the system folder's records, then the original
// records of files missing from it.
//
// The new Lodata.sfc and the new cabinet are built under temporary names; the old ones are replaced
// only once Cabarc.exe has made the cabinet, so a failed run keeps the last save as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"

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
  void copyListedFiles();
  void writeNewSystemRecords();
  void appendOriginalOnlyRecords();
  void startCompressing();
  bool makeCabinet();
  void finishSaved(bool hadLastSave);
  void finishUnsaved();
  void setRestoreFromLastSaveState();

  std::uint64_t spaceEstimate();
  void removeWorkFolder();
  void setStatus(const std::string& text);
  void endBusy();

  app::Form1& form_;
  support::System& sys_;
  app::Settings settings_;
  std::string workFolder_;  // AppFolder\Temp
  std::string newSfc_;      // the new Lodata.sfc until the cabinet is made
  bool saved_ = false;
};

}  // namespace corvalis::database
