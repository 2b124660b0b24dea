/*
 * Builds Ofdata.sfc from the Windows installation source. Run walks its steps in order, and any
 * step that returns false ends the collection before a record is written. askSourcePath sets
 * sourcePath_, prepareCollection sets tmpPath_, and prepareScratchFolder sets cabsFolder_;
 * collectRecords needs all three. Each record is appended to Ofdata.tmp, and finish copies that
 * file to Ofdata.sfc only after the last entry.
 */
#include "database/collect_install_info.h"

#include <chrono>
#include <thread>

#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/installed_name.h"
#include "database/sfc_file.h"
#include "platform/command_line.h"

namespace corvalis::database {
namespace {

using ui::MsgResult;

constexpr const char* kCR = "\r";
constexpr const char* kSetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
constexpr const char* kSetupSourcePath = "SourcePath";
// The listing pauses when a compressed entry sits at position checkpoint_; checkpoint_ starts at
// this step and grows by it, giving 100, 200, 300 and so on.
constexpr std::size_t kCheckpointStep = 100;
// checkProgramDrive stops the collection when the program's drive has less than 10000 KB free.
constexpr double kLeastFreeKB = 10000;

// ---- Texts, as the collection shows them ------------------------------------------------------
std::string RebootAdviceText() {
  return std::string(
             "Before proceeding it is recommended that you reboot and close all programs except the "
             "Explorer and ") +
         support::AppTitle + ". Would you like to reboot now.";
}

std::string ExplanationText() {
  return std::string(support::AppTitle) +
         " needs to collect information about your Windows installation files before being able to Check "
         "System Files. Please have your Windows CD inserted into the CDRom, if you do not have them "
         "already on your hard drive. When you are ready click OK." +
         kCR + kCR +
         "This process will take about 5 to 30 minutes (depending on the speed of your computer). This "
         "process only needs to be done once.";
}

constexpr const char* kVerifyPathPrompt =
    "Verify the path to your Windows installation files, these are the Windows installation files.";
constexpr const char* kWinnt32Missing =
    "Winnt32.exe cannot be found. Make sure that the path you have entered is the correct path the the I386 "
    "folder.";

std::string RegistryUpdateQuestion() {
  return std::string(
             "The location you have entered is different then what is in the Registry. Would you like "
             "if ") +
         support::AppTitle + " updates the Registry for you?";
}

constexpr const char* kAcrossNetwork = "You may not use this utility across a network";
constexpr const char* kNotEnoughSpace =
    "There is not enough free space on this drive to perform this task. You will need to free up some space.";
constexpr const char* kExpandMissing = "\\Expand.exe if missing. Cannot continue.";

std::string ClosingAdviceText(bool fromCdRom) {
  std::string text;
  if (fromCdRom) text = std::string("Place the Windows Installation CD in your CD_ROM.") + kCR + kCR;
  return text + "Close all other programs, so that nothing is in your System Tray or on the Taskbar except " +
         support::AppTitle + " and then click OK." + kCR + kCR + support::AppTitle +
         " will need 100% usage of the CPU";
}

constexpr const char* kCollectingStatus = "Collecting version and file information.  Please wait!";

// position is the zero-based listing index, so it also counts the entries already handled; for
// example, position 5 of 240 reads "Processing 240 files." and then "5 files processed".
std::string ProgressStatus(std::size_t position, std::size_t count) {
  const std::string head =
      std::string("Collecting version and file information.") + kCR + "Please wait!" + kCR;
  if (position == 0) return head + "Processing first file.";
  if (position == 1) return head + "Processing second file.";
  return head + "Processing " + std::to_string(count) + " files." + kCR + std::to_string(position) +
         " files processed";
}

std::string VerifyingStatus(std::size_t position) {
  return std::string("Verifying information.") + kCR + "Please wait!" + kCR + std::to_string(position) +
         " files processed";
}

constexpr const char* kCleaningUpStatus = "Cleaning up";
constexpr const char* kFinishedStatus = "Finished";

std::string FinishedText() {
  return std::string(support::AppTitle) +
         " has finished collecting the needed information. Please reboot. Then you may use Check System "
         "Files.";
}

// "E:" becomes "E:\", "E:\" stays as it is, and "" becomes "\".
std::string withFinalBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// The first routine captures sys by reference, so the pause must not outlive that System.
CheckpointPause realPause(support::System& sys) {
  return {[&sys](int seconds) { sys.WaitSeconds(seconds); },
          [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }};
}

}  // namespace

// pause_ uses the real routines until replacePause swaps them.
CollectInstallInfo::CollectInstallInfo(app::Form1& form)
    : form_(form), sys_(form.sys()), settings_(form.sys().platform().registry()), pause_(realPause(sys_)) {}

// Abort Search is turned off for the whole run, and nothing in this file turns it back on. The
// source path is saved after the registry offer and before the drive checks, so a later stop still
// keeps the confirmed path.
void CollectInstallInfo::Run() {
  form_.Label10[app::Label10Index::kAbortSearch].Enabled = false;
  if (!adviseRestart()) return;
  if (!explainCollection()) return;
  const std::string registryDefault = defaultSourcePath();
  if (!askSourcePath(registryDefault)) return;
  offerRegistryUpdate(registryDefault);
  settings_.SaveSetting(kSectionControl, kKeySourcePath, sourcePath_);
  if (!checkProgramDrive()) return;
  if (!checkExpandTool()) return;
  adviseClosingPrograms();
  prepareCollection();
  prepareScratchFolder();
  startBusyClip();
  collectRecords();
  cleanScratchFolder();
  finish();
}

// The "Reboot" marker is "1" only while a reboot the user accepted is pending. After that reboot
// the advice is skipped and the marker is cleared. Declining also clears it. The step returns
// false only when it reboots.
bool CollectInstallInfo::adviseRestart() {
  if (settings_.GetSetting(kSectionContent, kKeyReboot) != "1") {
    if (form_.dialogs().messageBox(RebootAdviceText(), ui::kYesNo, support::AppTitle) == MsgResult::Yes) {
      settings_.SaveSetting(kSectionContent, kKeyReboot, "1");
      form_.Visible = false;
      sys_.RebootWindows();
      return false;
    }
  }
  settings_.SaveSetting(kSectionContent, kKeyReboot, "");
  return true;
}

bool CollectInstallInfo::explainCollection() {
  return form_.dialogs().messageBox(ExplanationText(), ui::kOkCancel, support::AppTitle) != MsgResult::Cancel;
}

// A registry value "E:" gives "E:\I386\"; a missing value gives "\I386\".
std::string CollectInstallInfo::defaultSourcePath() {
  const std::string root = sys_.ReadRegValue(kSetupKey, kSetupSourcePath, support::kRootLocalMachine).text();
  return withFinalBackslash(root) + "I386\\";
}

// Repeats until Winnt32.exe is found in the entered folder. Cancel or an empty answer ends the
// collection. Each answer gets a final backslash so that it joins with kWinnt32Exe, and
// HelpMissingCab is set for every answer, including one that fails.
bool CollectInstallInfo::askSourcePath(const std::string& registryDefault) {
  std::string current = registryDefault;
  for (;;) {
    const auto answer = form_.dialogs().inputBox(kVerifyPathPrompt, support::AppTitle, current);
    if (!answer || answer->empty()) return false;
    current = withFinalBackslash(*answer);
    form_.HelpMissingCab = true;
    if (sys_.FileExists(current + kWinnt32Exe)) break;
    form_.dialogs().messageBox(current + kWinnt32Missing, ui::kOkOnly, support::AppTitle);
  }
  sourcePath_ = current;
  return true;
}

void CollectInstallInfo::offerRegistryUpdate(const std::string& registryDefault) {
  // The comparison ignores case, so "e:\i386\" against "E:\I386\" asks nothing.
  if (codepage::ansiEqualNoCase(sourcePath_, registryDefault)) return;
  if (form_.dialogs().messageBox(RegistryUpdateQuestion(), ui::kYesNo, support::AppTitle) != MsgResult::Yes)
    return;
  // The registry names the root of the installation source: "E:\I386\" is stored as "E:". A path too
  // short to lose its six characters fails that step, which is passed over.
  if (sourcePath_.size() < 6) return;
  (void)sys_.WriteRegValue(kSetupKey, kSetupSourcePath, sourcePath_.substr(0, sourcePath_.size() - 6),
                           support::kRootLocalMachine, support::kTypeString);
}

bool CollectInstallInfo::checkProgramDrive() {
  // The drive is the first two characters of AppFolder, such as "C:"; the call fills DriveKindText
  // and DriveFreeKB, which are read next.
  sys_.ReadDriveInfo(sys_.AppFolder.substr(0, 2));
  if (sys_.DriveKindText == "Network Drive" || sys_.DriveKindText == "Drive Unavailable") {
    form_.dialogs().messageBox(kAcrossNetwork, ui::kOkOnly, support::AppTitle);
    return false;
  }
  if (sys_.DriveFreeKB < kLeastFreeKB) {
    form_.dialogs().messageBox(kNotEnoughSpace, ui::kOkOnly, support::AppTitle);
    return false;
  }
  return true;
}

bool CollectInstallInfo::checkExpandTool() {
  // Expand.exe must lie in AppFolder itself, because collectCompressed starts it by bare name.
  if (sys_.FileExists(sys_.AppFolder + kExpandExe)) return true;
  form_.dialogs().messageBox(sys_.AppFolder + kExpandMissing, ui::kOkOnly, support::AppTitle);
  return false;
}

void CollectInstallInfo::adviseClosingPrograms() {
  // The first three characters, such as "E:\", name the drive root; the CD line is added only when
  // that root is a CD-ROM.
  const bool fromCdRom =
      sys_.platform().files().driveType(sourcePath_.substr(0, 3)) == platform::DriveKind::CdRom;
  form_.dialogs().messageBox(ClosingAdviceText(fromCdRom), ui::kOkOnly, support::AppTitle);
}

void CollectInstallInfo::prepareCollection() {
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // The hourglass set here is reset in finish.
  tmpPath_ = sys_.AppFolder + kOfdataTmp;
  // Failing that, the leftover stays and the new records are appended to it.
  if (sys_.FileExists(tmpPath_)) (void)sys_.platform().files().deleteFile(tmpPath_);
  setStatus(kCollectingStatus);
}

void CollectInstallInfo::prepareScratchFolder() {
  auto& files = sys_.platform().files();
  cabsFolder_ = sys_.WindowsFolder + kCabsFolder;
  // An existing Cabs folder is only emptied. Otherwise Temp is made first, because Cabs lies
  // inside it.
  if (sys_.FolderExists(cabsFolder_)) {
    deleteScratchFiles();
    return;
  }
  const std::string temp = sys_.WindowsFolder + kTempFolder;
  // Made when missing; an expansion into a folder that could not be made fails like any other.
  if (!sys_.FolderExists(temp)) (void)files.createDirectory(temp);
  (void)files.createDirectory(cabsFolder_);
}

void CollectInstallInfo::startBusyClip() {
  const std::string clip = sys_.AppFolder + kBusyClip;
  // The clip is optional; finish stops the player only when it was made visible here.
  if (!sys_.FileExists(clip)) return;
  form_.Player.Visible = true;
  form_.Player.Open(clip);
  form_.Player.Play();
}

void CollectInstallInfo::collectRecords() {
  // Opening for appending creates the file, so that a listing without a record still ends in an
  // (empty) Ofdata.sfc.
  (void)sys_.platform().files().writeFile(tmpPath_, "", true);
  // The listing takes the folder without its final backslash: "E:\I386\" becomes "E:\I386".
  const std::string folder = sourcePath_.substr(0, sourcePath_.size() - 1);
  const std::vector<platform::FindData> listing =
      sys_.platform().files().listFiles(folder, kInstallSourceMask);
  // The reader lives only for this walk, so the regional settings are read once per collection.
  // checkpoint_ and previousInstalledName_ are reset so that a second Run starts afresh.
  dates_.emplace(sys_);
  checkpoint_ = kCheckpointStep;
  previousInstalledName_.clear();
  for (std::size_t i = 0; i < listing.size(); ++i) collectEntry(listing[i].name, i, listing.size());
  dates_.reset();
}

void CollectInstallInfo::collectEntry(const std::string& name, std::size_t position, std::size_t count) {
  // Uncompressed entries are recorded from the source file under an upper-cased name; compressed
  // entries are expanded first; any other entry is skipped.
  setStatus(ProgressStatus(position, count));
  // A single entry that fails still gets its record: every step below passes its failures over.
  switch (ClassifySourceName(name)) {
    case SourceKind::Uncompressed: {
      const std::string path = sourcePath_ + name;
      appendRecord({codepage::ansiUpper(name), sys_.FileVersionString(path), (*dates_)(path)});
      return;
    }
    case SourceKind::Compressed:
      collectCompressed(name, *InstalledNameOf(name), position);
      return;
    case SourceKind::Other:
      return;
  }
}

void CollectInstallInfo::collectCompressed(const std::string& entryName, const std::string& installedName,
                                           std::size_t position) {
  // Only the entry just before is compared, so consecutive compressed entries that expand to one
  // name give a single record.
  if (installedName == previousInstalledName_) return;
  previousInstalledName_ = installedName;

  // The "Ran" marker brackets the Expand.exe run; it stays set only if the program stops during
  // the expansion.
  settings_.SaveSetting(kSectionContent, kKeyRan, kRanExpand);
  form_.events().processEvents();
  if (position == checkpoint_) pauseAtCheckpoint(position);
  const std::string expanded = cabsFolder_ + "\\" + installedName;
  // A file left there by an earlier run must not be read as this one's result.
  if (sys_.FileExists(expanded)) (void)sys_.platform().files().deleteFile(expanded);
  // The tool is named without a folder, so the copy in AppFolder is the one started.
  (void)sys_.RunAndWait("Expand.exe " + platform::quoteArgument(sourcePath_ + entryName) + " " +
                            platform::quoteArgument(expanded),
                        form_.ShowToolWindows);
  settings_.SaveSetting(kSectionContent, kKeyRan, "");
  form_.events().processEvents();

  // The record takes the date of the compressed source file. versionOfExpanded also checks the
  // installed copy against this date.
  const std::string sourceDate = (*dates_)(sourcePath_ + entryName);
  appendRecord({codepage::ansiUpper(installedName), versionOfExpanded(expanded, installedName, sourceDate),
                sourceDate});
  // A scratch copy that stays is deleted before the next expansion of its name.
  if (sys_.FileExists(expanded)) (void)sys_.platform().files().deleteFile(expanded);
}

void CollectInstallInfo::pauseAtCheckpoint(std::size_t position) {
  // checkpoint_ advances first, so the next pause comes at the next step. With WinVersion "4.00"
  // the pause is waitSeconds(2); otherwise it is sleep(5000).
  checkpoint_ += kCheckpointStep;
  setStatus(VerifyingStatus(position));
  form_.events().processEvents();
  if (sys_.WinVersion == "4.00")
    pause_.waitSeconds(2);
  else
    pause_.sleep(5000);
}

// This gives the expanded file's version when it has one. Otherwise it uses the version of the
// installed system copy if that copy's date text equals the source's, and "" when neither applies.
std::string CollectInstallInfo::versionOfExpanded(const std::string& expandedPath,
                                                  const std::string& installedName,
                                                  const std::string& sourceDate) {
  std::string version = sys_.FileVersionString(expandedPath);
  if (!version.empty()) return version;
  // Expand.exe gave no versioned file: the installed copy stands in when it is the same release,
  // which its date tells.
  const std::string installed = sys_.SystemFolder + "\\" + installedName;
  if (sys_.FileExists(installed) && (*dates_)(installed) == sourceDate)
    version = sys_.FileVersionString(installed);
  return version;
}

// A failed append is passed over, and the collection goes on without that record.
void CollectInstallInfo::appendRecord(const FileRecord& record) {
  (void)AppendFileRecord(sys_.platform().files(), tmpPath_, record);
}

void CollectInstallInfo::cleanScratchFolder() {
  // "Cleaning up" is shown only when scratch files remain.
  if (scratchFiles().empty()) return;
  setStatus(kCleaningUpStatus);
  deleteScratchFiles();
}

std::vector<std::string> CollectInstallInfo::scratchFiles() const {
  std::vector<std::string> names;
  // Only the entry names are kept; callers join them to cabsFolder_ with "\".
  for (const auto& entry : sys_.platform().files().listFiles(cabsFolder_, "*.*")) names.push_back(entry.name);
  return names;
}

void CollectInstallInfo::deleteScratchFiles() {
  for (const std::string& name : scratchFiles())
    // Scratch files: the next collection writes over them.
    (void)sys_.platform().files().deleteFile(cabsFolder_ + "\\" + name);
}

// Ofdata.sfc comes into being only through the copy below. The closing message is shown before
// Ofdata.tmp is deleted, the "Reboot" marker is cleared, and Scan files is turned on.
void CollectInstallInfo::finish() {
  form_.MousePointerShape = ui::MousePointer::Default;
  if (form_.Player.Visible) {
    form_.Player.Stop();
    form_.Player.Visible = false;
  }
  setStatus(kFinishedStatus);
  settings_.SaveSetting(kSectionContent, kKeyReboot, "");
  auto& files = sys_.platform().files();
  (void)files.copyFile(tmpPath_, sys_.AppFolder + kOfdataSfc);
  form_.dialogs().messageBox(FinishedText(), ui::kOkOnly, support::AppTitle);
  // Ofdata.tmp is deleted at the start of the next collection.
  (void)files.deleteFile(tmpPath_);
  form_.Label4[app::Label4Index::kScanFiles].Enabled = true;
}

void CollectInstallInfo::setStatus(const std::string& text) { form_.Label2.Caption = text; }

}  // namespace corvalis::database
