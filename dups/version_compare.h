#pragma once
// How a found copy of a system DLL compares with the system folder's copy: the newer-version verdict
// of "Find Newer Versions", the colour of the two comparison lines shown for a selected entry, and the
// warning for a version text that begins with a year. Pure text work over the two version texts and
// majors, so that every rule is checked without a machine.
//
// Numbers are the digits of the version texts (5.00.2195.6717 gives 50021956717); when both copies
// have a version, the longer digit text is cut from the right to the length of the shorter before
// they are compared, so 40013814 against 400138101 compares 40013814 with 40013810.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace corvalis::dups {

// Shown in place of an empty version text.
inline constexpr const char* kNoVersion = "No version #";

// One copy's version as FileVersionString reads it; an empty text has no version, and its major then
// counts as 0 (the routine leaves the previous file's major behind, which must not colour this one).
struct CopyVersion {
  std::string text;
  std::uint16_t major = 0;
  bool has() const { return !text.empty(); }
};

// The found number F against the system number S: negative, zero or positive like F <=> S. A copy
// without a version counts as 0 beside one that has a version; two copies without one are equal.
int CompareNumbers(const CopyVersion& found, const CopyVersion& system);

// The newer-version test: both copies have a version and the found major is higher, or F > S.
bool IsNewer(const CopyVersion& found, const CopyVersion& system);

// The colour of both comparison lines: black when S = F; red when the found major is lower; green
// when the found major is higher and F > S; black otherwise.
inline constexpr ui::Color kOlderColor = ui::kRed;
inline constexpr ui::Color kNewerColor = 0x008000;  // green
ui::Color ComparisonColor(const CopyVersion& found, const CopyVersion& system);

// "No version #" for an empty text, else the text.
std::string ShownVersion(const CopyVersion& copy);

// The message for a version text that begins with a year the other does not begin with (the first of
// the year tests that holds), or nullopt.
std::optional<std::string> YearMessage(std::string_view foundText, std::string_view systemText);

}  // namespace corvalis::dups
