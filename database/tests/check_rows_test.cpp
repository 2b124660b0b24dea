// The rows, version cutting and summaries of the two comparisons, column by column.
#include "database/check_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvalis::database {
namespace {

TEST(CheckRows, VersionNumbersKeepTheDigitsAsADecimalNumber) {
  EXPECT_EQ(VersionNumberText("4.00.1381.4"), "40013814");
  EXPECT_EQ(VersionNumberText("0.05.1"), "51");
  EXPECT_EQ(VersionNumberText(""), "0");
  EXPECT_EQ(VersionNumberText("Unknown  "), "0");
}

struct CutCase {
  const char* current;
  const char* stored;
  int original;  // sign of CompareOriginalNumbers
  int saved;     // sign of CompareSavedNumbers
};

// Only the sign of each comparison is checked, not its size.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(CheckRows, EachComparisonCutsItsOwnTexts) {
  // A shorter current version is not filled out: 5.00.2195.9 ranks above 5.00.2195.10 in both
  // comparisons.
  const CutCase cases[] = {
      {"5.00.2195.1", "5.00.2195.1", 0, 0},
      {"5.00.2195.1", "5.00.2195.2", -1, -1},
      // Longer current version: cut to the original's length, so 5.00.2195.10 equals 5.00.2195.1.
      {"5.00.2195.10", "5.00.2195.1", 0, 0},
      {"5.00.2195.9", "5.00.2195.10", 1, 1},
      {"0.5.1", "0.6.10", -1, -1},
      // Leading zeros: gone from the numbers of the original check ("9" against "1" of 123), kept in
      // the digit texts of the saved check ("09" against "12").
      {"0.9", "1.2.3", 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " / " + c.stored);
    // Both comparisons get the same pair of texts, current first.
    EXPECT_EQ(sign(CompareOriginalNumbers(c.current, c.stored)), c.original);
    EXPECT_EQ(sign(CompareSavedNumbers(c.current, c.stored)), c.saved);
  }
}

// ---- Against the original files ----------------------------------------------------------------

struct OriginalCase {
  const char* what;
  SnapshotFile file;
  // The Check2 option: when set, a change of date alone is not listed.
  bool hideDateChanges;
  // No value means the file gets no row.
  std::optional<std::string> row;
  // Whether the file counts toward the files that need restoring, even when it has no row.
  bool needsUpdating;
};

TEST(CheckRows, OriginalComparisonRowsAndStatuses) {
  const std::string u = kUnknown;
  // The blanks after each name depend on its length: KERNEL32.DLL and FONT.DRV take none, ABC.DLL
  // four and AB.SYS six; the status reads Needs Updating for a lower version, Date Changed for the
  // same version with another date, and Version Changed when only the current file has a version,
  // and it stays empty for a higher version or two Unknowns.
  const OriginalCase cases[] = {
      {"lower version needs updating",
       {"KERNEL32.DLL", "5.00.2195.1", "1/2/2001", "5.00.2195.4", "12/7/1999"},
       false,
       "KERNEL32.DLL\t5.00.2195.1  \t1/2/2001     \t5.00.2195.4   \t12/7/1999\t  Needs Updating",
       true},
      {"higher version, no status",
       {"USER32.DLL", "5.00.2195.9", "1/2/2001", "5.00.2195.4", "12/7/1999"},
       true,
       "USER32.DLL\t5.00.2195.9  \t1/2/2001     \t5.00.2195.4   \t12/7/1999\t",
       false},
      {"same number, other date, shown",
       {"ABC.DLL", "1.0.0.1", "1/2/2001", "1.0.0.1", "12/7/1999"},
       false,
       "ABC.DLL    \t1.0.0.1    \t1/2/2001     \t1.0.0.1     \t12/7/1999\t  Date Changed",
       false},
      {"same number, other date, hidden by Check2",
       {"ABC.DLL", "1.0.0.1", "1/2/2001", "1.0.0.1", "12/7/1999"},
       true,
       std::nullopt,
       false},
      {"six characters take six blanks",
       {"AB.SYS", "1.0.0.2", "1/2/2001", "1.0.0.1", "1/2/2001"},
       false,
       "AB.SYS      \t1.0.0.2    \t1/2/2001     \t1.0.0.1     \t1/2/2001\t",
       false},
      {"no version in both, date changed: empty status even with Check2",
       {"FONT.DRV", u, "1/2/2001", u, "12/7/1999"},
       true,
       "FONT.DRV\tUnknown      \t1/2/2001     \tUnknown       \t12/7/1999\t",
       false},
      {"version only now",
       {"NEW.DLL", "1.0.0.1", "1/2/2001", u, "12/7/1999"},
       false,
       "NEW.DLL    \t1.0.0.1    \t1/2/2001     \tUnknown       \t12/7/1999\t  Version Changed",
       false},
      {"unchanged file is not listed",
       {"SAME.DLL", "1.0.0.1", "1/2/2001", "1.0.0.1", "1/2/2001"},
       false,
       std::nullopt,
       false},
      {"a name of 13 characters is never listed, yet counts",
       {"ABCDEFGHI.DLL", "1.0.0.1", "1/2/2001", "2.0.0.1", "1/2/2001"},
       false,
       std::nullopt,
       true},
      {"VMM32.VXD is never listed",
       {"VMM32.VXD", "4.0.0.951", "1/2/2001", "4.0.0.950", "1/2/2001"},
       false,
       std::nullopt,
       false},
      {"lower case from a file is listed in upper case, a long version keeps its width",
       {"lower.dll", "10.00.2195.1", "1/2/2001", "10.00.2195.1", "1/1/2001"},
       false,
       "LOWER.DLL\t10.00.2195.1  \t1/2/2001     \t10.00.2195.1   \t1/1/2001\t  Date Changed",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The verdict carries both the row, if any, and the restore flag.
    const OriginalVerdict verdict = JudgeAgainstOriginal(c.file, c.hideDateChanges);
    EXPECT_EQ(verdict.row, c.row);
    EXPECT_EQ(verdict.needsUpdating, c.needsUpdating);
  }
}

TEST(CheckRows, OriginalAddedRowsPadByNameLength) {
  struct Case {
    const char* name;
    std::optional<std::string> row;
  };
  // Names of five, six and seven characters take five, three and three blanks, and names of eight
  // or more take none; the version then gets three blanks for names up to seven characters and
  // five for longer ones; thirteen characters or VMM32.VXD give no row.
  const Case cases[] = {
      {"a.dll", "A.DLL     \t1.0   \t1/2/2001     \tAdded"},
      {"ab.dll", "AB.DLL   \t1.0   \t1/2/2001     \tAdded"},
      {"abc.dll", "ABC.DLL   \t1.0   \t1/2/2001     \tAdded"},
      {"abcd.dll", "ABCD.DLL\t1.0     \t1/2/2001     \tAdded"},
      {"abcdefgh.dll", "ABCDEFGH.DLL\t1.0     \t1/2/2001     \tAdded"},
      {"abcdefghi.dll", std::nullopt},
      {"vmm32.vxd", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OriginalAddedRow(c.name, "1.0", "1/2/2001"), c.row);
  }
}

TEST(CheckRows, OriginalSummaryJoinsTheRestoreFigureWithoutABlank) {
  // With nothing to restore, the restore sentence is left out; otherwise it follows the period
  // directly.
  EXPECT_EQ(OriginalSummary(3, 2, 0),
            "3 files have been replaced. 2 files have been added since you first installed Windows.");
  EXPECT_EQ(
      OriginalSummary(3, 0, 1),
      "3 files have been replaced. 0 files have been added since you first installed Windows.1 files need "
      "to be restored.");
}

// ---- Against the saved files -------------------------------------------------------------------

TEST(CheckRows, LastSaveComparisonListsVersionChangesOnly) {
  const std::string u = kUnknown;
  struct Case {
    const char* what;
    SnapshotFile file;
    std::optional<std::string> row;
  };
  // Names are upper-cased; five-character names take three blanks and longer ones two, and a
  // version takes three; a current version lost to Unknown gets no status, and a change of date
  // alone gives no row.
  const Case cases[] = {
      {"lower version",
       {"Kernel32.dll", "5.00.2195.1", "1/2/2001", "5.00.2195.4", "12/7/1999"},
       "KERNEL32.DLL\t5.00.2195.1   \t1/2/2001     \t5.00.2195.4   \t12/7/1999\t  Needs Updating"},
      {"short name takes three blanks",
       {"A.DLL", "2.0", "1/2/2001", "1.0", "12/7/1999"},
       "A.DLL   \t2.0   \t1/2/2001     \t1.0   \t12/7/1999\t"},
      {"six characters take two",
       {"AB.DLL", "2.0", "1/2/2001", "1.0", "12/7/1999"},
       "AB.DLL  \t2.0   \t1/2/2001     \t1.0   \t12/7/1999\t"},
      {"a version lost: no status",
       {"ABC.DLL", u, "1/2/2001", "1.0", "12/7/1999"},
       "ABC.DLL  \tUnknown     \t1/2/2001     \t1.0   \t12/7/1999\t"},
      {"only the date differs, even as Check2 is cleared",
       {"ABC.DLL", "1.0", "1/2/2001", "1.0", "1/1/2001"},
       std::nullopt},
      {"long name", {"ABCDEFGHI.DLL", "2.0", "1/2/2001", "1.0", "1/1/2001"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // JudgeAgainstLastSave takes no Check2 flag, so a date-only change is judged without it.
    EXPECT_EQ(JudgeAgainstLastSave(c.file), c.row);
  }
}

TEST(CheckRows, LastSaveAddedRowsAndSummary) {
  // Names of six, seven and eight characters take four, two and no blanks, the version takes three
  // blanks, and six tabs come before Added; the date is not padded.
  EXPECT_EQ(LastSaveAddedRow("ab.dll", "1.0", "1/2/2001"), "AB.DLL    \t1.0   \t1/2/2001\t\t\t\t\t\tAdded");
  EXPECT_EQ(LastSaveAddedRow("abc.dll", "1.0", "1/2/2001"), "ABC.DLL  \t1.0   \t1/2/2001\t\t\t\t\t\tAdded");
  // The three blanks are added to the version text as given, so Unknown with two trailing blanks
  // ends with five.
  EXPECT_EQ(LastSaveAddedRow("abcd.dll", "Unknown  ", "Unknown  "),
            "ABCD.DLL\tUnknown     \tUnknown  \t\t\t\t\t\tAdded");
  EXPECT_EQ(LastSaveAddedRow("vmm32.vxd", "1.0", "1/2/2001"), std::nullopt);
  EXPECT_EQ(LastSaveAddedRow("abcdefghi.dll", "1.0", "1/2/2001"), std::nullopt);
  // The three parts of the last-save summary are joined by CR, with Since before the date.
  EXPECT_EQ(LastSaveSummary(2, 1, "3/4/2001"),
            "2 files have been replaced.\r1 files have been added.\rSince 3/4/2001");
  EXPECT_EQ(LastSaveReplacedSummary(0), "0 files have been replaced.");
}

}  // namespace
}  // namespace corvalis::database
