// The two comparisons of "Check System Files" on temporary machines: rows, counters and summaries,
// the Check2 option, the report on the desktop, and Abort Search while a comparison runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/check_system_files.h"
#include "database/tests/check_machine.h"

namespace corvalis::database {
namespace {

using testing::CheckMachine;
using testing::kApp;
using testing::noonOf;
using ui::MsgResult;

// Rows are compared sorted, so the expectations do not hang on the order in which the comparison
// lists files.
std::vector<std::string> sorted(std::vector<std::string> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Files written with kInstalled match the d0 dates of the database records; kChanged marks a file
// as changed since.
const platform::FileTime kInstalled = noonOf(1999, 12, 7);
const platform::FileTime kChanged = noonOf(2001, 3, 4);
// Save These Files, Remove From List and Restore a File enabled again after a comparison that lists
// files; Abort Search not.
const std::vector<bool> kCommandsAfterListing = {true, true, true, false};

// Ofdata.sfc and a system folder with one file for each way a file can differ from it.
struct OriginalMachine : CheckMachine {
  std::string d0 = dateText(kInstalled);
  std::string d1 = dateText(kChanged);

  OriginalMachine() {
    writeDatabase(kOfdataSfc, {{"KERNEL32.DLL", "5.00.2195.4", d0},
                               {"SAME.DLL", "1.00.01.1", d0},
                               {"DATED.DLL", "1.00.01.1", d0},
                               {"GONE.DLL", "1.00.01.1", d0},
                               {"PLAIN.DRV", "", d0},
                               {"VMM32.VXD", "4.00.01.0950", d0}});
    // A lower version than the record: listed with Needs Updating and counted as one file to
    // restore.
    writeSystemFile("KERNEL32.DLL", {5, 0, 2195, 1}, kChanged);
    // A lower-case name with the record's version and date matches SAME.DLL and is not listed;
    // GONE.DLL has a record but no file and is in no expected row.
    writeSystemFile("same.dll", {1, 0, 1, 1}, kInstalled);
    // Same version with a new date: listed as Date Changed unless Check2 is 1.
    writeSystemFile("DATED.DLL", {1, 0, 1, 1}, kChanged);
    // No version on either side, so both version columns read Unknown.
    writeUnversionedSystemFile("PLAIN.DRV", kChanged);
    // A higher version of VMM32.VXD, which the original comparison does not list.
    writeSystemFile("vmm32.vxd", {4, 0, 1, 951}, kChanged);
    // ADDED.DLL and new.exe have no record and are listed as added.
    writeSystemFile("ADDED.DLL", {2, 0, 1, 1}, kChanged);
    writeSystemFile("new.exe", {1, 0, 1, 1}, kChanged);
    // These two have no record yet are in no expected row: VERYLONGNAME.DLL has a name longer than
    // twelve characters, and README.TXT is not listed either.
    writeSystemFile("VERYLONGNAME.DLL", {1, 0, 1, 1}, kChanged);
    writeSystemFile("README.TXT", {1, 0, 1, 1}, kChanged);
  }
  // Expected rows in the tab-and-blank layout of JudgeAgainstOriginal and OriginalAddedRow, built
  // from the machine's own date texts.
  std::string kernelRow() const {
    return "KERNEL32.DLL\t5.00.2195.1  \t" + d1 + "     \t5.00.2195.4   \t" + d0 + "\t  Needs Updating";
  }
  std::string datedRow() const {
    return "DATED.DLL\t1.00.01.1    \t" + d1 + "     \t1.00.01.1     \t" + d0 + "\t  Date Changed";
  }
  std::string plainRow() const {
    return "PLAIN.DRV\tUnknown      \t" + d1 + "     \tUnknown       \t" + d0 + "\t";
  }
  std::string addedRow() const { return "ADDED.DLL\t2.00.01.1     \t" + d1 + "     \tAdded"; }
  // NEW.EXE has seven characters and takes three blanks after the name and after the version,
  // where the nine-character ADDED.DLL takes none and five.
  std::string newRow() const { return "NEW.EXE   \t1.00.01.1   \t" + d1 + "     \tAdded"; }
};

struct DateOptionCase {
  int check2;
  bool datedListed;
  const char* summary;
};

TEST(CheckAgainstOriginal, ListsReplacedAndAddedFilesWithTheirCountsAsCheck2Says) {
  const DateOptionCase cases[] = {
      {0, true,
       "3 files have been replaced. 2 files have been added since you first installed Windows.1 files need "
       "to "
       "be restored."},
      {1, false,
       "2 files have been replaced. 2 files have been added since you first installed Windows.1 files need "
       "to "
       "be restored."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check2);
    OriginalMachine m;
    // Check2 set to 1 hides the DATED.DLL row and drops the replaced count from 3 to 2; the
    // restore figure stays 1, from KERNEL32.DLL alone.
    m.form.Check2.Value = c.check2;
    // Set beforehand, so that the check clearing it can be seen below.
    m.form.SaveFiles = true;
    // No Lodata.cab exists, so the click compares against the original files without asking; the
    // only question is whether to save the report.
    m.dialogs.expectMessage(testing::kSaveReport, ui::kYesNo, MsgResult::No);
    m.click(app::Label10Index::kCheckSystemFiles);

    std::vector<std::string> expected = {m.kernelRow(), m.plainRow(), m.addedRow(), m.newRow()};
    if (c.datedListed) expected.push_back(m.datedRow());
    EXPECT_EQ(sorted(m.rows()), sorted(expected));
    EXPECT_EQ(m.status(), c.summary);
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn1].Caption.get(), "File");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn2].Caption.get(), "Current Version");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn3].Caption.get(), "Current Date");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn4].Caption.get(), "Original Version");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn5].Caption.get(), "Original Date");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn6].Caption.get(), "");
    EXPECT_FALSE(m.form.SaveFiles);
    EXPECT_EQ(m.enabled({1, 2, 4, 6}), kCommandsAfterListing);
    // The pointer is back to the default shape when the click ends.
    EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  }
}

TEST(CheckAgainstOriginal, ReportGoesToTheDesktopOneRowALine) {
  OriginalMachine m;
  const std::string desktop = m.sys.ShellFolderPath("desktop");
  // An older report on the desktop is overwritten, not appended to.
  m.machine.writeFile(desktop + "\\File Report.txt", "an older report that is replaced");
  m.dialogs.expectMessage(testing::kSaveReport, ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage(testing::kReportSaved, ui::kOkOnly, MsgResult::Ok);
  m.click(app::Label10Index::kCheckSystemFiles);

  std::string expected;
  // The expected file is each listed row followed by CR LF, in the list's order.
  for (const auto& row : m.rows()) expected += row + "\r\n";
  // Five rows: KERNEL32.DLL, DATED.DLL, PLAIN.DRV, ADDED.DLL and NEW.EXE.
  EXPECT_EQ(m.rows().size(), 5u);
  EXPECT_EQ(m.read(desktop + "\\File Report.txt"), expected);
}

TEST(CheckAgainstOriginal, NothingChangedListsNothingAndAsksNoMore) {
  CheckMachine m;
  const std::string d0 = m.dateText(kInstalled);
  m.writeDatabase(kOfdataSfc, {{"SAME.DLL", "1.00.01.1", d0}});
  m.writeSystemFile("SAME.DLL", {1, 0, 1, 1}, kInstalled);
  // The one file matches its record, so no row is listed and no question follows, not even about
  // saving a report.
  m.click(app::Label10Index::kCheckSystemFiles);
  EXPECT_TRUE(m.rows().empty());
  EXPECT_EQ(m.status(),
            "0 files have been replaced. 0 files have been added since you first installed Windows.");
  // An empty list ends the click before the buttons are set again: Save and Remove stay enabled.
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kSaveTheseFiles].Enabled);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRemoveFromList].Enabled);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
}

// ---- Against the last save -----------------------------------------------------------------------

struct LastSaveMachine : OriginalMachine {
  LastSaveMachine() {
    // A Lodata.cab now exists, so the click first asks whether to compare against the saved files.
    writeCabinet();
    writeSystemFile("ab.dll", {1, 0, 1, 2}, kChanged);
    // A VMM32.VXD record does not hide the added files that come after it.
    writeDatabase(kLodataSfc, {{"VMM32.VXD", "4.00.01.0950", d0},
                               {"Kernel32.dll", "5.00.2195.4", d0},
                               {"DATED.DLL", "1.00.01.1", d0},
                               {"PLAIN.DRV", "", d0},
                               {"ab.dll", "1.00.01.1", d0},
                               {"same.dll", "1.00.01.1", d0},
                               {"VERYLONGNAME.DLL", "0.00.0.1", d0}});
  }
  // Only version changes are listed: DATED.DLL, PLAIN.DRV and same.dll are not, nor
  // VERYLONGNAME.DLL, whose name is too long despite a changed version; VMM32.VXD is listed,
  // unlike against the original files.
  std::vector<std::string> replacedRows() const {
    return {"VMM32.VXD\t4.00.01.0951   \t" + d1 + "     \t4.00.01.0950   \t" + d0 + "\t",
            "KERNEL32.DLL\t5.00.2195.1   \t" + d1 + "     \t5.00.2195.4   \t" + d0 + "\t  Needs Updating",
            "AB.DLL  \t1.00.01.2   \t" + d1 + "     \t1.00.01.1   \t" + d0 + "\t"};
  }
  // ADDED.DLL and NEW.EXE have no Lodata.sfc record; README.TXT has none either but is not listed.
  std::vector<std::string> addedRows() const {
    return {"ADDED.DLL\t2.00.01.1   \t" + d1 + "\t\t\t\t\t\tAdded",
            "NEW.EXE  \t1.00.01.1   \t" + d1 + "\t\t\t\t\t\tAdded"};
  }
};

TEST(CheckAgainstLastSave, ListsVersionChangesAndOnRequestTheAddedFiles) {
  for (const bool includeAdded : {true, false}) {
    SCOPED_TRACE(includeAdded);
    LastSaveMachine m;
    m.dialogs.expectMessage(testing::kCompareSaved, ui::kYesNo, MsgResult::Yes);
    m.dialogs.expectMessage(testing::kIncludeAdded, ui::kYesNo,
                            includeAdded ? MsgResult::Yes : MsgResult::No);
    m.dialogs.expectMessage(testing::kSaveReport, ui::kYesNo, MsgResult::No);
    m.click(app::Label10Index::kCheckSystemFiles);

    std::vector<std::string> expected = m.replacedRows();
    if (includeAdded)
      for (const auto& row : m.addedRows()) expected.push_back(row);
    EXPECT_EQ(sorted(m.rows()), sorted(expected));
    // The last summary line ends with Lodata.sfc's own file date, in the machine's short-date
    // format.
    const std::string since = FileDateText(m.sys, std::string(kApp) + kLodataSfc);
    // Without the added files the summary is only the replaced count; with them, its parts are
    // joined by CR.
    EXPECT_EQ(m.status(), includeAdded
                              ? "3 files have been replaced.\r2 files have been added.\rSince " + since
                              : std::string("3 files have been replaced."));
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn4].Caption.get(), "Last Version");
    EXPECT_EQ(m.form.Label1[app::Label1Index::kColumn5].Caption.get(), "Last Date");
    // SaveFiles is true after this comparison, while the original comparison leaves it false.
    EXPECT_TRUE(m.form.SaveFiles);
    EXPECT_EQ(m.enabled({1, 2, 4, 6}), kCommandsAfterListing);
  }
}

TEST(CheckAgainstLastSave, MissingDatabasesAreReportedAndNothingIsCompared) {
  struct Case {
    const char* missing;
    const char* message;
  };
  const Case cases[] = {{kLodataSfc, "\\Lodata.sfc is missing. Cannot continue."},
                        {kOfdataSfc, "\\Ofdata.sfc is missing. Cannot continue."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    LastSaveMachine m;
    // A row from before the call shows that a missing database leaves the list as it was.
    m.form.List5[app::List5Index::kChangedFiles].AddItem("OLD.DLL\tleft from before");
    (void)m.machine.platform().files().deleteFile(std::string(kApp) + c.missing);
    m.dialogs.expectMessage(std::string(kApp) + c.message, ui::kOkOnly, MsgResult::Ok);
    // Calls the comparison directly, so no question about comparing against the saved files is
    // asked; the only dialog is the missing-file message.
    CheckSystemFiles(m.form).CheckAgainstLastSave();
    EXPECT_EQ(m.rows(), std::vector<std::string>{"OLD.DLL\tleft from before"});
  }
}

// ---- Abort Search ------------------------------------------------------------------------------

TEST(AbortSearch, StopsTheComparisonAtTheNextRecordWhenConfirmed) {
  struct Case {
    bool againstSaved;
    MsgResult answer;
    bool commandsAfterAbort;  // Save and Remove enabled after the abort
  };
  const Case cases[] = {
      {false, MsgResult::Yes, false}, {true, MsgResult::Yes, true}, {false, MsgResult::No, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.againstSaved) + " " + std::to_string(static_cast<int>(c.answer)));
    LastSaveMachine m;
    // Without Lodata.cab the click compares against the original files and does not ask.
    if (!c.againstSaved) (void)m.machine.platform().files().deleteFile(std::string(kApp) + kLodataCab);
    // The user clicks Abort Search while the comparison handles its second record.
    m.events.action = [&m](int count) {
      if (count == 2) m.click(app::Label10Index::kAbortSearch);
    };
    if (c.againstSaved) m.dialogs.expectMessage(testing::kCompareSaved, ui::kYesNo, MsgResult::Yes);
    // No is the default button of the confirmation.
    m.dialogs.expectMessage(testing::kCancelSearching, ui::kYesNo | ui::kDefaultButton2, c.answer);
    const bool aborted = c.answer == MsgResult::Yes;
    // Only a comparison against the save that runs to its end asks about the added files.
    if (!aborted && c.againstSaved)
      m.dialogs.expectMessage(testing::kIncludeAdded, ui::kYesNo, MsgResult::No);
    // The report question comes whether or not the search was aborted.
    m.dialogs.expectMessage(testing::kSaveReport, ui::kYesNo, MsgResult::No);
    m.click(app::Label10Index::kCheckSystemFiles);

    if (aborted) {
      EXPECT_EQ(m.status(), "Search Canceled");
      // The rows found before the abort stay: the first two records of either database hold one change
      // each (VMM32.VXD is never listed against the original files).
      EXPECT_EQ(m.rows().size(), c.againstSaved ? 2u : 1u);
    } else {
      EXPECT_NE(m.status(), "Search Canceled");
      // Ofdata.sfc does not hold AB.DLL of the last save: it is listed as added.
      EXPECT_EQ(m.rows().size(), 6u);
    }
    // After an abort against the original files, Save and Remove stay disabled; after one against
    // the save, or after a declined abort, they are enabled.
    EXPECT_EQ(static_cast<bool>(m.form.Label10[app::Label10Index::kSaveTheseFiles].Enabled),
              c.commandsAfterAbort);
    EXPECT_EQ(static_cast<bool>(m.form.Label10[app::Label10Index::kRemoveFromList].Enabled),
              c.commandsAfterAbort);
    EXPECT_FALSE(m.form.Player.Visible);
  }
}

}  // namespace
}  // namespace corvalis::database
