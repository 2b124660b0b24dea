/*
 * Tests the 8.3 name rules. isShortName accepts names that already fit, shortNameStem reduces a
 * long name to an upper-case base and extension, and shortNameWith adds a ~N tail.
 * assignShortNames numbers a directory's names in list order and gives an empty alias to names
 * that already fit.
 */
#include "platform/short_name.h"

#include <gtest/gtest.h>

namespace corvalis::platform {
namespace {

TEST(ShortName, ValidEightDotThreeNamesAreTheirOwn) {
  for (const char* name : {"KERNEL32.DLL", "readme.txt", "A", "WINNT", "x.y", "NTOSKRNL.EXE", "a_b-c.$$$"})
    EXPECT_TRUE(isShortName(name)) << name;
  for (const char* name :
       {"Program Files", "longername.txt", "a.html", "a.b.c", ".profile", "a+b.txt", "", "x.", "ab cd"})
    EXPECT_FALSE(isShortName(name)) << name;
}

// Characters such as + and = become underscores, while spaces and inner dots are dropped from the
// base. A leading dot does not start an extension. The extension is cut to three. A longer number
// shortens the base so the whole stays eight characters: PROGRA with ~12 gives PROGR~12.
TEST(ShortName, StemTakesSixLegalCharactersAndThreeOfTheExtension) {
  struct Case {
    const char* name;
    const char* base;
    const char* extension;
  };
  const Case cases[] = {
      {"Program Files", "PROGRA", ""}, {"setup.data.html", "SETUPD", "HTM"}, {"a+b=c.txt", "A_B_C", "TXT"},
      {".htaccess", "HTACCE", ""},     {"My Documents", "MYDOCU", ""},       {"x.jpeg", "X", "JPE"},
  };
  for (const auto& c : cases) {
    const auto stem = shortNameStem(c.name);
    EXPECT_EQ(stem.base, c.base) << c.name;
    EXPECT_EQ(stem.extension, c.extension) << c.name;
  }
  EXPECT_EQ(shortNameWith({"PROGRA", ""}, 1), "PROGRA~1");
  EXPECT_EQ(shortNameWith({"PROGRA", "HTM"}, 12), "PROGR~12.HTM");
}

// PROGRA~1 already exists in the list, so the two long Program names take ~2 and ~3 in order.
TEST(ShortName, NumbersCountInNameOrderAndSkipTakenNames) {
  const auto aliases =
      assignShortNames({"PROGRA~1", "Program Files", "Programs and more", "readme.txt", "Setup Files.html"});
  EXPECT_EQ(aliases, (std::vector<std::string>{"", "PROGRA~2", "PROGRA~3", "", "SETUPF~1.HTM"}));
}

// On NTFS a file keeps the 8.3 name it was given when made; names without one skip the kept ones.
TEST(ShortName, NamesTheFileSystemKeepsStayAndAreSkipped) {
  // Kept names line up by index with the long names; the empty one gets the lowest number not
  // already kept.
  const auto aliases = assignShortNames({"Program Files", "Programs and more", "Setup Files.html"},
                                        {"PROGRA~2", "", "SETUP.HTM"});
  EXPECT_EQ(aliases, (std::vector<std::string>{"PROGRA~2", "PROGRA~1", "SETUP.HTM"}));
}

}  // namespace
}  // namespace corvalis::platform
