// The CRC tab on temporary machines with the real Csu.exe: saving and verifying the system folder's
// CRCs, the box that chooses between them, and Check A File with FileCrc.log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/select_tab.h"
#include "crc/system_crcs.h"
#include "crc/tests/crc_machine.h"

namespace corvalis::crc {
namespace {

using testing::CrcMachine;
using testing::kApp;
using testing::kTemp;
using ui::MsgResult;

// The message expected whenever Csu.exe is absent from the program's folder.
const std::string kCsuMissing = std::string("The file ") + kApp + "\\Csu.exe is missing.";

// Covers a short name, a full 12-character 8.3 name, a long name that Csu.exe prints in 8.3 form,
// and a DLL large enough to need several reads.
struct SystemFolderMachine : CrcMachine {
  SystemFolderMachine() {
    writeSystemFile("A.DLL", "first library");
    writeSystemFile("KERNEL32.DLL", "kernel");
    writeSystemFile("Long Name Library.dll", "a long name");
    writeLargeSystemDll("BIG.DLL");
  }
};

TEST(SystemCrcs, SaveThenVerifyUnchangedMatchesAndKeepsCrcDat) {
  SystemFolderMachine m;
  // A ticked box forces save mode.
  m.setCheck3(1);
  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.status(), "Finished saving CRCs");
  // The save unticks the box and restores both captions.
  EXPECT_EQ(m.form.Check3.Value.get(), 0);
  EXPECT_EQ(m.form.Check3.Caption.get(), "Update CRCs for System Files");
  EXPECT_EQ(m.form.Label8[app::Label8Index::kCheckSystemFiles].Caption.get(), "Check System Files");
  EXPECT_TRUE(m.form.Label8[app::Label8Index::kCheckSystemFiles].Enabled);
  EXPECT_TRUE(m.form.Label8[app::Label8Index::kCheckAFile].Enabled);
  // A save removes CRC.dat and finish removes Schsum.tmp. The "Ran" setting is never written.
  EXPECT_FALSE(m.exists(m.app("CRC.dat")));
  EXPECT_FALSE(m.exists(std::string(kTemp) + "\\Schsum.tmp"));
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
  // One key per file under the 8.3 name Csu.exe printed, six hexadecimal digits each.
  for (const char* name : {"A.DLL", "KERNEL32.DLL", "LONGNA~1.DLL", "BIG.DLL"}) {
    SCOPED_TRACE(name);
    const std::string crc = m.savedCrc(name);
    ASSERT_EQ(crc.size(), 6u);
    EXPECT_EQ(crc.find_first_not_of("0123456789ABCDEF"), std::string::npos) << crc;
  }
  // Different contents must give different CRCs.
  EXPECT_NE(m.savedCrc("A.DLL"), m.savedCrc("KERNEL32.DLL"));

  // The CRC tab is selected first so a clean verify can be shown to leave it there.
  app::SelectTab(m.form, app::kTabCrc);
  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.status(), "Finished, all CRCs match");
  EXPECT_TRUE(m.rows().empty());
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabCrc);
  // CRC.dat stays after a verify.
  EXPECT_TRUE(m.exists(m.app("CRC.dat")));
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(SystemCrcs, AChangedFileIsListedOnTheVersionCheckerTabAndAnAddedOneIsNot) {
  SystemFolderMachine m;
  m.click(app::Label8Index::kCheckSystemFiles);  // no CRC.sfc yet: saves, whatever the box says
  ASSERT_EQ(m.status(), "Finished saving CRCs");
  const std::string before = m.savedCrc("A.DLL");
  const std::string bigBefore = m.savedCrc("BIG.DLL");
  // One letter's case changed: same size, another CRC.
  m.writeSystemFile("A.DLL", "First library");
  // BIG.DLL is rewritten, then one byte is changed 2 MiB in, well past the start of the file.
  m.writeLargeSystemDll("BIG.DLL");
  {
    std::fstream big(m.machine.host(m.system("BIG.DLL")), std::ios::in | std::ios::out | std::ios::binary);
    big.seekp(2 * 1024 * 1024);
    big.put('x');
  }
  // NEW.DLL has no saved CRC, so only two rows are expected.
  m.writeSystemFile("NEW.DLL", "added since");

  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.status(), "Finished, CRCs not matching");
  const auto rows = m.rows();
  ASSERT_EQ(rows.size(), 2u);
  // Rows follow Csu.exe's output order. The 7-character "BIG.DLL" is padded like "A.DLL".
  EXPECT_EQ(rows[0].rfind("A.DLL   \t", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find("\t\t" + before), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1].rfind("BIG.DLL   \t", 0), 0u) << rows[1];
  EXPECT_NE(rows[1].find("\t\t" + bigBefore), std::string::npos);
  EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn1].Caption.get(), "File");
  EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn2].Caption.get(), "Current CRC");
  EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn3].Caption.get(), "Last CRC");
  // The unused header columns are blank.
  EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn5].Caption.get(), "");
  EXPECT_EQ(m.form.Label2.Caption.get(), "File CRCs changed");
  // Changed files move the form to the Version Checker tab with "Restore a File" enabled.
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabVersionChecker);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
}

TEST(SystemCrcs, TheTickedBoxRebuildsTheSavedCrcs) {
  SystemFolderMachine m;
  m.click(app::Label8Index::kCheckSystemFiles);
  m.writeSystemFile("A.DLL", "changed");
  // Ticking the box alone switches the command's caption to "Update System Files".
  m.setCheck3(1);
  EXPECT_EQ(m.form.Label8[app::Label8Index::kCheckSystemFiles].Caption.get(), "Update System Files");
  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.status(), "Finished saving CRCs");
  EXPECT_EQ(m.form.Check3.Value.get(), 0);
  EXPECT_EQ(m.form.Label8[app::Label8Index::kCheckSystemFiles].Caption.get(), "Check System Files");
  // After the rebuild, the changed A.DLL matches its new saved CRC.
  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.status(), "Finished, all CRCs match");
}

TEST(SystemCrcs, WithoutCsuNothingIsTouched) {
  SystemFolderMachine m;
  std::filesystem::remove(m.machine.host(m.app("Csu.exe")));
  // Known contents let the test prove CRC.sfc stays byte for byte the same.
  m.machine.writeFile(m.app("CRC.sfc"), "[System]\r\nA.DLL=123456\r\n");
  m.setCheck3(1);
  m.dialogs.expectMessage(kCsuMissing, ui::kOkOnly, MsgResult::Ok);
  m.click(app::Label8Index::kCheckSystemFiles);
  EXPECT_EQ(m.read(m.app("CRC.sfc")), "[System]\r\nA.DLL=123456\r\n");
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(SystemCrcs, ARunThatWritesNoOutputKeepsTheSavedCrcsAndSaysSo) {
  SystemFolderMachine m;
  m.click(app::Label8Index::kCheckSystemFiles);
  const std::string saved = m.read(m.app("CRC.sfc"));
  // Csu.exe cannot write its list where a folder of that name stands.
  std::filesystem::create_directories(m.machine.host(std::string(kTemp) + "\\Schsum.tmp"));
  // Box 1 takes the save path and box 0 the verify path; both must fail the same way.
  for (int box : {1, 0}) {
    SCOPED_TRACE(box);
    m.setCheck3(box);
    m.dialogs.expectMessage("Unable to get CRC", ui::kOkOnly, MsgResult::Ok);
    m.click(app::Label8Index::kCheckSystemFiles);
    EXPECT_EQ(m.status(), "Unable to get CRC");
    EXPECT_EQ(m.read(m.app("CRC.sfc")), saved);
    EXPECT_TRUE(m.form.Label8[app::Label8Index::kCheckSystemFiles].Enabled);
    EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
  }
}

// ---- Check A File ------------------------------------------------------------------------------

struct OneFileMachine : CrcMachine {
  // The space and long name make the FileCrc.log key the 8.3 name "REPORT~1.DOC".
  const std::string file = "C:\\Data\\Report File.doc";
  OneFileMachine() { machine.writeFile(file, "the report"); }
  // Check A File on the file the dialog gives, with the message expected after it.
  void checkChosen(const std::string& path, const std::string& message, int style = ui::kOkOnly,
                   MsgResult answer = MsgResult::Ok) {
    // Dialog answers are queued before the click that asks for them.
    dialogs.expectOpenFile(path);
    dialogs.expectMessage(message, style, answer);
    click(app::Label8Index::kCheckAFile);
  }
};

TEST(CheckAFile, SavedOnceThenUnchangedThenChangedWithTheChoiceToUpdate) {
  OneFileMachine m;
  m.checkChosen(m.file, m.file + " CRC has been saved.");
  EXPECT_EQ(m.status(), "Report File.doc CRC saved");
  const std::string first = m.sys.ReadIniString(m.app("FileCrc.log"), "FileList", "REPORT~1.DOC");
  EXPECT_EQ(first.size(), 6u);
  // No copy is left in Temp, the run's files are gone and the chosen file is untouched.
  EXPECT_FALSE(m.exists(std::string(kTemp) + "\\Report File.doc"));
  EXPECT_FALSE(m.exists(std::string(kTemp) + "\\Schsum.tmp"));
  EXPECT_FALSE(m.exists(m.app("Run.bat")));
  EXPECT_TRUE(m.exists(m.file));

  m.checkChosen(m.file, m.file + " CRC has not changed.");
  EXPECT_EQ(m.status(), "Report File.doc CRC has not changed!");

  m.machine.writeFile(m.file, "the Report");
  // The question must match exactly, including its two "\r".
  const std::string question = m.file + " CRC has change.\r\rDo you want to update the this information?";
  // Answering No keeps the first CRC in FileCrc.log.
  m.checkChosen(m.file, question, ui::kYesNo | ui::kExclamation, MsgResult::No);
  EXPECT_EQ(m.status(), "Report File.doc CRC not updated. File CRC has changed!");
  EXPECT_EQ(m.sys.ReadIniString(m.app("FileCrc.log"), "FileList", "REPORT~1.DOC"), first);

  m.checkChosen(m.file, question, ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  EXPECT_EQ(m.status(), "Report File.doc CRC updated");
  EXPECT_NE(m.sys.ReadIniString(m.app("FileCrc.log"), "FileList", "REPORT~1.DOC"), first);
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
}

TEST(CheckAFile, CancelOrMissingToolDoNothing) {
  OneFileMachine m;
  // A cancelled dialog does nothing, not even a status.
  m.dialogs.expectOpenFile(std::nullopt);
  m.click(app::Label8Index::kCheckAFile);
  EXPECT_EQ(m.status(), "");
  // With Csu.exe missing, only the message appears and FileCrc.log is never created.
  std::filesystem::remove(m.machine.host(m.app("Csu.exe")));
  m.dialogs.expectMessage(kCsuMissing, ui::kOkOnly, MsgResult::Ok);
  m.click(app::Label8Index::kCheckAFile);
  EXPECT_FALSE(m.exists(m.app("FileCrc.log")));
}

TEST(CheckAFile, AFileInTheTempFolderIsCheckedWhereItLiesAndKept) {
  OneFileMachine m;
  const std::string inTemp = std::string(kTemp) + "\\KEEP.DLL";
  // A file already in Temp is checked in place, and its contents must survive.
  m.machine.writeFile(inTemp, "kept");
  m.checkChosen(inTemp, inTemp + " CRC has been saved.");
  EXPECT_EQ(m.read(inTemp), "kept");
}

TEST(CheckAFile, ACopyThatCannotBeMadeIsUnableToCreateCrc) {
  OneFileMachine m;
  // A read-only file of the same name in the Temp folder cannot be written over.
  const std::string blocker = std::string(kTemp) + "\\Report File.doc";
  m.machine.writeFile(blocker, "old");
  // The attribute must be set, or the test would not prove anything.
  ASSERT_EQ(m.machine.platform().files().setAttributes(blocker, platform::kAttrReadOnly), 0u);
  m.checkChosen(m.file, "Unable to create CRC.");
  EXPECT_FALSE(m.exists(m.app("FileCrc.log")));
  // The blocker keeps its contents and no CRC is logged.
  EXPECT_EQ(m.read(blocker), "old");
}

}  // namespace
}  // namespace corvalis::crc
