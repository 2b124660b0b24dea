/*
 * Checks the version resource code in both directions: blocks built by encodeVersionInfo parse
 * back to the same VersionInfo, and queryVersionValue answers root, translation and string paths
 * as VerQueryValue would. Hand-patched blocks cover layouts the encoder does not write: characters
 * outside Windows-1252, value lengths in bytes, and the 16-bit layout built by sixteenBitBlock.
 * patch16 writes a little-endian word in place for these patches and for the damage loop, which
 * feeds every truncation and many corrupted lengths to both readers. languageName's table lookup
 * is checked last.
 */
#include "pe/version_resource.h"

#include <gtest/gtest.h>

#include "pe/builder.h"

namespace corvalis::pe {
namespace {

// Starts from makeVersionInfo and changes a few fields, then adds a Comments string with
// Windows-1252 bytes above 0x7F so that the UTF-16 conversion is exercised.
VersionInfo sample() {
  VersionInfo info = makeVersionInfo({6, 0, 2800, 1106}, kFileTypeDll, "Microsoft Corporation",
                                     "Shell Light-weight Utility Library", "SHLWAPI.DLL");
  info.fixed->flags = 0x3;
  info.fixed->subtype = 0;
  info.stringTables[0].strings.emplace_back("Comments", "Caf\xE9 \x80");  // Windows-1252 é and €
  return info;
}

// Writes a little-endian 16-bit word; at + 1 must be inside bytes.
void patch16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

TEST(VersionInfo, EncodesAndParsesBackTheSame) {
  const VersionInfo info = sample();
  const auto parsed = parseVersionInfo(encodeVersionInfo(info));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, info);
  // fileVersion splits the two words back into four parts.
  EXPECT_EQ(parsed->fixed->fileVersion(), (FixedFileInfo::Parts{6, 0, 2800, 1106}));
}

TEST(VersionQuery, AnswersTheThreeKindsOfPath) {
  const std::string block = encodeVersionInfo(sample());
  const auto root = queryVersionValue(block, "\\");
  ASSERT_TRUE(root);
  // The root value is the 52-byte fixed file info; its MS word 0x00060000 is 6 << 16 | 0.
  ASSERT_EQ(root->size(), 52u);
  EXPECT_EQ(FixedFileInfo::decode(*root)->signature, kFixedFileInfoSignature);
  EXPECT_EQ(FixedFileInfo::decode(*root)->fileVersionMS, 0x00060000u);

  // The translation is two little-endian words, 0x0409 and 0x04B0.
  EXPECT_EQ(queryVersionValue(block, "\\VarFileInfo\\Translation"), std::string("\x09\x04\xB0\x04", 4));
  // String values come back with their terminating NUL: 21 characters plus NUL is 22 bytes.
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904B0\\CompanyName"),
            std::string("Microsoft Corporation\0", 22));
  // Components match without case, as VerQueryValue's do.
  EXPECT_EQ(queryVersionValue(block, "\\stringfileinfo\\040904b0\\companyname"),
            std::string("Microsoft Corporation\0", 22));
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904B0\\Comments"),
            std::string("Caf\xE9 \x80\0", 7));
  // A table key that is not present, and a string that is not present, both give no answer.
  EXPECT_FALSE(queryVersionValue(block, "\\StringFileInfo\\040704B0\\CompanyName"));
  EXPECT_FALSE(queryVersionValue(block, "\\StringFileInfo\\040904B0\\SpecialBuild"));
}

// With translations reset, the encoder writes no Translation value, yet the string tables can
// still be found.
TEST(VersionQuery, WithoutTranslationTableTheStringsStillAnswer) {
  VersionInfo info = sample();
  info.translations.reset();
  const std::string block = encodeVersionInfo(info);
  EXPECT_FALSE(queryVersionValue(block, "\\VarFileInfo\\Translation"));
  EXPECT_TRUE(queryVersionValue(block, "\\StringFileInfo\\040904B0\\FileVersion"));
  EXPECT_FALSE(parseVersionInfo(block)->translations);
}

TEST(VersionQuery, TextsOutsideWindows1252BecomeQuestionMarks) {
  // Hand-made: a string block whose value holds a CJK character and a surrogate pair.
  VersionInfo info;
  info.stringTables.push_back({"040904B0", {{"Comments", "ab"}}});
  std::string block = encodeVersionInfo(info);
  // Finds the value "ab" as UTF-16LE and overwrites its two units, one with U+4E2D and one with
  // 0xD83D, with no low surrogate after it; each unit becomes "?".
  const std::size_t value = block.find(std::string("a\0b\0", 4));
  ASSERT_NE(value, std::string::npos);
  patch16(block, value, 0x4E2D);
  patch16(block, value + 2, 0xD83D);
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904B0\\Comments"), std::string("??\0", 3));
}

TEST(VersionQuery, StringValueLengthsCountedInBytesStillGiveTheText) {
  VersionInfo info;
  info.stringTables.push_back({"040904B0", {{"FileVersion", "5.00.2195.1"}, {"ProductName", "Windows"}}});
  std::string block = encodeVersionInfo(info);
  // Some compilers write the length of a string's value in bytes, and a type of 0.
  const std::size_t key = block.find(std::string("F\0i\0l\0e\0V\0", 10));
  ASSERT_NE(key, std::string::npos);
  // key - 4 is the value-length word and key - 2 the type word; 24 is the byte length of
  // "5.00.2195.1" plus NUL (12 units of 2 bytes), and 0 marks the value as binary.
  patch16(block, key - 4, 24);
  patch16(block, key - 2, 0);
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904B0\\FileVersion"),
            std::string("5.00.2195.1\0", 12));
  // The next string must still be found, so reading the first one's value must not throw off the
  // walk to its sibling.
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904B0\\ProductName"), std::string("Windows\0", 8));
}

// The layout of 16-bit files: no type word, 8-bit keys and texts.
std::string sixteenBitBlock() {
  // Builds one node: a length word, a value length in the third byte and a zero in the fourth, the
  // key and NUL padded to 4, the value padded to 4, then the children. The length is written last,
  // so it covers the children, e.g. block("Translation", 4 bytes, "") is 4 + 12 + 4 = 20.
  const auto block = [](std::string key, std::string value, std::string children) {
    std::string out(4, '\0');
    out += key + '\0';
    while (out.size() % 4) out += '\0';
    out += value;
    while (out.size() % 4) out += '\0';
    out += children;
    out[0] = static_cast<char>(out.size() & 0xFF);
    out[1] = static_cast<char>(out.size() >> 8);
    out[2] = static_cast<char>(value.size());
    return out;
  };
  FixedFileInfo fixed;
  fixed.setFileVersion({4, 0, 0, 950});
  fixed.os = kOsDosWindows16;
  const std::string strings = block("040904E4", "",
                                    block("CompanyName", std::string("Microsoft Corporation\0", 22), "") +
                                        block("FileVersion", std::string("4.00.950\0", 9), ""));
  const std::string translation = block("Translation", std::string("\x09\x04\xE4\x04", 4), "");
  return block("VS_VERSION_INFO", fixed.encode(),
               block("StringFileInfo", "", strings) + block("VarFileInfo", "", translation));
}

// The LS word is 0 << 16 | 950; the translation bytes are 0x0409 and 0x04E4, which is 1252.
TEST(VersionQuery, ReadsTheSixteenBitLayout) {
  const std::string block = sixteenBitBlock();
  EXPECT_EQ(FixedFileInfo::decode(*queryVersionValue(block, "\\"))->fileVersionLS, 950u);
  EXPECT_EQ(queryVersionValue(block, "\\StringFileInfo\\040904E4\\FileVersion"),
            std::string("4.00.950\0", 9));
  EXPECT_EQ(queryVersionValue(block, "\\VarFileInfo\\Translation"), std::string("\x09\x04\xE4\x04", 4));
  const auto parsed = parseVersionInfo(block);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->translations, (std::vector<Translation>{{0x0409, 1252}}));
  EXPECT_EQ(parsed->stringTables[0].strings[0].second, "Microsoft Corporation");
}

TEST(VersionInfo, TheSixteenBitLayoutEncodesAndParsesBackTheSame) {
  const VersionInfo info = sample();
  const std::string block = encodeVersionInfo(info, VersionLayout::Ansi);
  // With no type word, the header is 4 bytes and the key starts right after it: 15 characters plus
  // NUL is 16 bytes.
  EXPECT_EQ(block.substr(4, 16), std::string("VS_VERSION_INFO\0", 16));
  EXPECT_EQ(parseVersionInfo(block), info);
}

TEST(VersionQuery, NoAnswerFromAnythingButAVersionBlock) {
  EXPECT_FALSE(queryVersionValue("", "\\"));
  EXPECT_FALSE(queryVersionValue("garbage that is long enough", "\\"));
  std::string block = encodeVersionInfo(sample());
  // The Unicode header is three words, so byte 6 is the first character of the key.
  block[6] = 'X';  // the root's key
  EXPECT_FALSE(queryVersionValue(block, "\\"));
}

// Every prefix of the block, and every word set to 0, 1, 5 or 0xFFFF, goes through both readers;
// the results are ignored, so the test only needs each call to return.
TEST(VersionQuery, EveryTruncatedOrLengthDamagedBlockAnswersSafely) {
  const std::string whole = encodeVersionInfo(sample());
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    const std::string cut = whole.substr(0, length);
    (void)queryVersionValue(cut, "\\StringFileInfo\\040904B0\\Comments");
    (void)parseVersionInfo(cut);
  }
  for (std::size_t at = 0; at + 1 < whole.size(); at += 2) {
    for (std::uint16_t value : {0, 1, 5, 0xFFFF}) {
      std::string damaged = whole;
      patch16(damaged, at, value);
      (void)queryVersionValue(damaged, "\\StringFileInfo\\040904B0\\Comments");
      (void)parseVersionInfo(damaged);
    }
  }
}

// Known ids map to their names; 0 and an id that is not in the table both give "Language Neutral".
TEST(LanguageNames, KnownIdsByNameOthersLanguageNeutral) {
  const struct {
    std::uint32_t id;
    std::string name;
  } cases[] = {{0x0409, "English (United States)"},
               {0x0407, "German (Germany)"},
               {0x040A, "Spanish (Traditional Sort)"},
               {0x0809, "English (United Kingdom)"},
               {0, "Language Neutral"},
               {0x1234, "Language Neutral"}};
  for (const auto& c : cases) EXPECT_EQ(languageName(c.id), c.name) << std::hex << c.id;
}

}  // namespace
}  // namespace corvalis::pe
