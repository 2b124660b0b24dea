/*
 * Gives the DLL Info CRC verdict for one file. Only an existing file directly in the system folder
 * is checked, and only when CRC.sfc and Csu.exe exist. Csu.exe runs on the file's short path
 * through Run.bat into ~sum.tmp. The second output line is read and its CRC compared with
 * CRC.sfc's value for the printed name. The verdict goes onto Label29, and path is replaced by the
 * printed name field.
 */
#include "crc/system_file_crc.h"

#include <algorithm>

#include "codepage/codepage.h"
#include "crc/crc_run.h"
#include "crc/csu_output.h"

namespace corvalis::crc {
namespace {

// Only files directly in a system folder such as C:\WINNT\system32: the path starts with it and has
// at most three backslashes.
bool liesInSystemFolder(support::System& sys, const std::string& path) {
  // Both sides are lower-cased, so the prefix test ignores case.
  const std::string lower = codepage::ansiLower(path);
  return lower.rfind(codepage::ansiLower(sys.SystemFolder), 0) == 0 &&
         std::count(path.begin(), path.end(), '\\') <= 3;
}

// Returns line `wanted` (counting from 0) without its CR, or "" past the last line. For
// "\r\nX\r\n", index 1 gives "X".
std::string lineAt(std::string_view text, int wanted) {
  for (int index = 0;; ++index) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (index == wanted) return std::string(line);
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
}

void appendToHeader(app::Form1& form, const char* verdict) {
  // Appends to whatever the caption holds, so repeated calls build up unless the caller resets it.
  form.Label29.Caption = form.Label29.Caption.get() + verdict;
}

}  // namespace

void CheckSystemFileCrc(app::Form1& form, std::string& path) {
  auto& sys = form.sys();
  auto& files = sys.platform().files();
  if (path.empty() || !liesInSystemFolder(sys, path) || !sys.FileExists(path)) return;
  if (!sys.FileExists(sys.AppFolder + kCrcSfc)) {
    Tell(form, kCrcsNotSaved);
    return;
  }
  if (!CsuPresent(form)) return;
  MakeTempFolder(sys);
  // The short path fixes both what Csu.exe prints and the folder length used to place its columns.
  const std::string shortPath = sys.ShortPathOf(path);
  const std::string output = sys.AppFolder + kSumTmp;
  (void)files.deleteFile(output);
  if (!WriteRunBat(sys, "Csu.exe " + shortPath + " > ~sum.tmp")) {
    Tell(form, kUnableToCreateCrc);
    return;
  }
  sys.WaitSeconds(0);
  (void)RunCsu(form, sys.AppFolder + kRunBat, form.ShowToolWindows);
  form.events().processEvents();
  sys.WaitSeconds(1);
  std::string text;
  // An unreadable file means no output at all; an empty one means Csu.exe printed nothing.
  if (files.readFile(output, text) != platform::kErrorSuccess) {
    Tell(form, kUnableToGetCrc);
  } else if (text.empty()) {
    appendToHeader(form, kUnableToCheckCrc);
  } else {
    // The first line Csu.exe prints is empty; the file's line is the second.
    const auto line = ReadCsuLine(lineAt(text, 1), FolderOf(shortPath).size());
    const std::string name = line ? line->name : std::string();
    const std::string stored = sys.ReadIniString(sys.AppFolder + kCrcSfc, "system", name);
    // An unreadable line, an empty name or a stored CRC that differs, including a name missing
    // from CRC.sfc, all count as changed.
    if (!line || name.empty() || stored != line->crc) {
      form.Label29.ForeColor = ui::kRed;
      appendToHeader(form, kCrcChanged);
    } else {
      appendToHeader(form, kCrcOk);
    }
    // The caller gets the printed 8.3 name, e.g. "SHELLE~1.DLL".
    path = name;
  }
  (void)files.deleteFile(sys.AppFolder + kRunBat);
}

}  // namespace corvalis::crc
