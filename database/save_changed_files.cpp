#include "database/save_changed_files.h"

#include "codepage/codepage.h"
#include "database/cabinet_directory.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/row_file_name.h"
#include "database/sfc_file.h"
#include "database/staged_replacement.h"
#include "database/tool_product.h"
#include "platform/command_line.h"

namespace corvalis::database {
namespace {

constexpr double kSpaceFactor = 1.4;
constexpr const char* kCRLF = "\r\n";
constexpr const char* kCR = "\r";

constexpr const char* kCompareAgainstOriginalsFirst =
    "To save these files you must click on Check System Files again. When prompted to compare System Files "
    "against the Saved Files, answer NO. Then you will be prompted to compare against the Windows original "
    "files, answer YES. You will then be able to save all added and changed files.";
constexpr const char* kCloseOtherPrograms =
    "Please ensure all other programs are closed. Nothing in the Taskbar or System Tray. Then click OK";
constexpr const char* kNotEnoughSpace = "There is not enough free space on this drive to preform this task.";
constexpr const char* kSavingStatus = "Saving information about changed files. Please Wait!";
constexpr const char* kCompressingStatus = "Compressing files";
constexpr const char* kSavingFilesStatus = "Saving files";
constexpr const char* kSavingInformationStatus = "Saving file information";
constexpr const char* kFinishedStatus = "Finished saving files";
constexpr const char* kUnableToSave = "Unable to save files";
constexpr const char* kUpdateTheCrcs = "Please update the CRCs so that all information matches.";
// The new Lodata.sfc until the cabinet has been made, and the old one while the new one takes its
// place; both lie outside AppFolder\Temp, whose every file goes into the cabinet.
constexpr const char* kNewLodataSfc = "\\~lodata.tmp";
constexpr const char* kOldLodataSfc = "\\~lodata.old";
// The cabinet copied to SaveFolder until it is whole there.
constexpr const char* kNewSavedCabinet = "\\~lodata.cab";
// The copies, the cabinet Cabarc.exe makes of them in AppFolder\Temp, and the copy of that cabinet in
// SaveFolder: a cabinet of files that do not compress is as large as they are.
constexpr std::uint64_t kSpaceCopies = 3;

std::string SaveQuestion(int rows) {
  return "Do you want to save the " + std::to_string(rows) + " files that have changed?";
}

std::string CabarcMissingText(const std::string& appFolder) {
  return "The file " + appFolder + "\\Cabarc.exe is missing.";
}

std::string LeftOutText(const std::vector<std::string>& names) {
  std::string text =
      "These files were not saved, because their names hold a comma, which Lodata.sfc cannot record:";
  for (const std::string& name : names) text += kCRLF + name;
  return text;
}

std::string SaveFolderQuestion(const std::string& saveFolder) {
  return "Would you like to have Corvalis save the backup files to " + saveFolder + "?";
}

}  // namespace

void SaveChangedFiles(app::Form1& form) { ChangedFilesSave(form).Run(); }

ChangedFilesSave::ChangedFilesSave(app::Form1& form)
    : form_(form),
      sys_(form.sys()),
      settings_(form.sys().platform().registry()),
      workFolder_(form.sys().AppFolder + kTempFolder),
      newSfc_(form.sys().AppFolder + kNewLodataSfc),
      oldSfc_(form.sys().AppFolder + kOldLodataSfc) {}

void ChangedFilesSave::Run() {
  if (!explainWhenBlocked()) return;
  if (!askToSave()) return;
  adviseClosingPrograms();
  if (!checkFreeSpace()) return;
  if (!checkCabarcTool()) return;
  startBusy();
  // Whether there was a last save decides the closing advice.
  const bool hadLastSave =
      sys_.FileExists(form_.SaveFolder + kLodataCab) || sys_.FileExists(sys_.AppFolder + kLodataSfc);
  saved_ = removeLeftovers() && copyListedFiles() && writeNewSystemRecords() && appendOriginalOnlyRecords();
  if (saved_) {
    startCompressing();
    saved_ = makeCabinet() && cabinetHoldsTheCopies() && replaceLastSave();
  }
  if (saved_)
    finishSaved(hadLastSave);
  else
    finishUnsaved();
  setRestoreFromLastSaveState();
}

bool ChangedFilesSave::explainWhenBlocked() {
  if (!form_.SaveFiles) return true;
  form_.dialogs().messageBox(kCompareAgainstOriginalsFirst, ui::kOkOnly, support::AppTitle);
  return false;
}

bool ChangedFilesSave::askToSave() {
  return form_.dialogs().messageBox(SaveQuestion(form_.List5[app::List5Index::kChangedFiles].ListCount()),
                                    ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes;
}

void ChangedFilesSave::adviseClosingPrograms() {
  form_.dialogs().messageBox(kCloseOtherPrograms, ui::kOkOnly, support::AppTitle);
  form_.MousePointerShape = ui::MousePointer::Hourglass;
}

bool ChangedFilesSave::checkFreeSpace() {
  sys_.ReadDriveInfo(sys_.AppFolder.substr(0, 2));
  if (static_cast<double>(spaceEstimate()) * kSpaceFactor <= sys_.DriveFreeBytes) return true;
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.dialogs().messageBox(kNotEnoughSpace, ui::kOkOnly, support::AppTitle);
  return false;
}

// What the save writes on AppFolder's drive at most: the listed files' copies, the cabinet of them,
// and its copy in SaveFolder. The old cabinet is kept until the new one takes its name, so it frees
// nothing meanwhile.
std::uint64_t ChangedFilesSave::spaceEstimate() {
  std::uint64_t total = 0;
  const auto& files = sys_.platform().files();
  for (const std::string& row : form_.List5[app::List5Index::kChangedFiles].Items())
    if (const auto found = files.stat(sys_.SystemFolder + "\\" + RowFileName(row))) total += found->size;
  return total * kSpaceCopies;
}

bool ChangedFilesSave::checkCabarcTool() {
  // Without the work folder the copies into it fail below, each with its message.
  if (!sys_.FolderExists(workFolder_)) (void)sys_.platform().files().createDirectory(workFolder_);
  if (sys_.FileExists(sys_.AppFolder + "\\Cabarc.exe")) return true;
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.dialogs().messageBox(CabarcMissingText(sys_.AppFolder), ui::kOkOnly, support::AppTitle);
  return false;
}

void ChangedFilesSave::startBusy() {
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  form_.Label10[app::Label10Index::kCheckSystemFiles].Enabled = false;
  form_.Label10[app::Label10Index::kRestoreAFile].Enabled = false;
  const std::string clip = sys_.AppFolder + kBusyClip;
  if (sys_.FileExists(clip)) {
    form_.Player.Visible = true;
    form_.Player.Open(clip);
    form_.Player.Play();
  }
  setStatus(kSavingStatus);
  form_.events().processEvents();
  form_.Label10[app::Label10Index::kSaveTheseFiles].Enabled = false;
  form_.Label10[app::Label10Index::kRemoveFromList].Enabled = false;
  const std::string batch = sys_.AppFolder + "\\Cabarc.bat";
  // A batch file of an earlier save is only a leftover; the save writes its own.
  if (sys_.FileExists(batch)) (void)sys_.platform().files().deleteFile(batch);
}

bool ChangedFilesSave::fail(const std::string& what, platform::WinError error) {
  failure_ = what + ": " + platform::winErrorMessage(error);
  return false;
}

// Whatever an earlier, interrupted save left behind would go into the cabinet (every file of
// AppFolder\Temp does) or into Lodata.sfc (~of636.tmp is appended to it).
bool ChangedFilesSave::removeLeftovers() {
  auto& files = sys_.platform().files();
  for (const auto& entry : files.listFiles(workFolder_, "*.*")) {
    const std::string path = workFolder_ + "\\" + entry.name;
    platform::WinError error = ClearReadOnly(files, path);
    if (error == platform::kErrorSuccess) error = files.deleteFile(path);
    if (error != platform::kErrorSuccess) return fail(path, error);
  }
  for (const std::string& path : {newSfc_, sys_.AppFolder + kOriginalOnlyTmp}) {
    if (!sys_.FileExists(path)) continue;
    if (const auto error = files.deleteFile(path); error != platform::kErrorSuccess) return fail(path, error);
  }
  // A Lodata.sfc set aside by a save that stopped half way is the last save's: it comes back.
  if (sys_.FileExists(oldSfc_) && !sys_.FileExists(sys_.AppFolder + kLodataSfc))
    // Put back when it can be; otherwise it stays aside, where the next save looks for it again.
    (void)files.moveFile(oldSfc_, sys_.AppFolder + kLodataSfc);
  return true;
}

bool ChangedFilesSave::copyListedFiles() {
  auto& files = sys_.platform().files();
  for (const std::string& row : form_.List5[app::List5Index::kChangedFiles].Items()) {
    const std::string name = RowFileName(row);
    form_.events().processEvents();
    const std::string current = sys_.SystemFolder + "\\" + name;
    if (!sys_.FileExists(current)) continue;
    if (!RecordReadsBack({name, "", ""})) continue;  // told with the records left out
    const std::string copy = workFolder_ + "\\" + name;
    if (const auto error = files.copyFile(current, copy); error != platform::kErrorSuccess)
      return fail("Copying " + current, error);
    form_.events().processEvents();
    if (const auto error = files.setAttributes(copy, platform::kAttrArchive);
        error != platform::kErrorSuccess)
      return fail(copy, error);
  }
  return true;
}

bool ChangedFilesSave::writeNewSystemRecords() {
  const FileDateReader dates(sys_);
  std::vector<FileRecord> records;
  for (const auto& entry : sys_.platform().files().listFiles(sys_.SystemFolder, kSystemFileMask)) {
    const std::string path = sys_.SystemFolder + "\\" + entry.name;
    if (codepage::ansiUpper(entry.name) != "VMM32.VXD" && sys_.FileExists(path)) {
      FileRecord record{entry.name, sys_.FileVersionString(path), dates(path)};
      if (RecordReadsBack(record))
        records.push_back(std::move(record));
      else
        refused_.push_back(entry.name);
    }
    form_.events().processEvents();
  }
  if (const auto error = WriteSfcFile(sys_.platform().files(), newSfc_, records);
      error != platform::kErrorSuccess)
    return fail(newSfc_, error);
  return true;
}

bool ChangedFilesSave::appendOriginalOnlyRecords() {
  auto& files = sys_.platform().files();
  const SfcFile saved = SfcFile::Load(files, newSfc_);
  const SfcFile original = SfcFile::Load(files, sys_.AppFolder + kOfdataSfc);
  const std::string originalOnly = sys_.AppFolder + kOriginalOnlyTmp;
  std::vector<FileRecord> missing;
  for (const FileRecord& record : original.records()) {
    setStatus(std::string(kSavingInformationStatus) + kCR + "for " + record.name);
    if (saved.Find(record.name) == nullptr) missing.push_back(record);
  }
  if (missing.empty()) return true;
  if (const auto error = AppendFileRecords(files, originalOnly, missing); error != platform::kErrorSuccess)
    return fail(originalOnly, error);
  std::string lines;
  platform::WinError error = files.readFile(originalOnly, lines);
  if (error == platform::kErrorSuccess) error = files.writeFile(newSfc_, lines, true);
  if (error != platform::kErrorSuccess) return fail(newSfc_, error);
  // Its lines are in the new file now; a copy left behind is removed with the temporary files.
  (void)files.deleteFile(originalOnly);
  return true;
}

void ChangedFilesSave::startCompressing() {
  if (form_.Player.Visible) {
    form_.Player.Stop();
    form_.Player.Visible = false;
  }
  form_.Image1[app::Image1Index::kFirstPicture].Visible = true;
  form_.Timer1.Enabled = true;
  setStatus(kCompressingStatus);
  form_.events().processEvents();
}

bool ChangedFilesSave::makeCabinet() {
  settings_.SaveSetting(kSectionContent, kKeyAppPath, sys_.ShortPathOf(sys_.AppFolder));
  const std::string p = settings_.GetSetting(kSectionContent, kKeyAppPath);
  const int style = (form_.ShowCompressing || form_.ShowToolWindows == 1) ? 1 : 0;
  const std::string cabinet = workFolder_ + kLodataCab;
  const ToolRunResult run = RunToolFor(sys_,
                                       platform::quoteArgument(p + "\\Cabarc.exe") + " n " +
                                           platform::quoteArgument(p + "\\Temp\\Lodata.cab") + " " +
                                           platform::quoteArgument(p + "\\Temp\\*.*"),
                                       style, cabinet);
  setStatus(kSavingFilesStatus);
  form_.events().processEvents();
  if (run.made()) return true;
  failure_ = ToolFailureText("Cabarc.exe", cabinet, run);
  return false;
}

// The cabinet must hold every copy, at its size, and read back whole down to its data blocks before
// it may replace the last save.
bool ChangedFilesSave::cabinetHoldsTheCopies() {
  auto& files = sys_.platform().files();
  const std::string cabinet = workFolder_ + kLodataCab;
  std::string bytes;
  if (const auto error = files.readFile(cabinet, bytes); error != platform::kErrorSuccess)
    return fail(cabinet, error);
  const CabinetDirectory directory = ReadCabinetDirectory(bytes);
  const std::string unreadable = "The new cabinet " + cabinet + " does not read back: ";
  if (!directory.whole()) {
    failure_ = unreadable + directory.problem;
    return false;
  }
  std::size_t copies = 0;
  for (const auto& entry : files.listFiles(workFolder_, "*.*")) {
    if (codepage::ansiEqualNoCase(entry.name, kLodataCab + 1)) continue;
    ++copies;
    const CabinetMember* member = directory.Find(entry.name);
    if (member == nullptr || member->size != entry.size) {
      failure_ = unreadable + entry.name + (member ? " has another size" : " is missing");
      return false;
    }
  }
  if (directory.members.size() == copies) return true;
  failure_ = unreadable + "it holds files that were not copied";
  return false;
}

// Renames within AppFolder's drive: the old Lodata.sfc and cabinet stay whole until the new ones take
// their names, and a failure puts the old Lodata.sfc back.
bool ChangedFilesSave::replaceLastSave() {
  auto& files = sys_.platform().files();
  const std::string sfc = sys_.AppFolder + kLodataSfc;
  const bool hadSfc = sys_.FileExists(sfc);
  if (hadSfc) {
    if (const auto error = files.moveFile(sfc, oldSfc_, true); error != platform::kErrorSuccess)
      return fail(sfc, error);
  }
  const auto putBack = [&] {
    // Best effort: a Lodata.sfc that cannot come back stays aside, and the next save puts it back.
    if (hadSfc) (void)files.moveFile(oldSfc_, sfc, true);
  };
  if (const auto error = files.moveFile(newSfc_, sfc); error != platform::kErrorSuccess) {
    putBack();
    return fail(sfc, error);
  }
  const std::string appCabinet = sys_.AppFolder + kLodataCab;
  if (const auto error = files.moveFile(workFolder_ + kLodataCab, appCabinet, true);
      error != platform::kErrorSuccess) {
    (void)files.deleteFile(sfc);  // the new Lodata.sfc without its cabinet; the old one comes back
    putBack();
    return fail(appCabinet, error);
  }
  // The new save stands; a copy of the old Lodata.sfc left aside is not read again.
  if (hadSfc) (void)files.deleteFile(oldSfc_);
  return true;
}

// The cabinet goes to SaveFolder only once its copy there is whole; until then, and when that fails,
// it stays as AppFolder\Lodata.cab and the user is told.
void ChangedFilesSave::moveCabinetToSaveFolder() {
  auto& files = sys_.platform().files();
  const std::string appCabinet = sys_.AppFolder + kLodataCab;
  const std::string saveCabinet = form_.SaveFolder + kLodataCab;
  const std::string copy = form_.SaveFolder + kNewSavedCabinet;
  std::string bytes;
  platform::WinError error = files.copyFile(appCabinet, copy);
  if (error == platform::kErrorSuccess) error = files.readFile(copy, bytes);
  if (error == platform::kErrorSuccess && !ReadCabinetDirectory(bytes).whole())
    error = platform::kErrorGenFailure;
  if (error == platform::kErrorSuccess) error = files.moveFile(copy, saveCabinet, true);
  form_.events().processEvents();
  // Of the two copies only one is kept; a second that cannot be deleted does no harm.
  if (error == platform::kErrorSuccess) {
    (void)files.deleteFile(appCabinet);
    return;
  }
  (void)files.deleteFile(copy);
  form_.dialogs().messageBox("Unable to copy the cabinet to " + saveCabinet + ": " +
                                 platform::winErrorMessage(error) + kCRLF + "It stays as " + appCabinet + ".",
                             ui::kOkOnly, support::AppTitle);
}

void ChangedFilesSave::finishSaved(bool hadLastSave) {
  if (!codepage::ansiEqualNoCase(form_.SaveFolder, sys_.AppFolder)) {
    if (form_.dialogs().messageBox(SaveFolderQuestion(form_.SaveFolder), ui::kYesNo, support::AppTitle) ==
        ui::MsgResult::Yes) {
      moveCabinetToSaveFolder();
    } else {
      // The cabinet there no longer matches Lodata.sfc; a restore must not take a file from it.
      const std::string saveCabinet = form_.SaveFolder + kLodataCab;
      // One that cannot be deleted stays; the restore finds its files missing from Lodata.sfc.
      if (sys_.FileExists(saveCabinet)) (void)sys_.platform().files().deleteFile(saveCabinet);
    }
  }
  removeWorkFolder();
  setStatus(kSavingInformationStatus);
  sys_.WaitSeconds(1);
  setStatus(kFinishedStatus);
  form_.MousePointerShape = ui::MousePointer::Default;
  endBusy();
  form_.List5[app::List5Index::kChangedFiles].Clear();
  form_.events().processEvents();
  if (!refused_.empty()) form_.dialogs().messageBox(LeftOutText(refused_), ui::kOkOnly, support::AppTitle);
  if (hadLastSave) form_.dialogs().messageBox(kUpdateTheCrcs, ui::kOkOnly, support::AppTitle);
}

void ChangedFilesSave::finishUnsaved() {
  endBusy();
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.dialogs().messageBox(std::string(kUnableToSave) + kCRLF + failure_, ui::kOkOnly, support::AppTitle);
  removeTemporaryFiles();
  setStatus(kUnableToSave);
}

void ChangedFilesSave::removeTemporaryFiles() {
  removeWorkFolder();
  auto& files = sys_.platform().files();
  for (const std::string& path : {newSfc_, sys_.AppFolder + kOriginalOnlyTmp})
    // Temporary files that cannot go are replaced by the next save.
    if (sys_.FileExists(path)) (void)files.deleteFile(path);
}

void ChangedFilesSave::setRestoreFromLastSaveState() {
  form_.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled =
      sys_.FileExists(form_.SaveFolder + kLodataCab);
}

void ChangedFilesSave::removeWorkFolder() {
  auto& files = sys_.platform().files();
  for (const auto& entry : files.listFiles(workFolder_, "*.*"))
    (void)files.deleteFile(workFolder_ + "\\" + entry.name);
  // Clean-up only: what cannot be removed is emptied by the next save.
  (void)files.removeDirectory(workFolder_);
}

void ChangedFilesSave::setStatus(const std::string& text) { form_.Label2.Caption = text; }

// The busy pictures stop and the commands the save took away come back.
void ChangedFilesSave::endBusy() {
  form_.Timer1.Enabled = false;
  for (int i = app::Image1Index::kFirstPicture; i <= app::Image1Index::kLastPicture; ++i)
    form_.Image1[i].Visible = false;
  form_.Label10[app::Label10Index::kCheckSystemFiles].Enabled = true;
  form_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
}

}  // namespace corvalis::database
