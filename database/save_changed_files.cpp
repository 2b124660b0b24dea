#include "database/save_changed_files.h"

#include "codepage/codepage.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/row_file_name.h"
#include "database/sfc_file.h"

namespace corvalis::database {
namespace {

constexpr int kSaveTheseFiles = 1;            // Label10(1)
constexpr int kRemoveFromList = 2;            // Label10(2)
constexpr int kCheckSystemFiles = 3;          // Label10(3)
constexpr int kRestoreAFile = 4;              // Label10(4)
constexpr int kRestoreUsingLastSaveFile = 2;  // Command2(2)
constexpr int kBusyPictures = 3;
constexpr std::uint32_t kArchive = 0x20;
constexpr double kSpaceFactor = 1.4;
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
// The new Lodata.sfc until the cabinet has been made; it lies outside AppFolder\Temp, whose every
// file goes into the cabinet.
constexpr const char* kNewLodataSfc = "\\~lodata.tmp";

std::string SaveQuestion(int rows) {
  return "Do you want to save the " + std::to_string(rows) + " files that have changed?";
}

std::string CabarcMissingText(const std::string& appFolder) {
  return "The file " + appFolder + "\\Cabarc.exe is missing.";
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
      newSfc_(form.sys().AppFolder + kNewLodataSfc) {}

void ChangedFilesSave::Run() {
  if (!explainWhenBlocked()) return;
  if (!askToSave()) return;
  adviseClosingPrograms();
  if (!checkFreeSpace()) return;
  if (!checkCabarcTool()) return;
  startBusy();
  copyListedFiles();
  // The last save stays in place until the new cabinet exists; whether there was one decides the
  // closing advice.
  const bool hadLastSave =
      sys_.FileExists(form_.SaveFolder + kLodataCab) || sys_.FileExists(sys_.AppFolder + kLodataSfc);
  writeNewSystemRecords();
  appendOriginalOnlyRecords();
  startCompressing();
  saved_ = makeCabinet();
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
  return form_.dialogs().messageBox(SaveQuestion(form_.List5[0].ListCount()), ui::kYesNo,
                                    support::AppTitle) == ui::MsgResult::Yes;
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

// The copies of the listed files; the old cabinet is kept until the new one exists, so it frees
// nothing meanwhile.
std::uint64_t ChangedFilesSave::spaceEstimate() {
  std::uint64_t total = 0;
  const auto& files = sys_.platform().files();
  for (const std::string& row : form_.List5[0].Items())
    if (const auto found = files.stat(sys_.SystemFolder + "\\" + RowFileName(row))) total += found->size;
  return total;
}

bool ChangedFilesSave::checkCabarcTool() {
  if (!sys_.FolderExists(workFolder_)) (void)sys_.platform().files().createDirectory(workFolder_);
  if (sys_.FileExists(sys_.AppFolder + "\\Cabarc.exe")) return true;
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.dialogs().messageBox(CabarcMissingText(sys_.AppFolder), ui::kOkOnly, support::AppTitle);
  return false;
}

void ChangedFilesSave::startBusy() {
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  form_.Label10[kCheckSystemFiles].Enabled = false;
  form_.Label10[kRestoreAFile].Enabled = false;
  const std::string clip = sys_.AppFolder + kBusyClip;
  if (sys_.FileExists(clip)) {
    form_.Player.Visible = true;
    form_.Player.Open(clip);
    form_.Player.Play();
  }
  setStatus(kSavingStatus);
  form_.events().processEvents();
  form_.Label10[kSaveTheseFiles].Enabled = false;
  form_.Label10[kRemoveFromList].Enabled = false;
  const std::string batch = sys_.AppFolder + "\\Cabarc.bat";
  if (sys_.FileExists(batch)) (void)sys_.platform().files().deleteFile(batch);
}

void ChangedFilesSave::copyListedFiles() {
  auto& files = sys_.platform().files();
  for (const std::string& row : form_.List5[0].Items()) {
    const std::string name = RowFileName(row);
    form_.events().processEvents();
    const std::string current = sys_.SystemFolder + "\\" + name;
    if (!sys_.FileExists(current)) continue;
    const std::string copy = workFolder_ + "\\" + name;
    (void)files.copyFile(current, copy);
    form_.events().processEvents();
    (void)files.setAttributes(copy, kArchive);
  }
}

void ChangedFilesSave::writeNewSystemRecords() {
  const FileDateReader dates(sys_);
  std::vector<FileRecord> records;
  for (const auto& entry : sys_.platform().files().listFiles(sys_.SystemFolder, kSystemFileMask)) {
    const std::string path = sys_.SystemFolder + "\\" + entry.name;
    if (codepage::ansiUpper(entry.name) != "VMM32.VXD" && sys_.FileExists(path))
      records.push_back({entry.name, sys_.FileVersionString(path), dates(path)});
    form_.events().processEvents();
  }
  (void)WriteSfcFile(sys_.platform().files(), newSfc_, records);
}

void ChangedFilesSave::appendOriginalOnlyRecords() {
  auto& files = sys_.platform().files();
  const SfcFile saved = SfcFile::Load(files, newSfc_);
  const SfcFile original = SfcFile::Load(files, sys_.AppFolder + kOfdataSfc);
  const std::string originalOnly = sys_.AppFolder + kOriginalOnlyTmp;
  std::vector<FileRecord> missing;
  for (const FileRecord& record : original.records()) {
    setStatus(std::string(kSavingInformationStatus) + kCR + "for " + record.name);
    if (saved.Find(record.name) == nullptr) missing.push_back(record);
  }
  if (!missing.empty()) (void)AppendFileRecords(files, originalOnly, missing);
  std::string lines;
  if (files.readFile(originalOnly, lines) == platform::kErrorSuccess) {
    (void)files.writeFile(newSfc_, lines, true);
    (void)files.deleteFile(originalOnly);
  }
}

void ChangedFilesSave::startCompressing() {
  if (form_.Player.Visible) {
    form_.Player.Stop();
    form_.Player.Visible = false;
  }
  form_.Image1[0].Visible = true;
  form_.Timer1.Enabled = true;
  setStatus(kCompressingStatus);
  form_.events().processEvents();
}

bool ChangedFilesSave::makeCabinet() {
  settings_.SaveSetting(kSectionContent, kKeyAppPath, sys_.ShortPathOf(sys_.AppFolder));
  const std::string p = settings_.GetSetting(kSectionContent, kKeyAppPath);
  const int style = (form_.ShowCompressing || form_.ShowToolWindows == 1) ? 1 : 0;
  (void)sys_.RunAndWait(p + "\\Cabarc.exe n " + p + "\\Temp\\Lodata.cab " + p + "\\Temp\\*.*", style);
  setStatus(kSavingFilesStatus);
  form_.events().processEvents();
  return sys_.FileExists(workFolder_ + kLodataCab);
}

void ChangedFilesSave::finishSaved(bool hadLastSave) {
  auto& files = sys_.platform().files();
  const std::string appCabinet = sys_.AppFolder + kLodataCab;
  const std::string saveCabinet = form_.SaveFolder + kLodataCab;
  // Only now does the new state replace the last save.
  (void)files.moveFile(newSfc_, sys_.AppFolder + kLodataSfc, true);
  if (sys_.FileExists(saveCabinet)) (void)files.deleteFile(saveCabinet);
  (void)files.copyFile(workFolder_ + kLodataCab, appCabinet);
  if (!codepage::ansiEqualNoCase(form_.SaveFolder, sys_.AppFolder) &&
      form_.dialogs().messageBox(SaveFolderQuestion(form_.SaveFolder), ui::kYesNo, support::AppTitle) ==
          ui::MsgResult::Yes &&
      sys_.FileExists(appCabinet)) {
    (void)files.copyFile(appCabinet, saveCabinet);
    form_.events().processEvents();
    (void)files.deleteFile(appCabinet);
  }
  removeWorkFolder();
  setStatus(kSavingInformationStatus);
  sys_.WaitSeconds(1);
  setStatus(kFinishedStatus);
  form_.MousePointerShape = ui::MousePointer::Default;
  endBusy();
  form_.List5[0].Clear();
  form_.events().processEvents();
  if (hadLastSave) form_.dialogs().messageBox(kUpdateTheCrcs, ui::kOkOnly, support::AppTitle);
}

void ChangedFilesSave::finishUnsaved() {
  endBusy();
  form_.MousePointerShape = ui::MousePointer::Default;
  form_.dialogs().messageBox(kUnableToSave, ui::kOkOnly, support::AppTitle);
  removeWorkFolder();
  (void)sys_.platform().files().deleteFile(newSfc_);
  setStatus(kUnableToSave);
}

void ChangedFilesSave::setRestoreFromLastSaveState() {
  form_.Command2[kRestoreUsingLastSaveFile].Enabled = sys_.FileExists(form_.SaveFolder + kLodataCab);
}

void ChangedFilesSave::removeWorkFolder() {
  auto& files = sys_.platform().files();
  for (const auto& entry : files.listFiles(workFolder_, "*.*"))
    (void)files.deleteFile(workFolder_ + "\\" + entry.name);
  (void)files.removeDirectory(workFolder_);
}

void ChangedFilesSave::setStatus(const std::string& text) { form_.Label2.Caption = text; }

// The busy pictures stop and the commands the save took away come back.
void ChangedFilesSave::endBusy() {
  form_.Timer1.Enabled = false;
  for (int i = 0; i < kBusyPictures; ++i) form_.Image1[i].Visible = false;
  form_.Label10[kCheckSystemFiles].Enabled = true;
  form_.Label10[kRestoreAFile].Enabled = true;
}

}  // namespace corvalis::database
