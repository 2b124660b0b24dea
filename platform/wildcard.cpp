/*
 * Matches file names against Windows-style masks. matchesPattern and FileMask both upper-case the
 * name and the pattern with codepage::ansiUpper and hand them to the recursive matchFrom, together
 * with the position of the name's last dot, where a "*" followed by "." has to stop. FileMask
 * splits its text once with splitPatterns and marks each plain "*.ext" piece, which needs only an
 * extension comparison. It then tries the long name against every piece before it tries the short
 * alias.
 */
#include "platform/wildcard.h"

#include <algorithm>

#include "codepage/codepage.h"

namespace corvalis::platform {
namespace {

// True when the pattern from p on holds only "*", "?" and "."; this lets "readme.*" and "*.*"
// still match "readme" once the name is used up at a ".".
bool onlyWildcardsFrom(std::string_view pattern, std::size_t p) {
  for (; p < pattern.size(); ++p)
    if (pattern[p] != '*' && pattern[p] != '?' && pattern[p] != '.') return false;
  return true;
}

// Both texts are upper case already. Recursion depth is bounded by the pattern's length.
bool matchFrom(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p,
               std::size_t lastDot) {
  while (p < pattern.size()) {
    const char c = pattern[p];
    if (c == '*') {
      // Example: "*." against "READ.ME": the star is before a dot, so its limit is 4; only k = 4
      // lets "." meet ".", and then the pattern ends at n = 5 of 7, so there is no match. For
      // "README" there is no dot, so the limit is the name's end.
      const bool beforeDot = p + 1 < pattern.size() && pattern[p + 1] == '.';
      // A star before a dot may not swallow the name's last dot (Windows' DOS_STAR).
      const std::size_t limit = beforeDot && lastDot != std::string_view::npos ? lastDot : name.size();
      // Each split point from n up to the limit is tried in turn, shortest first, and the first
      // that matches wins.
      for (std::size_t k = n; k <= limit; ++k)
        if (matchFrom(name, k, pattern, p + 1, lastDot)) return true;
      return false;
    }
    if (c == '?') {
      // A "?" at the name's end or facing a dot matches nothing, and so does every "?" right after
      // it: "AB?" matches "AB", and "A?.TXT" matches "A.TXT".
      if (n >= name.size() || name[n] == '.') {
        while (p < pattern.size() && pattern[p] == '?') ++p;
        continue;
      }
      ++n;
      ++p;
      continue;
    }
    // A "." in the pattern also matches the name's end, but only when nothing but wildcards
    // follows it.
    if (c == '.' && n >= name.size()) return onlyWildcardsFrom(pattern, p + 1);
    if (n >= name.size() || name[n] != c) return false;
    ++n;
    ++p;
  }
  // The pattern is used up, so this is a match only if the name is used up too.
  return n == name.size();
}

}  // namespace

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view name, std::string_view pattern) {
  // Fast path for the two match-all masks; these reject only an empty name.
  if (pattern == "*" || pattern == "*.*") return !name.empty();
  const std::string n = codepage::ansiUpper(name);
  const std::string p = codepage::ansiUpper(pattern);
  // rfind gives npos for a name without a dot, which matchFrom reads as no limit for a star before
  // a dot.
  return matchFrom(n, 0, p, 0, n.rfind('.'));
}

std::vector<std::string> splitPatterns(std::string_view patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // "<=" lets the piece after the last ";" be read. An empty text gives one empty piece, which is
  // dropped, so the result is empty.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    auto piece = patterns.substr(start, end - start);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    if (!piece.empty()) out.emplace_back(piece);
    start = end + 1;
  }
  return out;
}

FileMask::FileMask(std::string_view patterns) {
  for (auto& p : splitPatterns(patterns)) {
    if (p == "*" || p == "*.*") everything_ = true;
    Pattern c;
    c.text = codepage::ansiUpper(p);
    // rest is the text after a leading "*."; min keeps substr in range for patterns shorter than
    // two characters.
    const std::string_view rest = std::string_view(c.text).substr(std::min<std::size_t>(2, c.text.size()));
    // Example: "*.DLL" gets extension "DLL". "*.TAR.*" has a wildcard in rest and "*.A.B" has a
    // dot in it, so both go through matchFrom, and so does "*." because it is not longer than 2.
    c.extensionOnly = c.text.size() > 2 && c.text.compare(0, 2, "*.") == 0 && !hasWildcards(rest) &&
                      rest.find('.') == std::string_view::npos;
    if (c.extensionOnly) c.extension = std::string(rest);
    compiled_.push_back(std::move(c));
    patterns_.push_back(std::move(p));
  }
}

bool FileMask::matchesOne(std::string_view upperName, const Pattern& p) const {
  const auto dot = upperName.rfind('.');
  // The text after the name's last dot must equal the extension exactly, so "X.DLL.BAK" and
  // "X.DLLX" fail for "*.DLL".
  if (p.extensionOnly) return dot != std::string_view::npos && upperName.substr(dot + 1) == p.extension;
  return matchFrom(upperName, 0, p.text, 0, dot);
}

bool FileMask::matchesUpper(std::string_view upperName, std::string_view upperShortName) const {
  // A match-all piece anywhere in the mask makes every non-empty name match, whatever the other
  // pieces say.
  if (everything_) return !upperName.empty();
  for (const auto& p : compiled_)
    if (matchesOne(upperName, p)) return true;
  // The alias is tried only after every piece has failed on the long name, and not at all when it
  // is empty.
  if (upperShortName.empty()) return false;
  for (const auto& p : compiled_)
    if (matchesOne(upperShortName, p)) return true;
  return false;
}

bool FileMask::matches(std::string_view name, std::string_view shortName) const {
  // Both names are copied here in upper case; callers that already hold upper-case names call
  // matchesUpper and skip the copies.
  return matchesUpper(codepage::ansiUpper(name), codepage::ansiUpper(shortName));
}

}  // namespace corvalis::platform
