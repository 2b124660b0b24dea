/*
 * Checks the Windows-style name matching of wildcard.h: single names against single patterns, case
 * by case, the splitting of ";"-joined masks, and FileMask matching either a long name or its
 * short alias.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace corvalis::platform {
namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(Wildcard, MatchesAsWindowsDoes) {
  // Each row is a name, a pattern and the expected result. The rows cover "?" matching nothing
  // before a dot or at the end ("a?.txt" against "a.txt"), "*." accepting only names without a
  // dot, and "*" or "*.*" rejecting an empty name.
  const MatchCase cases[] = {
      {"README", "*.*", true},
      {"a.b.c", "*.*", true},
      {"x.dll", "*", true},
      {"KERNEL32.DLL", "*.dll", true},
      {"kernel32.dll", "*.DLL", true},
      {"x.dll.bak", "*.dll", false},
      {"x.dllx", "*.dll", false},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {"a.txt", "a?.txt", true},
      {"ab", "ab?", true},
      {"abc", "ab?", true},
      {"abcd", "ab?", false},
      {"a.b", "a?b", false},
      {"README", "*.", true},
      {"read.me", "*.", false},
      {"readme", "readme.*", true},
      {"setup.data.cab", "*.cab", true},
      {"x.ocx", "x.o?x", true},
      {"", "*", false},
      {"abc", "a*c", true},
      {"abc", "a*d", false},
      {"foo.tar.gz", "*.tar.*", true},
      {"x.dl_", "*.dl_", true},
  };
  // The failure message names both texts, so a failing row can be found in the table.
  for (const auto& c : cases)
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

TEST(Wildcard, SplitsMasksIgnoringBlanksAroundPatterns) {
  EXPECT_EQ(splitPatterns(" *.exe ; *.com "), (std::vector<std::string>{"*.exe", "*.com"}));
  EXPECT_EQ(splitPatterns("*.dll;*.ocx"), (std::vector<std::string>{"*.dll", "*.ocx"}));
  // Leading, doubled and trailing semicolons give empty pieces, which are dropped rather than kept
  // as empty patterns.
  EXPECT_EQ(splitPatterns(";;*.a;"), (std::vector<std::string>{"*.a"}));
  EXPECT_TRUE(splitPatterns("").empty());
}

TEST(Wildcard, MaskMatchesLongOrShortName) {
  const FileMask mask("*.dll; *.ocx");
  EXPECT_TRUE(mask.matches("comctl32.OCX"));
  EXPECT_FALSE(mask.matches("readme.txt"));
  // Windows also matches the alias: "page.html" is "PAGE~1.HTM" to an "*.htm" search.
  const FileMask htm("*.htm");
  EXPECT_TRUE(htm.matches("page.html", "PAGE~1.HTM"));
  // An empty short name means no alias, so only "page.html" is tried, and its extension is not
  // "htm".
  EXPECT_FALSE(htm.matches("page.html", ""));
  EXPECT_TRUE(FileMask("*.*").matchesEverything());
}

}  // namespace
}  // namespace corvalis::platform
