/*
 * Checks fullWindowsPath against the current folder "C:\WINNT": joining, normalising, and refusing
 * paths that name no drive letter. It also checks which characters isValidComponent accepts in a
 * single name.
 */
#include "platform/path_syntax.h"

#include <gtest/gtest.h>

namespace corvalis::platform {
namespace {

TEST(PathSyntax, FullPathNameJoinsAndNormalisesAsWindowsDoes) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Worked cases: ".." stops at the drive root, and "C:temp" is taken as relative to the current
  // folder because that folder is on C. "D:temp" falls back to D's root. Trailing dots and blanks
  // are dropped, and so is a component of only dots.
  const Case cases[] = {
      {"C:\\WINNT\\system32", "C:\\WINNT\\system32"},
      {"C:\\..\\..\\x", "C:\\x"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"c:/winnt/", "c:\\winnt\\"},
      {"x.dll", "C:\\WINNT\\x.dll"},
      {"..\\..\\..\\boot.ini", "C:\\boot.ini"},
      {"\\boot.ini", "C:\\boot.ini"},
      {"C:temp", "C:\\WINNT\\temp"},
      {"D:temp", "D:\\temp"},
      {"C:", "C:\\WINNT"},
      {"C:\\WINNT\\notes.txt. . ", "C:\\WINNT\\notes.txt"},
      {"C:\\a\\...", "C:\\a"},
  };
  for (const auto& c : cases) {
    const auto full = fullWindowsPath(c.path, "C:\\WINNT");
    ASSERT_TRUE(full) << c.path;
    EXPECT_EQ(*full, c.expected) << c.path;
  }
}

TEST(PathSyntax, RefusesPathsThatNameNoDrive) {
  // Empty paths, UNC shares and "\\?\" device paths are all refused, because none of them starts
  // from a drive letter.
  for (const char* path : {"", "\\\\server\\share\\x", "\\\\?\\C:\\x", "//server/share"})
    EXPECT_FALSE(fullWindowsPath(path, "C:\\")) << path;
}

TEST(PathSyntax, ValidComponents) {
  EXPECT_TRUE(isValidComponent("Program Files"));
  EXPECT_FALSE(isValidComponent("a|b"));
  EXPECT_FALSE(isValidComponent("a:b"));
  EXPECT_FALSE(isValidComponent("*.dll"));
  // With the second argument true, wildcards such as '*' are accepted.
  EXPECT_TRUE(isValidComponent("*.dll", true));
  EXPECT_FALSE(isValidComponent(std::string("a\x01")));
}

}  // namespace
}  // namespace corvalis::platform
