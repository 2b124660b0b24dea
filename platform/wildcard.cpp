#include "platform/wildcard.h"

#include "platform/codepage.h"

namespace corvalis::platform {
namespace {

bool onlyWildcardsFrom(std::string_view pattern, std::size_t p) {
  for (; p < pattern.size(); ++p)
    if (pattern[p] != '*' && pattern[p] != '?' && pattern[p] != '.') return false;
  return true;
}

// Both texts are lower case already. Recursion depth is bounded by the pattern's length.
bool matchFrom(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p,
               std::size_t lastDot) {
  while (p < pattern.size()) {
    const char c = pattern[p];
    if (c == '*') {
      const bool beforeDot = p + 1 < pattern.size() && pattern[p + 1] == '.';
      // A star before a dot may not swallow the name's last dot (Windows' DOS_STAR).
      const std::size_t limit = beforeDot && lastDot != std::string_view::npos ? lastDot : name.size();
      for (std::size_t k = n; k <= limit; ++k)
        if (matchFrom(name, k, pattern, p + 1, lastDot)) return true;
      return false;
    }
    if (c == '?') {
      if (n >= name.size() || name[n] == '.') {
        while (p < pattern.size() && pattern[p] == '?') ++p;
        continue;
      }
      ++n;
      ++p;
      continue;
    }
    if (c == '.' && n >= name.size()) return onlyWildcardsFrom(pattern, p + 1);
    if (n >= name.size() || name[n] != c) return false;
    ++n;
    ++p;
  }
  return n == name.size();
}

}  // namespace

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*") return !name.empty();
  const std::string n = ansiLower(name);
  const std::string p = ansiLower(pattern);
  return matchFrom(n, 0, p, 0, n.rfind('.'));
}

std::vector<std::string> splitPatterns(std::string_view patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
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
    patterns_.push_back(ansiLower(p));
  }
}

bool FileMask::matches(std::string_view name, std::string_view shortName) const {
  if (everything_) return !name.empty();
  const std::string n = ansiLower(name);
  const auto nDot = n.rfind('.');
  for (const auto& p : patterns_)
    if (matchFrom(n, 0, p, 0, nDot)) return true;
  if (shortName.empty()) return false;
  const std::string s = ansiLower(shortName);
  const auto sDot = s.rfind('.');
  for (const auto& p : patterns_)
    if (matchFrom(s, 0, p, 0, sDot)) return true;
  return false;
}

}  // namespace corvalis::platform
