/*
 * Judges a found copy of a DLL against the system folder's copy from the two version texts and
 * majors. CompareNumbers is the base: the other rules are built on its sign. IsNewer adds a major
 * test ahead of it, and ComparisonColor checks the majors only once the numbers differ.
 * YearMessage runs a fixed table of year tests in order, and the first test that holds gives the
 * message.
 */
#include "dups/version_compare.h"

#include "database/check_rows.h"
#include "support/digits.h"

namespace corvalis::dups {
namespace {

// An empty text also counts as zero, since find_first_not_of finds nothing in it. So the digits of
// "0.00" ("000") are zero.
bool isZero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// A text shorter than four characters is compared whole, so "199" never matches "1999".
bool beginsWith(std::string_view text, std::string_view year) { return text.substr(0, 4) == year; }

constexpr const char* kSystemShowsBuffers =
    "Please manually check the file versions, the System file is displaying extra buffers.";
constexpr const char* kSelectedShowsBuffers =
    "Please manually check the file versions, the Selected file is displaying extra buffers.";

// The year tests in the order they run: whose text begins with the year, and the message.
struct YearTest {
  // True when the found text must begin with the year and the system text must not; false for the
  // reverse.
  bool foundBegins;
  const char* year;
  const char* message;
};
// The order decides which message wins. Found "1997.1" against system "2001.1" matches the
// found-1997 test before the system-2001 test, so the System message is given.
constexpr YearTest kYearTests[] = {
    {true, "1997", kSystemShowsBuffers},    {true, "1998", kSystemShowsBuffers},
    {true, "1999", kSystemShowsBuffers},    {true, "2000", kSystemShowsBuffers},
    {true, "2001", kSystemShowsBuffers},    {false, "1997", kSelectedShowsBuffers},
    {false, "1998", kSelectedShowsBuffers}, {false, "1999", kSelectedShowsBuffers},
    {false, "2000", kSelectedShowsBuffers}, {false, "2001", kSelectedShowsBuffers},
    {false, "2002", kSelectedShowsBuffers}, {true, "2002", kSelectedShowsBuffers},
};

}  // namespace

int CompareNumbers(const CopyVersion& found, const CopyVersion& system) {
  if (found.has() && system.has()) return database::CompareSavedNumbers(found.text, system.text);
  // Only the found copy has a version: "0.00" gives 0, any other digits give 1.
  if (found.has()) return isZero(support::DigitsOf(found.text)) ? 0 : 1;
  if (system.has()) return isZero(support::DigitsOf(system.text)) ? 0 : -1;
  return 0;
}

bool IsNewer(const CopyVersion& found, const CopyVersion& system) {
  // The majors decide only when both copies have a version. Found "10.0" against "5.00.2195.1" is
  // newer here even though CompareNumbers gives -1.
  if (found.has() && system.has() && found.major > system.major) return true;
  // Only a found copy with a version can be newer by number.
  return found.has() && CompareNumbers(found, system) > 0;
}

ui::Color ComparisonColor(const CopyVersion& found, const CopyVersion& system) {
  // Found "" (major 0) against "5.00.2195.1" gives -1, then red by major. Found "10.0" against
  // major 5 has a higher major but order -1, so it falls through to black.
  const int order = CompareNumbers(found, system);
  if (order == 0) return ui::kBlack;
  if (found.major < system.major) return kOlderColor;
  if (found.major > system.major && order > 0) return kNewerColor;
  return ui::kBlack;
}

std::string ShownVersion(const CopyVersion& copy) { return copy.has() ? copy.text : kNoVersion; }

std::optional<std::string> YearMessage(std::string_view foundText, std::string_view systemText) {
  for (const YearTest& test : kYearTests) {
    const std::string_view begins = test.foundBegins ? foundText : systemText;
    const std::string_view other = test.foundBegins ? systemText : foundText;
    // Returns the message of the first table row that holds; later rows are not tried.
    if (beginsWith(begins, test.year) && !beginsWith(other, test.year)) return std::string(test.message);
  }
  return std::nullopt;
}

}  // namespace corvalis::dups
