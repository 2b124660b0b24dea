/*
 * Checks the Windows-1252 conversions against fixed byte strings. It covers UTF-8 round trips,
 * characters the code page lacks, stray bytes, case folding and comparison, and UTF-16 in both
 * byte orders, with and without a byte-order flip.
 */
#include "codepage/codepage.h"

#include <gtest/gtest.h>

namespace corvalis::codepage {
namespace {

TEST(Codepage, RoundTripsWesternLettersAndSymbols) {
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xA0";  // Café € Š
  const std::string ansi = utf8ToAnsi(utf8);
  EXPECT_EQ(ansi, std::string("Caf\xE9 \x80 \x8A"));
  // Going back must give the very same UTF-8 bytes, so each of these characters has to map one to
  // one.
  EXPECT_EQ(ansiToUtf8(ansi), utf8);
}

TEST(Codepage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToAnsi("a\xE4\xB8\xAD"
                       "b"),
            "a?b");  // a中b
}

TEST(Codepage, InvalidUtf8BytesPassThroughAsAnsi) {
  // The lone lead byte is followed by a plain letter rather than a continuation byte, so it cannot
  // be read as UTF-8 and must survive unchanged.
  EXPECT_EQ(utf8ToAnsi(std::string("x\xE9y")), std::string("x\xE9y"));
}

TEST(Codepage, CaseFoldingCoversLatinLetters) {
  EXPECT_EQ(ansiUpper(std::string("kernel32.dll \xE9")), std::string("KERNEL32.DLL \xC9"));
  EXPECT_TRUE(ansiEqualNoCase("System32", "SYSTEM32"));
  // A prefix is not equal: the lengths differ, so case folding alone cannot make these match.
  EXPECT_FALSE(ansiEqualNoCase("System32", "System3"));
  // Case is ignored before ordering, so the last letter decides and "abc" sorts first.
  EXPECT_LT(ansiCompareNoCase("abc", "ABD"), 0);
}

TEST(Codepage, Utf16ConvertsBothWaysInBothByteOrders) {
  const std::string ansi = "A\xFC\x80";  // A, u with diaeresis, euro sign
  EXPECT_EQ(ansiToUtf16(ansi, false), std::string("A\0\xFC\0\xAC\x20", 6));
  EXPECT_EQ(ansiToUtf16(ansi, true), std::string("\0A\0\xFC\x20\xAC", 6));
  // Each byte order must undo its own encoding.
  for (const bool bigEndian : {false, true})
    EXPECT_EQ(utf16ToAnsi(ansiToUtf16(ansi, bigEndian), bigEndian), ansi);
  // A character beyond the code page, one beyond the first plane (a surrogate pair), an odd last byte.
  EXPECT_EQ(utf16ToAnsi(std::string("\x3A\x04\x3D\xD8\x00\xDE"
                                    "B\0"
                                    "C",
                                    9),
                        false),
            "??B");
}

}  // namespace
}  // namespace corvalis::codepage
