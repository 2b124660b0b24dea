/*
 * Builds the list rows, summaries and version comparisons of both checks as pure text work.
 * Version texts are reduced to digit strings, then compareCutToShorter cuts both to the shorter
 * length before compareDecimal orders them. The judge functions pick a status and decide whether a
 * row appears at all. They pad names and versions with fixed blank counts and join the columns
 * with TABs. The summaries put the counts into the texts shown in Label2.
 */
#include "database/check_rows.h"

#include <algorithm>

#include "codepage/codepage.h"
#include "support/digits.h"

namespace corvalis::database {
namespace {

constexpr char kTab = '\t';
constexpr std::size_t kLongestListedName = 12;

std::string blanks(std::size_t count) { return std::string(count, ' '); }

// An empty or all-zero text becomes "0".
std::string withoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

// Two digit texts compared as decimal numbers, whatever their leading zeros.
int compareDecimal(std::string_view a, std::string_view b) {
  const std::string x = withoutLeadingZeros(a);
  const std::string y = withoutLeadingZeros(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// The longer text cut to the length of the shorter, leading digits kept.
int compareCutToShorter(std::string a, std::string b) {
  const std::size_t length = std::min(a.size(), b.size());
  a.resize(length);
  b.resize(length);
  return compareDecimal(a, b);
}

// Versions shorter than ten characters take two blanks, so that short and long versions end their
// column alike.
std::string paddedVersion(std::string_view version) {
  std::string text(version);
  if (text.size() < 10) text += blanks(2);
  return text;
}

std::string upper(std::string_view text) { return codepage::ansiUpper(text); }

}  // namespace

std::string OrUnknown(std::string_view text) {
  return text.empty() ? std::string(kUnknown) : std::string(text);
}

bool IsVmm32(std::string_view name) { return upper(name) == "VMM32.VXD"; }

std::string VersionNumberText(std::string_view version) {
  return withoutLeadingZeros(support::DigitsOf(version));
}

// Zeros go before the cut here but not in CompareSavedNumbers. For "04.1" against "4.10", this
// gives "41" against "410", cut to equal (0). The saved comparison gives "041" against "410",
// which is 41 against 410 (-1).
int CompareOriginalNumbers(std::string_view currentVersion, std::string_view originalVersion) {
  return compareCutToShorter(VersionNumberText(currentVersion), VersionNumberText(originalVersion));
}

int CompareSavedNumbers(std::string_view currentVersion, std::string_view savedVersion) {
  return compareCutToShorter(support::DigitsOf(currentVersion), support::DigitsOf(savedVersion));
}

// ---- Check against the original files -----------------------------------------------------------

OriginalVerdict JudgeAgainstOriginal(const SnapshotFile& file, bool hideDateChanges) {
  OriginalVerdict verdict;
  // "Unknown  " has no digits, so an unknown version counts as zero here.
  const bool currentZero = VersionNumberText(file.currentVersion) == "0";
  const bool originalZero = VersionNumberText(file.storedVersion) == "0";
  std::string status;
  // When both numbers are non-zero, an older current version needs updating, and the same number
  // with another date is a date change. When exactly one is zero, the version changed. When both
  // are zero, there is no status.
  if (!currentZero && !originalZero) {
    const int order = CompareOriginalNumbers(file.currentVersion, file.storedVersion);
    if (order < 0) {
      status = kNeedsUpdating;
      verdict.needsUpdating = true;
    } else if (order == 0 && file.currentDate != file.storedDate) {
      // A hidden date change returns before any row, with needsUpdating still false.
      if (hideDateChanges) return verdict;
      status = kDateChanged;
    }
  } else if (currentZero != originalZero) {
    status = kVersionChanged;
  }

  // The status is decided before this cut, so an unlisted name can still count as needing an
  // update.
  if (IsVmm32(file.name) || file.name.size() > kLongestListedName) return verdict;
  std::string name = file.name;
  // Names of six characters or fewer get six blanks and seven-character names get four; longer
  // names up to twelve get none.
  if (name.size() <= 6)
    name += blanks(6);
  else if (name.size() == 7)
    name += blanks(4);
  const std::string currentVersion = paddedVersion(file.currentVersion);
  const std::string originalVersion = paddedVersion(file.storedVersion);
  // The padded versions are equal exactly when the raw texts are, so a file with the same date and
  // version text is not listed.
  if (file.currentDate == file.storedDate && currentVersion == originalVersion) return verdict;
  verdict.row = upper(name) + kTab + currentVersion + blanks(2) + kTab + file.currentDate + blanks(5) + kTab +
                originalVersion + blanks(3) + kTab + file.storedDate + kTab + status;
  return verdict;
}

std::optional<std::string> OriginalAddedRow(std::string_view name, std::string_view currentVersion,
                                            std::string_view currentDate) {
  if (IsVmm32(name) || name.size() > kLongestListedName) return std::nullopt;
  const std::string tail =
      std::string(blanks(3)) + kTab + std::string(currentDate) + blanks(5) + kTab + "Added";
  // Names up to five characters take five blanks and six or seven take three; only names of eight
  // to twelve get the padded version.
  if (name.size() <= 5) return upper(name) + blanks(5) + kTab + std::string(currentVersion) + tail;
  if (name.size() <= 7) return upper(name) + blanks(3) + kTab + std::string(currentVersion) + tail;
  return upper(name) + kTab + paddedVersion(currentVersion) + tail;
}

std::string OriginalSummary(int replaced, int added, int needUpdating) {
  std::string text = std::to_string(replaced) + " files have been replaced. " + std::to_string(added) +
                     " files have been added since you first installed Windows.";
  if (needUpdating > 0) text += std::to_string(needUpdating) + " files need to be restored.";
  return text;
}

// ---- Check against the saved files --------------------------------------------------------------

std::optional<std::string> JudgeAgainstLastSave(const SnapshotFile& file) {
  std::string name = file.name;
  if (name.size() < 6)
    name += blanks(3);
  else if (name.size() <= 7)
    name += blanks(2);
  std::string status;
  // An unknown version on either side gives no status, but the row is still listed when the texts
  // differ.
  if (file.currentVersion != kUnknown && file.storedVersion != kUnknown &&
      CompareSavedNumbers(file.currentVersion, file.storedVersion) < 0)
    status = kNeedsUpdating;
  // Only version changes are listed here; a date-only change never is, whatever Check2 says.
  if (name.size() > kLongestListedName || file.currentVersion == file.storedVersion) return std::nullopt;
  return upper(name) + kTab + file.currentVersion + blanks(3) + kTab + file.currentDate + blanks(5) + kTab +
         file.storedVersion + blanks(3) + kTab + file.storedDate + kTab + status;
}

std::optional<std::string> LastSaveAddedRow(std::string_view name, std::string_view currentVersion,
                                            std::string_view currentDate) {
  if (IsVmm32(name) || name.size() > kLongestListedName) return std::nullopt;
  std::string padded(name);
  if (padded.size() <= 6)
    padded += blanks(4);
  else if (padded.size() == 7)
    padded += blanks(2);
  // Six TABs follow the date, against the single TAB that joins each pair of columns in the judged
  // rows.
  return upper(padded) + kTab + std::string(currentVersion) + blanks(3) + kTab + std::string(currentDate) +
         std::string(6, kTab) + "Added";
}

std::string LastSaveReplacedSummary(int replaced) {
  return std::to_string(replaced) + " files have been replaced.";
}

std::string LastSaveSummary(int replaced, int added, std::string_view lastSaveDate) {
  // Each "\r" breaks the Label2 caption onto a new line.
  return LastSaveReplacedSummary(replaced) + "\r" + std::to_string(added) +
         " files have been added.\rSince " + std::string(lastSaveDate);
}

}  // namespace corvalis::database
