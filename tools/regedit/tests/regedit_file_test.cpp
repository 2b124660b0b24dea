/*
 * Tests the REGEDIT4 text layer without the tool. exportRegistryText turns a key of a temporary
 * machine's registry into text. parseRegFile turns text into keys and values, or into an error
 * that names the line. applyRegFile writes a parsed file into a registry. Several tests chain all
 * three: they export from one TempMachine, parse and apply into a second, then compare either the
 * re-exported bytes or the key trees read by readTree. Values are stored with setValue from
 * registry_tree.h, which creates the key path on the way.
 */
#include "platform/regedit_file.h"

#include <gtest/gtest.h>

#include "testkit/temp_machine.h"
#include "tools/regedit/tests/registry_tree.h"

namespace corvalis::platform {
namespace {

using namespace std::string_literals;
using tools::testing::fillClasses;
using tools::testing::readTree;
using tools::testing::setValue;

// Fixture owning one temporary machine. exportText wraps exportRegistryText so that a failed
// export records a test failure with its error and yields an empty string, which then also fails
// the caller's comparison.
class RegeditFileTest : public ::testing::Test {
 protected:
  Registry& reg() { return machine_.platform().registry(); }
  std::string exportText(const std::string& key) {
    std::string error;
    auto text = exportRegistryText(reg(), key, error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
  }
  testkit::TempMachine machine_;
};

// One value to store and the exact line the export must write for it. The data is a std::string
// built with the s suffix so it can hold NUL bytes, and the line is given without its CRLF.
struct ValueLine {
  std::string name;
  std::uint32_t type;
  std::string data;
  std::string line;
};

TEST_F(RegeditFileTest, EachValueIsWrittenInTheFormThatKeepsItsTypeAndBytes) {
  // Text ending in exactly one NUL is written quoted, with quote and backslash escaped. A 4-byte
  // DWORD is read little-endian, so bytes 2a 00 00 00 give dword:0000002a. Text without its
  // closing NUL, or a DWORD of 3 bytes, cannot use the short forms, so it falls back to hex(n)
  // with its type number and its bytes exactly as stored.
  const ValueLine cases[] = {
      {"", kRegSz, "txtfile\0"s, "@=\"txtfile\""},
      {"say \"hi\"", kRegSz, "C:\\dir\0"s, "\"say \\\"hi\\\"\"=\"C:\\\\dir\""},
      {"Size", kRegDword, "\x2a\x00\x00\x00"s, "\"Size\"=dword:0000002a"},
      {"Raw", kRegBinary, "\x01\x02\xff"s, "\"Raw\"=hex:01,02,ff"},
      {"Path", kRegExpandSz, "%a\0"s, "\"Path\"=hex(2):25,61,00"},
      {"List", kRegMultiSz, "a\0b\0\0"s, "\"List\"=hex(7):61,00,62,00,00"},
      {"NoEnd", kRegSz, "abc"s, "\"NoEnd\"=hex(1):61,62,63"},
      {"Odd", kRegDword, "\x01\x02\x03"s, "\"Odd\"=hex(4):01,02,03"},
      {"Nothing", kRegNone, ""s, "\"Nothing\"=hex(0):"},
  };
  // Each case gets a fresh "Case" key that is deleted after the check, so no earlier value is in
  // the export. The search puts CRLF on both sides, so the expected line must stand whole rather
  // than as part of a longer line.
  for (const auto& c : cases) {
    setValue(reg(), kHKeyClassesRoot, "Case", c.name, c.type, c.data);
    EXPECT_NE(exportText("HKEY_CLASSES_ROOT\\Case").find("\r\n" + c.line + "\r\n"), std::string::npos)
        << c.line;
    ASSERT_EQ(reg().deleteTree(kHKeyClassesRoot, "Case"), kErrorSuccess);
  }
}

// Each key line is followed by its values and a blank line. A is written with its subkey Deep
// before B is written. Top appears even though it holds no values.
TEST_F(RegeditFileTest, ExportWalksKeysDepthFirstUnderTheRootNameGiven) {
  setValue(reg(), kHKeyClassesRoot, "Top\\B", "v", kRegSz, "1\0"s);
  setValue(reg(), kHKeyClassesRoot, "Top\\A\\Deep", "", kRegSz, "2\0"s);
  const std::string expected =
      "REGEDIT4\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\Top]\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\Top\\A]\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\Top\\A\\Deep]\r\n@=\"2\"\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\Top\\B]\r\n\"v\"=\"1\"\r\n\r\n";
  // The request uses the abbreviation HKCR, yet every header spells out HKEY_CLASSES_ROOT.
  EXPECT_EQ(exportText("HKCR\\Top"), expected);
}

// A small branch whose export is known to the byte: keys each before their subkeys in the editor's
// order (upper case, punctuation after the letters, as Windows sorts), values in creation order in the
// form of their type, escapes in names and text, empty keys, deep nesting, a key name with brackets,
// quotes and a Windows-1252 letter; read back into another machine, it exports to the same bytes.
TEST_F(RegeditFileTest, ExportOfASmallBranchIsExactAndReadsBackToTheSameText) {
  const auto hkcr = kHKeyClassesRoot;
  std::string bin;
  // 30 bytes, 0 through 29. The expected "Bin" line folds them after the 22nd byte (15), using
  // ",\" then CRLF and a two-space indent.
  for (char c = 0; c < 30; ++c) bin += c;
  const ValueLine values[] = {
      {"", kRegSz, "top\0"s, "@=\"top\""},
      {"Quote \"q\" \\ back", kRegSz, "C:\\dir \"x\"\0"s,
       "\"Quote \\\"q\\\" \\\\ back\"=\"C:\\\\dir \\\"x\\\"\""},
      {"Exp", kRegExpandSz, "%a%\0"s, "\"Exp\"=hex(2):25,61,25,00"},
      {"Multi", kRegMultiSz, "a\0b\0\0"s, "\"Multi\"=hex(7):61,00,62,00,00"},
      {"Dword", kRegDword, "\x2a\x00\x00\x80"s, "\"Dword\"=dword:8000002a"},
      {"Bin", kRegBinary, bin,
       "\"Bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
       "  16,17,18,19,1a,1b,1c,1d"},
      {"None", kRegNone, ""s, "\"None\"=hex(0):"},
      {"Big endian", kRegDwordBigEndian, "\x00\x00\x00\x01"s, "\"Big endian\"=hex(5):00,00,00,01"},
      {"Link", kRegLink, "x"s, "\"Link\"=hex(6):78"},
      {"Resources", kRegResourceList, "\x01"s, "\"Resources\"=hex(8):01"},
      {"Descriptor", kRegFullResourceDescriptor, "\x02"s, "\"Descriptor\"=hex(9):02"},
      {"Requirements", kRegResourceRequirementsList, "\x03"s, "\"Requirements\"=hex(a):03"},
      {"Type 20001", 0x20001, "ab"s, "\"Type 20001\"=hex(20001):61,62"},
      {"Line break", kRegSz, "a\r\nb\0"s, "\"Line break\"=hex(1):61,0d,0a,62,00"},
      {"Unterminated", kRegSz, "abc"s, "\"Unterminated\"=hex(1):61,62,63"},
      {"Empty text", kRegSz, "\0"s, "\"Empty text\"=\"\""},
      {"Short dword", kRegDword, "\x01\x02"s, "\"Short dword\"=hex(4):01,02"},
      {"Odd = ] [ name;", kRegSz, "caf\xe9\0"s, "\"Odd = ] [ name;\"=\"caf\xe9\""},
  };
  // Values are stored in array order, and the expected text lists them in that same order, so the
  // export keeps the order in which values were created.
  for (const auto& v : values) setValue(reg(), hkcr, "Golden", v.name, v.type, v.data);
  const std::string odd = "[odd] ;=\"@ caf\xe9";
  // Keys that get no values, so each must still appear as a header followed only by a blank line.
  for (const char* empty : {"_x", "empty", "Z"}) {
    HKey key = 0;
    ASSERT_EQ(reg().createKey(hkcr, "Golden\\"s + empty, key), kErrorSuccess);
    reg().closeKey(key);
  }
  // A key name holding brackets, a semicolon, an equals sign, a quote, @ and the byte E9. The
  // expected header writes it without any escaping.
  setValue(reg(), hkcr, "Golden\\" + odd, "", kRegSz, "\xe9t\xe9\0"s);
  setValue(reg(), hkcr, "Golden\\deep\\1\\2\\3\\4\\5\\6\\7\\8", "", kRegSz, "bottom\0"s);
  setValue(reg(), hkcr, "Golden\\b", "x", kRegSz, "1\0"s);

  std::string expected = "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\Golden]\r\n";
  for (const auto& v : values) expected += v.line + "\r\n";
  expected += "\r\n[HKEY_CLASSES_ROOT\\Golden\\b]\r\n\"x\"=\"1\"\r\n\r\n";
  std::string deep = "[HKEY_CLASSES_ROOT\\Golden\\deep";
  expected += deep + "]\r\n\r\n";
  // Levels 1 to 7 hold no values, so each has an empty section of its own. Only level 8 carries a
  // default value.
  for (int level = 1; level <= 8; ++level) {
    deep += "\\" + std::to_string(level);
    expected += deep + (level == 8 ? "]\r\n@=\"bottom\"\r\n\r\n" : "]\r\n\r\n");
  }
  // The order after b and deep, namely empty, Z, the name starting with "[", then _x, is the sort
  // order described above the test.
  expected += "[HKEY_CLASSES_ROOT\\Golden\\empty]\r\n\r\n";
  expected += "[HKEY_CLASSES_ROOT\\Golden\\Z]\r\n\r\n";
  expected += "[HKEY_CLASSES_ROOT\\Golden\\" + odd + "]\r\n@=\"\xe9t\xe9\"\r\n\r\n";
  expected += "[HKEY_CLASSES_ROOT\\Golden\\_x]\r\n\r\n";
  const std::string text = exportText("HKEY_CLASSES_ROOT\\Golden");
  EXPECT_EQ(text, expected);

  // The round trip compares bytes. It passes only if parse and apply keep every type, every data
  // byte, value order and the empty keys.
  testkit::TempMachine other;
  std::string error;
  const auto parsed = parseRegFile(text, error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_TRUE(applyRegFile(other.platform().registry(), *parsed, error)) << error;
  const auto again = exportRegistryText(other.platform().registry(), "HKEY_CLASSES_ROOT\\Golden", error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, text);
}

// 100 bytes of 5a cannot fit one line. The test checks that a fold appears, that no physical line
// is longer than 80 characters, and that parsing joins the continuation lines back into the same
// 100 bytes.
TEST_F(RegeditFileTest, LongHexDataIsFoldedAndReadsBack) {
  const std::string bytes(100, '\x5a');
  setValue(reg(), kHKeyClassesRoot, "Long", "Raw", kRegBinary, bytes);
  const auto text = exportText("HKEY_CLASSES_ROOT\\Long");
  EXPECT_NE(text.find(",\\\r\n  5a,"), std::string::npos);
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 80u);
  std::string error;
  const auto parsed = parseRegFile(text, error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->keys.size(), 1u);
  ASSERT_EQ(parsed->keys[0].values.size(), 1u);
  EXPECT_EQ(parsed->keys[0].values[0].data, bytes);
}

// A missing subkey reports "does not exist". An unknown root name also fails, but its message is
// not checked.
TEST_F(RegeditFileTest, ExportOfAMissingKeyIsAnError) {
  std::string error;
  EXPECT_FALSE(exportRegistryText(reg(), "HKEY_CLASSES_ROOT\\NoSuchKey", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  EXPECT_FALSE(exportRegistryText(reg(), "HKEY_NOWHERE\\x", error));
}

// The whole of HKCR round-trips. This test compares key trees, not bytes, so it checks content
// independently of the text layout.
TEST_F(RegeditFileTest, ExportThenImportIntoAnotherMachineGivesTheSameTree) {
  fillClasses(reg());
  const auto text = exportText("HKEY_CLASSES_ROOT");
  testkit::TempMachine other;
  std::string error;
  const auto parsed = parseRegFile(text, error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_TRUE(applyRegFile(other.platform().registry(), *parsed, error)) << error;
  EXPECT_EQ(readTree(other.platform().registry(), kHKeyClassesRoot, ""),
            readTree(reg(), kHKeyClassesRoot, ""));
}

// An empty key string exports the whole registry. The user's value must appear under a path ending
// in \Software\Mine, and its root prefix is not checked.
TEST_F(RegeditFileTest, WholeRegistryExportHoldsTheMachineAndUserRoots) {
  setValue(reg(), kHKeyCurrentUser, "Software\\Mine", "x", kRegSz, "1\0"s);
  const auto text = exportText("");
  EXPECT_NE(text.find("\r\n[HKEY_LOCAL_MACHINE]\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n[HKEY_USERS]\r\n"), std::string::npos);
  EXPECT_NE(text.find("\\Software\\Mine]\r\n\"x\"=\"1\"\r\n"), std::string::npos);
  // The aliases are views of these two; writing them again would double the file.
  EXPECT_EQ(text.find("[HKEY_CLASSES_ROOT"), std::string::npos);
  EXPECT_EQ(text.find("[HKEY_CURRENT_USER"), std::string::npos);
}

// "[-path]" deletes a key with its subkeys, and "name"=- deletes one value. Deleting .never or
// "never", which do not exist, must not fail. The ";" comment line is skipped, and the hex
// continuation is joined into the bytes 01 02. The value list must end up as "stays" then "new",
// with "gone" removed.
TEST_F(RegeditFileTest, ImportDeletesKeyTreesAndValuesAndToleratesMissingOnes) {
  setValue(reg(), kHKeyClassesRoot, ".old\\sub", "", kRegSz, "x\0"s);
  setValue(reg(), kHKeyClassesRoot, ".keep", "gone", kRegSz, "x\0"s);
  setValue(reg(), kHKeyClassesRoot, ".keep", "stays", kRegSz, "y\0"s);
  const std::string text =
      "REGEDIT4\r\n\r\n; a comment\r\n[-HKEY_CLASSES_ROOT\\.old]\r\n[-HKEY_CLASSES_ROOT\\.never]\r\n"
      "[HKEY_CLASSES_ROOT\\.keep]\r\n\"gone\"=-\r\n\"never\"=-\r\n\"new\"=hex:01,\\\r\n  02\r\n";
  std::string error;
  const auto parsed = parseRegFile(text, error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_TRUE(applyRegFile(reg(), *parsed, error)) << error;
  HKey key = 0;
  EXPECT_EQ(reg().openKey(kHKeyClassesRoot, ".old", key), kErrorFileNotFound);
  const auto tree = readTree(reg(), kHKeyClassesRoot, ".keep");
  const tools::testing::Values expected = {{"stays", kRegSz, "y\0"s}, {"new", kRegBinary, "\x01\x02"s}};
  EXPECT_EQ(tree.at(""), expected);
}

TEST(RegeditFileParse, MalformedFilesAreRejectedWithTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "does not begin with REGEDIT4"},
      {"Windows Registry Editor\r\n", "does not begin with REGEDIT4"},
      {"REGEDIT4\r\n\"a\"=\"b\"\r\n", "line 2: a value line outside a key"},
      {"REGEDIT4\r\n[-HKEY_CLASSES_ROOT\\x]\r\n\"a\"=\"b\"\r\n", "line 3: a value line outside a key"},
      {"REGEDIT4\r\n[HKEY_NOWHERE\\x]\r\n", "line 2: the key does not begin with a root key"},
      {"REGEDIT4\r\n[HKEY_CLASSES_ROOT\\x\r\n", "line 2: a key line without its closing"},
      {"REGEDIT4\r\n[HKCR\\x]\r\nname=\"b\"\r\n", "line 3: a value name that is not quoted"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\" \"b\"\r\n", "line 3: a value line without"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=\"open\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=\"bad\\escape\"\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=\"b\" extra\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=dword:123456789\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=dword:\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=hex:01,zz\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=hex:01,,02\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=hex:123\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=hex(2:00\r\n", "line 3: value data"},
      {"REGEDIT4\r\n[HKCR\\x]\r\n\"a\"=text\r\n", "line 3: value data"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseRegFile(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

// Line-feed-only endings are accepted and HKLM is expanded in the stored path. dword:1 becomes the
// four little-endian bytes 01 00 00 00. @="" is the value named "" whose data is a single NUL.
TEST(RegeditFileParse, AcceptsLineFeedsAndAbbreviatedRoots) {
  std::string error;
  const auto parsed = parseRegFile("REGEDIT4\n\n[HKLM\\SOFTWARE\\X]\n\"A\"=dword:1\n@=\"\"\n", error);
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(parsed->keys.size(), 1u);
  EXPECT_EQ(parsed->keys[0].path, "HKEY_LOCAL_MACHINE\\SOFTWARE\\X");
  ASSERT_EQ(parsed->keys[0].values.size(), 2u);
  EXPECT_EQ(parsed->keys[0].values[0].data, "\x01\x00\x00\x00"s);
  EXPECT_EQ(parsed->keys[0].values[1].name, "");
  EXPECT_EQ(parsed->keys[0].values[1].data, "\0"s);
}

}  // namespace
}  // namespace corvalis::platform
