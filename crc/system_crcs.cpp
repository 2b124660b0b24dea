/*
 * Runs "Check System Files". Click first requires Csu.exe, then picks save or verify mode,
 * disables both commands and plays the load clip if one exists. It then runs Csu.exe over the
 * system folder into Schsum.tmp, reads its fixed columns and writes them to CRC.dat. An empty
 * result stops with "Unable to get CRC". Otherwise save replaces CRC.sfc with a new [System]
 * section, and verify looks every printed name up in CRC.sfc and lists the mismatches. After the
 * run starts, each path ends in finish, which re-enables the commands, stops the clip, restores
 * the cursor and deletes Schsum.tmp.
 */
#include "crc/system_crcs.h"

#include <unordered_map>

#include "app/select_tab.h"
#include "codepage/codepage.h"
#include "crc/crc_run.h"
#include "platform/ini_document.h"

namespace corvalis::crc {
namespace {

constexpr const char* kSection = "System";
// Label1(0)..(5) over List5(0) for the changed CRCs.
constexpr const char* kHeaders[6] = {"File", "Current CRC", "Last CRC", "", "", ""};
constexpr const char* kSfcBeside = "\\CRC.sfc.new";

}  // namespace

// Names shorter than 8 characters are padded, so "A.DLL" gives "A.DLL   \t<current>\t\t<stored>",
// while "KERNEL32.DLL" is used as is. The stored CRC always follows two tabs.
std::string ChangedCrcRow(const std::string& name, const std::string& current, const std::string& stored) {
  // Short names get three blanks so that the CRC column starts past the list's first tab stop.
  const std::string shown = name.size() < 8 ? name + "   " : name;
  return shown + "\t" + current + "\t\t" + stored;
}

// sys_ is taken from the form once, so the Form1 must outlive this object.
SystemCrcs::SystemCrcs(app::Form1& form) : form_(form), sys_(form.sys()) {}

void SystemCrcs::Click() {
  if (!CsuPresent(form_)) return;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // chooseMode runs before the commands are disabled and also sets the status caption for the
  // chosen mode.
  const Mode mode = chooseMode();
  setCommandsEnabled(false);
  startClip();
  MakeTempFolder(sys_);
  // Lets pending form events run before Csu.exe takes over.
  form_.events().processEvents();
  const std::vector<CsuLine> crcs = runOverSystemFolder();
  // An empty list covers a run that did not start, an unreadable Schsum.tmp and output with no
  // lines. Neither mode touches CRC.sfc then. finish comes before Tell, so the commands and cursor
  // are restored before the message box appears.
  if (crcs.empty()) {
    form_.Label9.Caption = kUnableToGetCrc;
    finish();
    Tell(form_, kUnableToGetCrc);
    return;
  }
  if (mode == Mode::Save)
    save(crcs);
  else
    verify(crcs);
}

// Save when Check3 is ticked or CRC.sfc is absent. When only the missing file forces saving, the
// box is ticked and Check3_Click fired, so the form shows save mode; save later unticks the box
// again.
SystemCrcs::Mode SystemCrcs::chooseMode() {
  const bool saved = sys_.FileExists(sys_.AppFolder + kCrcSfc);
  if (form_.Check3.Value == 1 || !saved) {
    form_.Label9.Caption = kCreatingCrcs;
    if (form_.Check3.Value != 1) {
      form_.Check3.Value = 1;
      form_.Check3_Click();
    }
    return Mode::Save;
  }
  form_.Label9.Caption = kVerifyingCrcs;
  return Mode::Verify;
}

void SystemCrcs::setCommandsEnabled(bool enabled) {
  form_.Label8[app::Label8Index::kCheckSystemFiles].Enabled = enabled;
  form_.Label8[app::Label8Index::kCheckAFile].Enabled = enabled;
}

// stopClip keys on Player1.Visible, so it does nothing when no clip file existed and nothing was
// started.
void SystemCrcs::startClip() {
  const std::string clip = sys_.AppFolder + kLoadClip;
  if (!sys_.FileExists(clip)) return;
  form_.Player1.Visible = true;
  form_.Player1.Open(clip);
  form_.Player1.Play();
}

void SystemCrcs::stopClip() {
  if (!form_.Player1.Visible) return;
  form_.Player1.Stop();
  form_.Player1.Visible = false;
}

// Csu.exe prints each line with the folder it was given, so the system folder's length places the
// columns. For "C:\WINNT\system32" (17 characters) the name starts at 18 and the CRC at 33.
std::vector<CsuLine> SystemCrcs::runOverSystemFolder() {
  auto& files = sys_.platform().files();
  const std::string schsum = sys_.WindowsFolder + kSchsumTmp;
  // A list left by an earlier run must not pass for this run's.
  (void)files.deleteFile(schsum);
  const platform::WinError started =
      RunCsu(form_, "Csu.exe " + sys_.SystemFolder + "\\*.* > " + schsum, platform::kSwHide);
  (void)files.deleteFile(sys_.AppFolder + kRunBat);
  std::string output;
  std::vector<CsuLine> crcs;
  // Both the start and the read must succeed; otherwise crcs stays empty.
  if (started == platform::kErrorSuccess && files.readFile(schsum, output) == platform::kErrorSuccess)
    crcs = ReadCsuOutput(output, sys_.SystemFolder.size());
  // An empty list still rewrites CRC.dat, as an empty file.
  writeCrcDat(crcs);
  return crcs;
}

void SystemCrcs::writeCrcDat(const std::vector<CsuLine>& crcs) {
  std::string text;
  // One "NAME,CRC" line per file, e.g. "A.DLL,00AB0C".
  for (const CsuLine& line : crcs) text += line.name + "," + line.crc + "\r\n";
  auto& files = sys_.platform().files();
  const std::string dat = sys_.AppFolder + kCrcDat;
  (void)files.deleteFile(dat);
  (void)files.writeFile(dat, text);
}

void SystemCrcs::save(const std::vector<CsuLine>& crcs) {
  // The whole section is written beside the old file and moved over it in one step: a failure keeps
  // the CRCs saved before.
  std::string text = std::string("[") + kSection + "]\r\n";
  // Keys are the printed 8.3 names, e.g. "LONGNA~1.DLL=00AB0C".
  for (const CsuLine& line : crcs) text += line.name + "=" + line.crc + "\r\n";
  auto& files = sys_.platform().files();
  const std::string beside = sys_.AppFolder + kSfcBeside;
  // The move is tried only after a successful write.
  const bool saved = files.writeFile(beside, text) == platform::kErrorSuccess &&
                     files.moveFile(beside, sys_.AppFolder + kCrcSfc, true) == platform::kErrorSuccess;
  if (!saved) {
    (void)files.deleteFile(beside);
    form_.Label9.Caption = kUnableToCreateCrc;
    finish();
    Tell(form_, kUnableToCreateCrc);
    return;
  }
  form_.Label9.Caption = kFinishedSaving;
  (void)files.deleteFile(sys_.AppFolder + kCrcDat);
  form_.Check3.Caption = kUpdateCrcsCaption;
  // Unticking and firing Check3_Click makes the next click verify and brings back the command's
  // "Check System Files" caption.
  form_.Check3.Value = 0;
  form_.Check3_Click();
  finish();
}

namespace {

// The saved CRCs by upper-case name, the first of a name winning as the profile functions read it;
// one look-up per file instead of a walk through the whole section.
std::unordered_map<std::string, std::string> savedCrcs(const std::string& text) {
  std::unordered_map<std::string, std::string> saved;
  // emplace does not overwrite, so a repeated key keeps its first value.
  for (const auto& entry : platform::IniDocument::parse(text).entries(kSection)) {
    std::string value = entry.value;
    // A quoted value such as "\"00AB0C\"" becomes "00AB0C"; a lone quote is kept as is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Keys are upper-cased here and in verify, so names match regardless of case.
    saved.emplace(codepage::ansiUpper(entry.key), value);
  }
  return saved;
}

}  // namespace

void SystemCrcs::verify(const std::vector<CsuLine>& crcs) {
  // Commands come back on before the list is built; finish sets them again.
  setCommandsEnabled(true);
  ui::ListBox& list = form_.List5[app::List5Index::kChangedFiles];
  list.Clear();
  std::string text;
  (void)sys_.platform().files().readFile(sys_.AppFolder + kCrcSfc, text);
  const auto saved = savedCrcs(text);
  for (const CsuLine& line : crcs) {
    // Files added since the save have no stored CRC and are not reported.
    const auto stored = saved.find(codepage::ansiUpper(line.name));
    // Names are matched without case, but the CRC is compared as exact text. An empty stored value
    // is never reported.
    if (stored != saved.end() && !stored->second.empty() && stored->second != line.crc)
      list.AddItem(ChangedCrcRow(line.name, line.crc, stored->second));
  }
  if (list.ListCount() > 0)
    showChangedFiles();
  else
    form_.Label9.Caption = kAllCrcsMatch;
  finish();
}

void SystemCrcs::showChangedFiles() {
  // kHeaders is indexed by the Label1 index itself, matching Label1(0)..(5).
  for (int i = app::Label1Index::kColumn1; i <= app::Label1Index::kColumn6; ++i)
    form_.Label1[i].Caption = kHeaders[i];
  form_.Label9.Caption = kCrcsNotMatching;
  form_.Label2.Caption = kFileCrcsChanged;
  // The "not matching" status stays up for two seconds before the tab switches to the Version
  // Checker.
  sys_.WaitSeconds(2);
  app::SelectTab(form_, app::kTabVersionChecker);
  form_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
}

void SystemCrcs::finish() {
  setCommandsEnabled(true);
  stopClip();
  form_.MousePointerShape = ui::MousePointer::Default;
  (void)sys_.platform().files().deleteFile(sys_.WindowsFolder + kSchsumTmp);
}

}  // namespace corvalis::crc
