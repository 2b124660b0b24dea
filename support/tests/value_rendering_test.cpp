/*
 * Tests how registry value bytes turn into a RegValue number or text, how bytes become compact
 * hex, and how a leading folder variable is expanded. The rendering and expansion checks run over
 * tables of named cases, each case name becoming the test name. The expansion lookup answers each
 * variable with a fixed folder.
 */
#include "support/value_rendering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"

namespace corvalis::support {
namespace {

using namespace std::string_literals;
using namespace corvalis::platform;

// text is what v.text() must give; isNumber and isString are the expected kind and the expected
// out-flag.
struct RenderCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  std::string text;
  bool isNumber;
  bool isString;
};

class RenderValueData : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderValueData, RendersAsTheProgramExpects) {
  const auto& c = GetParam();
  // The flag starts as the opposite of the expected value, so a case passes only if
  // renderValueData sets it.
  bool isString = !c.isString;
  const RegValue v = renderValueData(c.type, c.data, isString);
  EXPECT_EQ(v.text(), c.text);
  EXPECT_EQ(v.isNumber(), c.isNumber);
  EXPECT_EQ(isString, c.isString);
}

// Notable cases in the table. A DWORD is unsigned (all ones give 4294967295), while binary data of
// at most eight bytes is signed from its first four bytes (all ones give -1). Nine bytes switch to
// hex, e.g. 0A 0B 00 10 FF 01 02 03 04 gives "AB010FF1234". A multi-string "one\0two\0\0" becomes
// "one; two; ; ", loses its last two characters and then a trailing space, giving "one; two;".
// Type 11 falls into the default case and gives an empty value.
INSTANTIATE_TEST_SUITE_P(
    Types, RenderValueData,
    testing::Values(
        RenderCase{"SzKeepsTerminator", kRegSz, "abc\0"s, "abc\0"s, false, true},
        RenderCase{"SzEmpty", kRegSz, "", "", false, true},
        RenderCase{"ExpandOneCharacterIsEmpty", kRegExpandSz, "\0"s, "", false, true},
        RenderCase{"ExpandTwoCharacters", kRegExpandSz, "x\0"s, "x\0"s, false, true},
        RenderCase{"DwordAllOnesIsUnsigned", kRegDword, "\xFF\xFF\xFF\xFF"s, "4294967295", true, false},
        RenderCase{"DwordLittleEndian", kRegDword, "\x36\x08\0\0"s, "2102", true, false},
        RenderCase{"DwordShortData", kRegDword, "\x05"s, "5", true, false},
        RenderCase{"BinaryFourBytes", kRegBinary, "\x01\0\0\0"s, "1", true, false},
        RenderCase{"BinaryIsSigned", kRegBinary, "\xFF\xFF\xFF\xFF"s, "-1", true, false},
        RenderCase{"BinaryEightBytesIgnoresTail", kRegBinary, "\x02\0\0\0\xFF\xFF\xFF\xFF"s, "2", true,
                   false},
        RenderCase{"BinaryTwoBytes", kRegBinary, "\x34\x12"s, "4660", true, false},
        RenderCase{"BinaryEmptyIsZero", kRegBinary, "", "0", true, false},
        RenderCase{"NoneShort", kRegNone, "\x07"s, "7", true, false},
        RenderCase{"Type10Short", kRegResourceRequirementsList, "\x0A\0"s, "10", true, false},
        RenderCase{"BinaryNineBytesIsHex", kRegBinary, "\x0A\x0B\0\x10\xFF\x01\x02\x03\x04"s, "AB010FF1234",
                   false, false},
        RenderCase{"BinaryTwelveBytesIsHex", kRegBinary, "\x0A\x0B\0\0\0\0\0\0\0\0\0\0"s, "AB0000000000",
                   false, false},
        RenderCase{"BigEndianDwordIsHex", kRegDwordBigEndian, "\0\0\x01\x2C"s, "0012C", false, false},
        RenderCase{"ResourceListIsHex", kRegResourceList, "\xAB"s, "AB", false, false},
        RenderCase{"FullDescriptorIsHex", kRegFullResourceDescriptor, "\x01\x02"s, "12", false, false},
        RenderCase{"MultiSzTwoStrings", kRegMultiSz, "one\0two\0\0"s, "one; two;", false, false},
        RenderCase{"MultiSzLettersAB", kRegMultiSz, "a\0b\0\0"s, "a; b;", false, false},
        RenderCase{"MultiSzWithoutFinalNul", kRegMultiSz, "one\0two\0"s, "one; two", false, false},
        RenderCase{"MultiSzEmptyList", kRegMultiSz, "\0"s, "", false, false},
        RenderCase{"MultiSzNoData", kRegMultiSz, "", "", false, false},
        RenderCase{"LinkIsEmpty", kRegLink, "xyz", "", false, false},
        RenderCase{"QwordIsEmpty", 11, "\x01\0\0\0\0\0\0\0"s, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes 0A, 0B, 00, FF and 10 give A, B, 0, FF and 10, which join to "AB0FF10".
TEST(HexText, WritesEveryByteWithoutLeadingZeros) {
  EXPECT_EQ(hexText("\x0A\x0B\x00\xFF\x10"s), "AB0FF10");
  EXPECT_EQ(hexText(""), "");
}

struct ExpandCase {
  const char* name;
  const char* text;
  const char* expanded;
};

class ExpandFolderVariable : public testing::TestWithParam<ExpandCase> {};

// The "?" return is reached only by a FolderVariable outside the four listed.
TEST_P(ExpandFolderVariable, ReplacesOnlyALeadingVariable) {
  const auto lookup = [](FolderVariable v) -> std::string {
    switch (v) {
      case FolderVariable::SystemRoot:
        return "C:\\WINNT";
      case FolderVariable::ProgramFiles:
        return "C:\\Program Files";
      case FolderVariable::CommonProgramFiles:
        return "C:\\Program Files\\Common Files";
      case FolderVariable::UserAppData:
        return "C:\\Documents and Settings\\Al\\Application Data";
    }
    return "?";
  };
  EXPECT_EQ(expandFolderVariable(GetParam().text, lookup), GetParam().expanded);
}

// Matching ignores case. %userappdata% is expanded only after a leading quote, and only a variable
// at the very start is replaced, once. %windir% is not in the table, and a lone quote gives back
// just the quote.
INSTANTIATE_TEST_SUITE_P(
    Values, ExpandFolderVariable,
    testing::Values(ExpandCase{"SystemRoot", "%SystemRoot%\\system32\\x.dll", "C:\\WINNT\\system32\\x.dll"},
                    ExpandCase{"QuotedProgramFiles", "\"%ProgramFiles%\\A\\b.exe\" /x",
                               "\"C:\\Program Files\\A\\b.exe\" /x"},
                    ExpandCase{"CommonProgramFiles", "%COMMONPROGRAMFILES%\\y",
                               "C:\\Program Files\\Common Files\\y"},
                    ExpandCase{"QuotedUserAppData", "\"%userappdata%\\z\"",
                               "\"C:\\Documents and Settings\\Al\\Application Data\\z\""},
                    ExpandCase{"UnquotedUserAppDataStays", "%UserAppData%\\z", "%UserAppData%\\z"},
                    ExpandCase{"NotAtTheStart", "x %SystemRoot%", "x %SystemRoot%"},
                    ExpandCase{"OtherVariableStays", "%windir%\\x", "%windir%\\x"},
                    ExpandCase{"OnlyTheFirstVariable", "%SystemRoot%%SystemRoot%", "C:\\WINNT%SystemRoot%"},
                    ExpandCase{"QuoteAlone", "\"", "\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The lookup may ask the user, so a path without a variable must not call it at all.
TEST(ExpandFolderVariable, AsksForNoFolderWhenNoneIsNamed) {
  int lookups = 0;
  const auto counting = [&lookups](FolderVariable) {
    ++lookups;
    return std::string("X");
  };
  EXPECT_EQ(expandFolderVariable("C:\\plain\\path", counting), "C:\\plain\\path");
  EXPECT_EQ(lookups, 0);
}

}  // namespace
}  // namespace corvalis::support
