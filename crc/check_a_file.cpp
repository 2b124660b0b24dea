/*
 * Runs "Check A File" for one file the user picks. CheckAFile first makes sure Csu.exe is present
 * and the Temp folder exists, then copies the file into Temp and writes Run.bat with a command
 * that sends Csu.exe's output to Schsum.tmp. After running it, CheckAFile reads the CRC from the
 * last output line and records or compares it in FileCrc.log. The Temp copy, Run.bat and
 * Schsum.tmp are deleted along the way, except a copy that is the picked file itself.
 */
#include "crc/check_a_file.h"

#include <optional>
#include <string>

#include "app/settings.h"
#include "codepage/codepage.h"
#include "crc/crc_run.h"
#include "crc/csu_output.h"

namespace corvalis::crc {
namespace {

// The one section of FileCrc.log these CRCs go into.
constexpr const char* kSection = "FileList";

struct Copy {
  std::string path;        // in the Temp folder
  std::string shortPath;   // as handed to Csu.exe
  bool isTheFile = false;  // the chosen file lies there already: never deleted
};

// Step by step; a step that fails ends the check with "Unable to create CRC.".
std::optional<Copy> copyIntoTemp(support::System& sys, const ui::OpenFileResult& chosen) {
  auto& files = sys.platform().files();
  Copy copy;
  copy.path = sys.WindowsFolder + kTempFolder + "\\" + chosen.fileTitle;
  // Upper-cased full paths catch a file picked from Temp itself, however its path was spelled, so
  // it is neither copied onto itself nor deleted later.
  copy.isTheFile = codepage::ansiUpper(files.fullPathName(copy.path)) ==
                   codepage::ansiUpper(files.fullPathName(chosen.path));
  if (!copy.isTheFile && files.copyFile(chosen.path, copy.path) != platform::kErrorSuccess)
    return std::nullopt;
  // Csu.exe is handed the short path; without one the check cannot go on.
  copy.shortPath = sys.ShortPathOf(copy.path);
  if (copy.shortPath.empty()) return std::nullopt;
  return copy;
}

// The CRC of the copy from Schsum.tmp: the last line Csu.exe printed.
std::optional<CsuLine> readCopyCrc(support::System& sys, const Copy& copy) {
  std::string output;
  if (sys.platform().files().readFile(sys.WindowsFolder + kSchsumTmp, output) != platform::kErrorSuccess)
    return std::nullopt;
  // Names in the output start after the short path's folder and its backslash, so that folder's
  // length places the name and CRC columns.
  const std::vector<CsuLine> lines = ReadCsuOutput(output, FolderOf(copy.shortPath).size());
  // Only the last line counts; an empty name there means no file was listed.
  if (lines.empty() || lines.back().name.empty()) return std::nullopt;
  CsuLine last = lines.back();
  // The upper-case name is the log key, matching the 8.3 names Csu.exe reports.
  last.name = codepage::ansiUpper(last.name);
  return last;
}

void record(app::Form1& form, const ui::OpenFileResult& chosen, const CsuLine& crc) {
  auto& sys = form.sys();
  const std::string log = sys.AppFolder + kFileCrcLog;
  const std::string stored = sys.ReadIniString(log, kSection, crc.name);
  // An empty stored value is taken as "never logged", so the CRC is saved rather than compared.
  if (stored.empty()) {
    sys.WriteIniString(log, kSection, crc.name, crc.crc);
    Tell(form, chosen.path + " CRC has been saved.");
    form.Label9.Caption = chosen.fileTitle + " CRC saved";
  } else if (stored == crc.crc) {
    form.Label9.Caption = chosen.fileTitle + " CRC has not changed!";
    Tell(form, chosen.path + " CRC has not changed.");
  } else {
    const std::string question = chosen.path + " CRC has change.\r\r" + kUpdateQuestion;
    // Only an explicit Yes overwrites the stored CRC; any other answer keeps the old one and says
    // it changed.
    if (form.dialogs().messageBox(question, ui::kYesNo | ui::kExclamation, support::AppTitle) ==
        ui::MsgResult::Yes) {
      sys.WriteIniString(log, kSection, crc.name, crc.crc);
      form.Label9.Caption = chosen.fileTitle + " CRC updated";
    } else {
      form.Label9.Caption = chosen.fileTitle + " CRC not updated. File CRC has changed!";
    }
  }
}

}  // namespace

void CheckAFile(app::Form1& form) {
  auto& sys = form.sys();
  auto& files = sys.platform().files();
  if (!CsuPresent(form)) return;
  MakeTempFolder(sys);
  // A cancelled dialog or an empty path ends the check before anything is copied or run.
  const auto chosen = form.dialogs().openFile({});
  if (!chosen || chosen->path.empty()) return;
  form.CommonDialog1 = *chosen;

  const auto copy = copyIntoTemp(sys, *chosen);
  const std::string schsum = sys.WindowsFolder + kSchsumTmp;
  (void)files.deleteFile(schsum);
  const std::string appPath = app::Settings(sys.platform().registry()).GetSetting("Content", "AppPath");
  // With AppPath "C:\Tool", the batch line becomes "C:\Tool\Csu.exe <short path> > <Windows
  // folder>\Temp\Schsum.tmp".
  if (!copy || !WriteRunBat(sys, appPath + kCsuExe + " " + copy->shortPath + " > " + schsum)) {
    if (copy && !copy->isTheFile) (void)files.deleteFile(copy->path);
    Tell(form, kUnableToCreateCrc);
    return;
  }
  (void)RunCsu(form, sys.AppFolder + kRunBat, form.ShowToolWindows);
  (void)files.deleteFile(sys.AppFolder + kRunBat);
  // A copy missing after the run means there was nothing for Csu.exe to read.
  if (!sys.FileExists(copy->path)) {
    Tell(form, kUnableToGetCrc);
    return;
  }
  // The copy can go before the output is read, since reading needs only the short path's folder
  // length.
  if (!copy->isTheFile) (void)files.deleteFile(copy->path);
  const auto crc = readCopyCrc(sys, *copy);
  (void)files.deleteFile(schsum);
  // No line means Csu.exe did not run or could not read the copy: nothing to save or compare.
  if (!crc) {
    Tell(form, kUnableToGetCrc);
    return;
  }
  record(form, *chosen, *crc);
}

}  // namespace corvalis::crc
