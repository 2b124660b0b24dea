#include "codepage/codepage.h"

#include <gtest/gtest.h>

namespace corvalis::codepage {
namespace {

TEST(Codepage, RoundTripsWesternLettersAndSymbols) {
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0";  // Café € Š
  const std::string ansi = utf8ToAnsi(utf8);
  EXPECT_EQ(ansi, std::string("Caf\xE9 \x80 \x8A"));
  EXPECT_EQ(ansiToUtf8(ansi), utf8);
}

TEST(Codepage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToAnsi("a\xE4\xB8\xAD"
                       "b"),
            "a?b");  // a中b
}

TEST(Codepage, InvalidUtf8BytesPassThroughAsAnsi) {
  EXPECT_EQ(utf8ToAnsi(std::string("x\xE9y")), std::string("x\xE9y"));
}

TEST(Codepage, CaseFoldingCoversLatinLetters) {
  EXPECT_EQ(ansiUpper(std::string("kernel32.dll \xE9")), std::string("KERNEL32.DLL \xC9"));
  EXPECT_TRUE(ansiEqualNoCase("System32", "SYSTEM32"));
  EXPECT_FALSE(ansiEqualNoCase("System32", "System3"));
  EXPECT_LT(ansiCompareNoCase("abc", "ABD"), 0);
}

}  // namespace
}  // namespace corvalis::codepage
