#pragma once
// The rows of the changed-files list List5(0) as the two comparisons of "Check System Files" write
// them, and the cutting of version numbers each comparison does before it compares. Pure text work,
// so that every column, blank and status can be checked without a machine.
//
// Row columns are joined by TABs; the blanks inside them are the ones the list has always shown, and
// File Report.txt and the restore and save commands read rows in this exact form.
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::database {

// Stands for a missing version or date (two blanks).
inline constexpr const char* kUnknown = "Unknown  ";
// Status texts (two leading blanks each).
inline constexpr const char* kNeedsUpdating = "  Needs Updating";
inline constexpr const char* kDateChanged = "  Date Changed";
inline constexpr const char* kVersionChanged = "  Version Changed";

// "Unknown  " for an empty version or date, else the text itself.
std::string OrUnknown(std::string_view text);

// ---- Version numbers ------------------------------------------------------------------------
// A version text's number as decimal text: its digits in order, read as a number (so leading zeros
// go); "0" without digits.
std::string VersionNumberText(std::string_view version);
// The comparison against the original files: the decimal texts of both numbers, the longer cut to
// the length of the shorter, compared as numbers. Negative, zero or positive like a <=> b.
int CompareOriginalNumbers(std::string_view currentVersion, std::string_view originalVersion);
// The comparison against the saved files: the digit texts (leading zeros kept) cut to the shorter
// length, then compared as numbers.
int CompareSavedNumbers(std::string_view currentVersion, std::string_view savedVersion);

// ---- Check against the original files -------------------------------------------------------
struct SnapshotFile {
  std::string name;
  std::string currentVersion;  // "Unknown  " already in place of empty texts
  std::string currentDate;
  std::string storedVersion;
  std::string storedDate;
};

// What the comparison against the original files makes of one record.
struct OriginalVerdict {
  std::optional<std::string> row;  // nullopt: not listed
  bool needsUpdating = false;      // counts towards "files need to be restored"
};

// hideDateChanges: Check2 is ticked, so a file of the same version number with another date is not
// listed.
OriginalVerdict JudgeAgainstOriginal(const SnapshotFile& file, bool hideDateChanges);
// The row of a system file Ofdata.sfc does not hold; nullopt for VMM32.VXD and long names.
std::optional<std::string> OriginalAddedRow(std::string_view name, std::string_view currentVersion,
                                            std::string_view currentDate);
std::string OriginalSummary(int replaced, int added, int needUpdating);

// ---- Check against the saved files ----------------------------------------------------------
// nullopt when the record is not listed (long name, same version, only the date changed).
std::optional<std::string> JudgeAgainstLastSave(const SnapshotFile& file);
// The row of a system file Lodata.sfc does not hold; nullopt for VMM32.VXD and long names.
std::optional<std::string> LastSaveAddedRow(std::string_view name, std::string_view currentVersion,
                                            std::string_view currentDate);
std::string LastSaveReplacedSummary(int replaced);
std::string LastSaveSummary(int replaced, int added, std::string_view lastSaveDate);

// The names the comparisons never list.
bool IsVmm32(std::string_view name);

}  // namespace corvalis::database
