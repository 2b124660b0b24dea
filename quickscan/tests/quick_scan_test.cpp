// The Quick Scan on temporary machines: the first scan's file list, the added and deleted files with
// their questions, the versions of the other Windows family, zero-byte and read-only files, the
// window's heights, and "Scan files" before the scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickscan/tests/quick_scan_machine.h"

namespace corvalis::quickscan {
namespace {

using testing::kApp;
using testing::kHeaderLines;
using testing::QuickScanMachine;
using ui::MsgResult;
using Lines = std::vector<std::string>;

// The file list of the last scan, which the scan compares with by count.
const std::string kSystemLog = std::string(kApp) + "\\System.log";

// No System.log and no FileCount: this is a first scan, so the list is written without any
// question.
TEST(QuickScan, FirstScanWritesTheFileListUnaskedAndListsZeroByteAndReadOnlyFiles) {
  QuickScanMachine m;
  m.writeSystemFile("empty.dll", "");
  m.writeSystemFile("hidden.sys", "x", 7);     // read-only, hidden, system: reported
  m.writeSystemFile("archived.dll", "x", 33);  // read-only with archive: not reported
  m.writeSystemFile("desktop.ini", "x", 1);    // never reported
  m.writeSystemFile("notes.txt", "", 1);       // zero bytes and read-only: in both groups
  m.scan();

  // Names are in upper case, sorted, and each ends with CRLF. desktop.ini and notes.txt are not of
  // the listed extensions, so they are left out; the count of 4 matches the four names.
  EXPECT_EQ(m.read(kSystemLog), "ARCHIVED.DLL\r\nEMPTY.DLL\r\nHIDDEN.SYS\r\nKERNEL32.DLL\r\n");
  EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "4");
  EXPECT_EQ(m.results(),
            (Lines{"_  The following files are zero byte files", "", "empty.dll", "notes.txt", "",
                   "_  The following files are Read Only files", "", "hidden.sys", "notes.txt"}));
  EXPECT_EQ(m.form3.Label2.Caption.get(), "Finished Scanning");
  // The results height and position are used only when something was listed.
  EXPECT_EQ(m.form3.Height.get(), kResultsHeight);
  EXPECT_EQ(m.form3.Top.get(), kResultsTop);
  EXPECT_TRUE(m.form3.List1.Visible);
  EXPECT_TRUE(m.form3.Command4.Visible);
  EXPECT_EQ(m.form3.Command5.Caption.get(), "Remove Read Only");
  EXPECT_FALSE(m.form.Visible);
  // No temporary ~256.txt may be left behind in the application folder.
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~256.txt"));
}

TEST(QuickScan, ForeignVersionsAreReportedUnlessInstalledSoOrSkipped) {
  QuickScanMachine m;
  const std::string win98 = testkit::versionedDll({4, 0, 0, 1998});
  m.writeSystemFile("ole.dll", win98);      // recorded with its own version: not reported
  m.writeSystemFile("shell32.dll", win98);  // recorded with this Windows' version: reported
  m.writeSystemFile("vredir.vxd", win98);   // not recorded: reported
  m.writeSystemFile("commdlg.dll", win98);  // never reported
  m.writeSystemFile("skipme.dll", win98);   // on the ByPass list: not read at all
  m.writeSystemFile("other.dll", testkit::versionedDll({4, 0, 0, 950}));
  m.writeOfdata({"OLE.DLL,4.00.1998,01/02/2000", "SHELL32.DLL,5.00.2195.1,01/02/2000",
                 "OTHER.DLL,4.00.0950,01/02/2000"});
  m.machine.writeFile(std::string(kApp) + "\\Readme.txt", "[ByPass]\r\nskipme.dll=1\r\n");
  m.scan();

  // A row is the upper-case name, two tabs, "Version:  " and the version. List1 adds two tabs and
  // the file date, while the changed-files list gets the row without the date.
  const std::string shell = "SHELL32.DLL\t\tVersion:  4.00.1998";
  const std::string vredir = "VREDIR.VXD\t\tVersion:  4.00.1998";
  Lines expected(std::begin(kHeaderLines), std::end(kHeaderLines));
  expected.push_back(shell + "\t\t" + m.fileDate("shell32.dll"));
  expected.push_back(vredir + "\t\t" + m.fileDate("vredir.vxd"));
  EXPECT_EQ(m.results(), expected);
  EXPECT_EQ(m.changedFiles(), (Lines{shell, vredir}));
  // With no zero-byte or read-only files, Command4 stays hidden and Command5 has no caption, so
  // Command5_Click does nothing.
  EXPECT_FALSE(m.form3.Command4.Visible);
  EXPECT_EQ(m.form3.Command5.Caption.get(), "");
}

TEST(QuickScan, ShortNamesArePaddedAndGroupsAreSeparated) {
  QuickScanMachine m;
  // Parts 4.0.0.950 read as "4.00.0950".
  m.writeSystemFile("vmm.vxd", testkit::versionedDll({4, 0, 0, 950}));
  m.writeSystemFile("zero.drv", "");
  m.scan();
  // The seven-character name VMM.VXD is padded with three spaces to ten characters before the
  // tabs.
  const std::string row = "VMM.VXD   \t\tVersion:  4.00.0950";
  Lines expected(std::begin(kHeaderLines), std::end(kHeaderLines));
  // A blank line follows the version group before the zero-byte header, and another follows that
  // header.
  for (const std::string& line :
       {row + "\t\t" + m.fileDate("vmm.vxd"), std::string(),
        std::string("_  The following files are zero byte files"), std::string(), std::string("zero.drv")})
    expected.push_back(line);
  EXPECT_EQ(m.results(), expected);
}

// The older row in the changed-files list must be gone after a scan that found nothing.
TEST(QuickScan, NothingFoundSaysSoAndGoesBackToTheMainWindow) {
  QuickScanMachine m;
  m.form.List5[app::List5Index::kChangedFiles].AddItem("an older row");
  m.dialogs.expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.scan();
  EXPECT_TRUE(m.results().empty());
  EXPECT_TRUE(m.changedFiles().empty());
  EXPECT_TRUE(m.form.Visible);
  EXPECT_FALSE(m.form3.Visible);
  // After nothing is found, Form3 is hidden at its scanning height and the main window is shown
  // again.
  EXPECT_EQ(m.form3.Height.get(), kScanningHeight);
}

// Only the count is compared. One file added and one gone still gives 2 against 2, so no question
// is asked and System.log is not rewritten.
TEST(QuickScan, TheSameNumberOfFilesAsksNothingEvenWhenOneWasSwappedForAnother) {
  QuickScanMachine m;
  m.writeSystemFile("new.dll", "x");
  m.writeFileList({"KERNEL32.DLL", "GONE.DLL"}, "2");
  m.dialogs.expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.scan();
  EXPECT_EQ(m.read(kSystemLog), "KERNEL32.DLL\r\nGONE.DLL\r\n");
}

TEST(QuickScan, AddedFilesAreNamedAndTheListUpdatedWhenWanted) {
  const std::string added =
      "System files have been added to C:\\WINNT\\system32 since your last Scan. Do you want NT Corvalis to "
      "tell you which file(s) have been added?";
  {
    QuickScanMachine m;
    m.writeSystemFile("new.dll", "x");
    m.writeSystemFile("readme.txt", "x");  // not a system file: never in the list
    // One stored name against two files found now raises the added-files question.
    m.writeFileList({"KERNEL32.DLL"}, "1");
    m.dialogs.expectMessage(added, ui::kYesNo, MsgResult::Yes)
        .expectMessage("NEW.DLL has been added to the System folder.", ui::kOkOnly, MsgResult::Ok)
        .expectMessage("Do you want to update this information?", ui::kYesNo, MsgResult::Yes)
        .expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
    m.scan();
    // After Yes to the update, the list gains NEW.DLL; readme.txt is never listed, and the count
    // becomes 2.
    EXPECT_EQ(m.read(kSystemLog), "KERNEL32.DLL\r\nNEW.DLL\r\n");
    EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "2");
  }
  {
    // The stored count is higher than the list: the added files are not of the seven extensions.
    QuickScanMachine m;
    m.writeSystemFile("new.dll", "x");
    // Every file found is already in the list, so the surplus over the stored count of 1 is put
    // down to other extensions. Answering No keeps the count at 1.
    m.writeFileList({"KERNEL32.DLL", "NEW.DLL"}, "1");
    m.dialogs.expectMessage(added, ui::kYesNo, MsgResult::Yes)
        .expectMessage(
            "The added files where not *.exe,*.Dll,*.ocx,*.vxd,*.sys,*.drv,*.enu files. Do you want "
            "to update this information?",
            ui::kYesNo, MsgResult::No)
        .expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
    m.scan();
    EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "1");
  }
}

// The stored count of 7 with no System.log leads to no added or deleted question.
TEST(QuickScan, AMissingFileListWhileACountIsStoredIsToldAndWrittenAnew) {
  QuickScanMachine m;
  m.settings.SaveSetting("Content", "FileCount", "7");
  m.dialogs.expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.scan();
  // Without System.log there is nothing to compare with: the list is written as at the first scan.
  EXPECT_EQ(m.read(kSystemLog), "KERNEL32.DLL\r\n");
  EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "1");
}

const std::string kDeleted =
    "System files have been deleted from C:\\WINNT\\system32 since your last Scan. Do you want NT Corvalis "
    "to "
    "tell you which file(s) have been deleted?";
std::string deletedQuestion(const std::string& name) {
  return name + " has been deleted from the System folder. Do you want to replace this file?";
}
const std::string kStopChecking = "Are you sure you want NT Corvalisto stop checking for deleted files?";

// No on A.DLL moves on. Cancel on B.DLL asks whether to stop; No asks about B.DLL again, and
// Cancel then Yes ends the check before C.DLL is asked.
TEST(QuickScan, CancelThenNoAsksAgainAndCancelThenYesStopsTheDeletedFileCheck) {
  QuickScanMachine m;
  m.writeFileList({"A.DLL", "KERNEL32.DLL", "B.DLL", "C.DLL"}, "4");
  m.dialogs.expectMessage(kDeleted, ui::kYesNo, MsgResult::Yes)
      .expectMessage(deletedQuestion("A.DLL"), ui::kYesNoCancel, MsgResult::No)
      .expectMessage(deletedQuestion("B.DLL"), ui::kYesNoCancel, MsgResult::Cancel)
      .expectMessage(kStopChecking, ui::kYesNo, MsgResult::No)
      .expectMessage(deletedQuestion("B.DLL"), ui::kYesNoCancel, MsgResult::Cancel)
      .expectMessage(kStopChecking, ui::kYesNo, MsgResult::Yes)
      .expectMessage("Do you want to update this information?", ui::kYesNo, MsgResult::No)
      .expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.scan();
  // Declining the update keeps the old list, so the same files come up at the next scan.
  EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "4");
  // The bar's maximum was the listing's one file; the list's four lines grew it by 2 at a time.
  EXPECT_EQ(m.form3.ProgressBar1.Max.get(), 1);
}

// Yes on a deleted file tries the restore; declining the installation copy leaves it missing.
TEST(QuickScan, YesOnADeletedFileRestoresItAndTheListCanBeUpdated) {
  QuickScanMachine m;
  m.writeFileList({"KERNEL32.DLL", "GONE.DLL"}, "2");
  // No last-save cabinet: the restore offers the installation files, which are declined here.
  m.dialogs.expectMessage(kDeleted, ui::kYesNo, MsgResult::Yes)
      .expectMessage(deletedQuestion("GONE.DLL"), ui::kYesNoCancel, MsgResult::Yes)
      .expectMessage("Replace C:\\WINNT\\SYSTEM32\\GONE.DLL with the original Windows file?", ui::kYesNo,
                     MsgResult::No)
      .expectMessage("Do you want to update this information?", ui::kYesNo, MsgResult::Yes)
      .expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.scan();
  // The updated list drops GONE.DLL, since it was not restored.
  EXPECT_EQ(m.read(kSystemLog), "KERNEL32.DLL\r\n");
}

// A position past the maximum raises it by 2: 4 against 3 gives 5, and the value is then set to 4.
TEST(QuickScan, ProgressMaximumGrowsByTwoPastTheEnd) {
  QuickScanMachine m;
  m.form3.ProgressBar1.Max = 3;
  for (int position : {1, 2, 3}) m.form3.Progress(position);
  EXPECT_EQ(m.form3.ProgressBar1.Max.get(), 3);
  m.form3.Progress(4);
  EXPECT_EQ(m.form3.ProgressBar1.Max.get(), 5);
  EXPECT_EQ(m.form3.ProgressBar1.Value.get(), 4);
}

TEST(ScanFiles, WithoutTheInstallationRecordSendsTheUserToCheckSystemFiles) {
  QuickScanMachine m;
  (void)m.machine.platform().files().deleteFile(std::string(kApp) + "\\Ofdata.sfc");
  m.form.HelpMissingCab = true;
  m.dialogs.expectMessage(
      "Before NT Corvalis can scan your System files you will need to click on Check System Files so that NT "
      "Corvalis can create a database of information about your Windows installation files.",
      ui::kOkOnly, MsgResult::Ok);
  // The click reaches QuickScanTab::ScanFiles_Click through the handler hooked in its constructor.
  m.form.Label4_Click(app::Label4Index::kScanFiles);
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabVersionChecker);
  EXPECT_FALSE(m.form.HelpMissingCab);
  // The missing record stops the click before Form3 is ever loaded, and the main window stays
  // visible.
  EXPECT_FALSE(m.form3.Loaded());
  EXPECT_TRUE(m.form.Visible);
}

TEST(ScanFiles, TellsOfAChangedExplorerAndWinsockThenScans) {
  QuickScanMachine m;
  m.machine.writeFile("C:\\WINNT\\Explorer.exe", testkit::versionedDll({5, 0, 2195, 2}));
  m.writeSystemFile("Winsock.dll", testkit::versionedDll({3, 10, 0, 103}));
  m.settings.SaveSetting("Files", "Explorer", "5.00.2195.1");
  // WinSock is stored for the first time: nothing to tell.
  m.dialogs
      .expectMessage(
          "The file C:\\WINNT\\Explorer.exe has been changed from version 5.00.2195.1 to version "
          "5.00.2195.2",
          ui::kOkOnly, MsgResult::Ok)
      .expectMessage(testing::kNothingFound, ui::kOkOnly, MsgResult::Ok);
  m.form.Label4_Click(app::Label4Index::kScanFiles);
  EXPECT_EQ(m.settings.GetSetting("Files", "Explorer"), "5.00.2195.2");
  // WinSock is saved on its first check with no message, as "3.10.0103": the build is written with
  // four digits, as in 4.00.0950.
  EXPECT_EQ(m.settings.GetSetting("Files", "WinSock"), "3.10.0103");
  EXPECT_TRUE(m.form3.Loaded());
  EXPECT_EQ(m.form3.Label2.Caption.get(), "Finished Scanning");
}

}  // namespace
}  // namespace corvalis::quickscan
