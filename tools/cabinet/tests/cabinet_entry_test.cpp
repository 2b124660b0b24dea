/*
 * Checks confinedEntryName over stored cabinet names. Forward slashes become backslashes, and
 * drive prefixes, leading separators and "." parts are dropped. A name gives nullopt when it has
 * parts of only dots, a part ending in a blank, a colon past the drive, a '?' or nothing left.
 * bareEntryName keeps the part after the last separator.
 */
#include "tools/cabinet/cabinet_entry.h"

#include <gtest/gtest.h>

namespace corvalis::cabinet {
namespace {

struct NameCase {
  const char* stored;
  // nullopt when the name must be refused.
  std::optional<std::string> confined;
};

class ConfinedEntryName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConfinedEntryName, StaysBelowTheTarget) {
  EXPECT_EQ(confinedEntryName(GetParam().stored), GetParam().confined);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConfinedEntryName,
    ::testing::Values(NameCase{"kernel32.dll", "kernel32.dll"},
                      NameCase{"sub\\dir\\a.txt", "sub\\dir\\a.txt"},
                      NameCase{"sub/dir/a.txt", "sub\\dir\\a.txt"}, NameCase{"C:\\x", "x"},
                      NameCase{"c:x", "x"}, NameCase{"\\abs", "abs"},
                      NameCase{"\\\\server\\share\\f", "server\\share\\f"}, NameCase{".\\a\\.\\b", "a\\b"},
                      NameCase{"..\\evil", std::nullopt}, NameCase{"a\\..\\..\\evil", std::nullopt},
                      NameCase{"a/../b", std::nullopt}, NameCase{"...\\evil", std::nullopt},
                      NameCase{".. \\evil", std::nullopt}, NameCase{"a\\b:stream", std::nullopt},
                      NameCase{"what?.txt", std::nullopt}, NameCase{"", std::nullopt},
                      NameCase{"\\", std::nullopt}, NameCase{"C:", std::nullopt}));

TEST(BareEntryName, IsTheLastPart) {
  EXPECT_EQ(bareEntryName("sub\\dir\\a.txt"), "a.txt");
  EXPECT_EQ(bareEntryName("a.txt"), "a.txt");
}

}  // namespace
}  // namespace corvalis::cabinet
