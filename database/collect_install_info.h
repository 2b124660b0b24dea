#pragma once
// CollectInstallInfo: "Check System Files" without Ofdata.sfc. Asks for the Windows installation
// source (the I386 folder), checks it and the program's drive, expands every compressed executable
// file of the source into WindowsFolder\Temp\Cabs with Expand.exe, reads each version and date, and
// writes Ofdata.sfc, which appears only once the whole collection has been written.
//
// It works on Form1's controls (Label10(6) Abort Search, Label2 status, Player, Label4(1) Scan files)
// and asks through the form's Dialogs; events run through the form's Events.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "database/file_date.h"
#include "database/file_record.h"

namespace corvalis::database {

// The pause made at every hundredth listing position, which gives the system room between runs of
// Expand.exe. The program always pauses through the real routines; a benchmark that measures the
// collection itself may replace them.
struct CheckpointPause {
  // Windows NT 4.0: a pause that keeps the window repainting (WaitSeconds).
  std::function<void(int seconds)> waitSeconds;
  // Windows 2000 and XP: a pause during which the window does not repaint (Sleep).
  std::function<void(int milliseconds)> sleep;
};

class CollectInstallInfo {
 public:
  explicit CollectInstallInfo(app::Form1& form);

  void replacePause(CheckpointPause pause) { pause_ = std::move(pause); }

  // The whole collection, from the restart advice to the closing message.
  void Run();

 private:
  // The steps of Run, in order; each false ends the procedure.
  bool adviseRestart();
  bool explainCollection();
  std::string defaultSourcePath();
  bool askSourcePath(const std::string& registryDefault);
  void offerRegistryUpdate(const std::string& registryDefault);
  bool checkProgramDrive();
  bool checkExpandTool();
  void adviseClosingPrograms();
  void prepareCollection();
  void prepareScratchFolder();
  void startBusyClip();
  void collectRecords();
  void cleanScratchFolder();
  void finish();

  // One entry of the listing.
  void collectEntry(const std::string& name, std::size_t position, std::size_t count);
  void collectCompressed(const std::string& entryName, const std::string& installedName,
                         std::size_t position);
  void pauseAtCheckpoint(std::size_t position);
  std::string versionOfExpanded(const std::string& expandedPath, const std::string& installedName,
                                const std::string& sourceDate);
  void appendRecord(const FileRecord& record);
  std::vector<std::string> scratchFiles() const;
  void deleteScratchFiles();
  void setStatus(const std::string& text);

  app::Form1& form_;
  support::System& sys_;
  app::Settings settings_;
  CheckpointPause pause_;

  // State of one collection.
  std::string sourcePath_;  // ends in "\"
  std::string tmpPath_;     // AppFolder\Ofdata.tmp
  std::string cabsFolder_;  // WindowsFolder\Temp\Cabs
  std::size_t checkpoint_ = 100;
  std::string previousInstalledName_;
  // The regional settings are read once for the whole listing.
  std::optional<FileDateReader> dates_;
};

}  // namespace corvalis::database
