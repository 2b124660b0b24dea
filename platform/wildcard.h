#pragma once
// File-name masks as FindFirstFile and the file list boxes take them.
//
// Matching follows Windows' rules, not a shell's: no case; "*" matches any run; "?" matches one
// character, or none at the end of the name or before a ".", so "a?.txt" matches "a.txt"; a "*" right
// before a "." stops at the name's last dot, so "*." matches only names without an extension; a "."
// followed by nothing but wildcards also matches the end of the name, so "*.*" and "readme.*" match
// "readme".
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

// One name against one pattern.
bool matchesPattern(std::string_view name, std::string_view pattern);
// Splits "a;b ; c" into patterns, blanks around them ignored; empty pieces are dropped.
std::vector<std::string> splitPatterns(std::string_view patterns);
bool hasWildcards(std::string_view pattern);

// Several patterns joined by ";". An entry matches when its long name or its short (8.3) alias
// matches one of them, as Windows matches both ("*.htm" finds "page.html" through "PAGE~1.HTM").
class FileMask {
 public:
  explicit FileMask(std::string_view patterns);
  bool matches(std::string_view name, std::string_view shortName = {}) const;
  // The same for names already in upper case (as folder listings keep them), without copying.
  bool matchesUpper(std::string_view upperName, std::string_view upperShortName) const;
  bool matchesEverything() const { return everything_; }
  const std::vector<std::string>& patterns() const { return patterns_; }

 private:
  struct Pattern {
    std::string text;       // upper case
    std::string extension;  // for "*.ext" (the common mask) the "ext" alone, matched without a scan
    bool extensionOnly = false;
  };
  bool matchesOne(std::string_view upperName, const Pattern& p) const;
  std::vector<Pattern> compiled_;
  std::vector<std::string> patterns_;
  bool everything_ = false;
};

}  // namespace corvalis::platform
