// Reading, writing, testing and deleting registry values through the support routines, on a real
// registry store of a temporary machine.
#include <gtest/gtest.h>

#include <string>

#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using namespace std::string_literals;
using namespace corvalis::platform;
using test::SystemOnMachine;

// A key under which most of the tests below store their values.
constexpr const char* kKey = "Software\\Corvalis Test";

TEST(ReadRegValue, RemovesTheTerminatorOfAString) {
  SystemOnMachine m;
  // The raw data ends in a NUL, and the value is asked for as "name", so this covers both
  // stripping the terminator and matching the value name without regard to case.
  m.setRaw(kHKeyLocalMachine, kKey, "Name", kRegSz, "abc\0"s);
  const RegValue v = m.sys.ReadRegValue(kKey, "name", kRootLocalMachine);
  EXPECT_EQ(v, "abc");
  EXPECT_EQ(m.sys.LastRegValue, "abc");
  EXPECT_TRUE(m.sys.RegKeyOpened);
  EXPECT_TRUE(m.sys.RegValueFound);
}

TEST(ReadRegValue, MissingValueInAnExistingKeyIsEmptyWithTheKeyOpened) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, kKey, "Other", kRegSz, "x\0"s);
  // LastRegValue is preset to "stale", so the empty result shows that a miss overwrites it.
  m.sys.LastRegValue = RegValue("stale");
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Missing", kRootLocalMachine), "");
  EXPECT_EQ(m.sys.LastRegValue, "");
  EXPECT_TRUE(m.sys.RegKeyOpened);
}

TEST(ReadRegValue, MissingKeyIsEmptyWithTheKeyNotOpened) {
  SystemOnMachine m;
  m.sys.LastRegValue = RegValue("stale");
  // When the key is missing, RegKeyOpened stays false, which tells this case apart from a missing
  // value in an existing key.
  EXPECT_EQ(m.sys.ReadRegValue("Software\\Nowhere", "x", kRootLocalMachine), "");
  EXPECT_EQ(m.sys.LastRegValue, "");
  EXPECT_FALSE(m.sys.RegKeyOpened);
}

TEST(ReadRegValue, NumbersComeBackAsNumbers) {
  SystemOnMachine m;
  // Little-endian bytes 36 08 00 00 are 0x0836 = 2102. The DWORD FF FF FF FF reads as 4294967295,
  // so it is taken as unsigned.
  m.setRaw(kHKeyCurrentUser, kKey, "Section", kRegBinary, "\x36\x08\0\0"s);
  m.setRaw(kHKeyCurrentUser, kKey, "Count", kRegDword, "\xFF\xFF\xFF\xFF"s);
  const RegValue section = m.sys.ReadRegValue(kKey, "Section", kRootCurrentUser);
  EXPECT_TRUE(section.isNumber());
  EXPECT_EQ(section.asNumber(), 2102);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Count", kRootCurrentUser), "4294967295");
}

TEST(ReadRegValue, RootCodesNameTheirRoots) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, "SOFTWARE\\Classes\\.tst", "", kRegSz, "tstfile\0"s);
  m.setRaw(kHKeyUsers, ".DEFAULT\\Software\\Corvalis Test", "v", kRegSz, "users\0"s);
  // kRootClassesRoot reads below SOFTWARE\Classes of the local machine, and kRootUsers reads from
  // the users root.
  EXPECT_EQ(m.sys.ReadRegValue(".tst", "", kRootClassesRoot), "tstfile");
  EXPECT_EQ(m.sys.ReadRegValue(".DEFAULT\\Software\\Corvalis Test", "v", kRootUsers), "users");
}

TEST(ReadRegValue, AnUnknownRootCodeOpensNoKeyButCountsAsOpened) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, kKey, "Name", kRegSz, "abc\0"s);
  // Root code 9 reads nothing, yet RegKeyOpened is true.
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Name", 9), "");
  EXPECT_TRUE(m.sys.RegKeyOpened);
}

TEST(ReadRegValue, ExpandsTheWindowsFolder) {
  SystemOnMachine m;
  // %SystemRoot% becomes the Windows folder C:\WINNT.
  m.setRaw(kHKeyLocalMachine, kKey, "Path", kRegExpandSz, "%SystemRoot%\\system32\\x.dll\0"s);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Path", kRootLocalMachine), "C:\\WINNT\\system32\\x.dll");
}

TEST(ReadRegValue, ExpandsProgramFilesInsideAQuotedCommandLine) {
  SystemOnMachine m;
  // The variable is replaced inside the quotes, and the text after them is kept as it is.
  m.setRaw(kHKeyLocalMachine, kKey, "Command", kRegExpandSz, "\"%ProgramFiles%\\A\\b.exe\" /go\0"s);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Command", kRootLocalMachine), "\"C:\\Program Files\\A\\b.exe\" /go");
}

TEST(ReadRegValue, ExpandsApplicationDataOnlyInsideQuotes) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, kKey, "Quoted", kRegExpandSz, "\"%UserAppData%\\x\"\0"s);
  // The same variable is expanded in the quoted value but left literal in the bare one.
  m.setRaw(kHKeyLocalMachine, kKey, "Bare", kRegExpandSz, "%UserAppData%\\x\0"s);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Quoted", kRootLocalMachine),
            "\"C:\\Documents and Settings\\Administrator\\Application Data\\x\"");
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Bare", kRootLocalMachine), "%UserAppData%\\x");
}

TEST(ReadRegValue, AnEmptyExpandableStringIsEmpty) {
  SystemOnMachine m;
  // Data made only of a terminator gives an empty text and still counts as found.
  m.setRaw(kHKeyLocalMachine, kKey, "Empty", kRegExpandSz, "\0"s);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Empty", kRootLocalMachine), "");
  EXPECT_TRUE(m.sys.RegValueFound);
}

TEST(ReadRegValue, AFolderValueNamingItselfEndsItsExpansion) {
  SystemOnMachine m;
  // ProgramFilesDir itself contains %ProgramFiles%. Reading it must end rather than expand through
  // itself. Only the trailing "\x" is checked, since the prefix it expands to is not fixed.
  m.setRaw(kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", kRegExpandSz,
           "%ProgramFiles%\\x\0"s);
  const RegValue v = m.sys.ReadRegValue("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                                        kRootLocalMachine);
  EXPECT_EQ(v.text().substr(v.text().size() - 2), "\\x");
}

TEST(ReadRegValue, MultiStringJoinsItsStrings) {
  SystemOnMachine m;
  // Each string is followed by ';', and the strings are joined by a space: "one\0two\0\0" gives
  // "one; two;".
  m.setRaw(kHKeyLocalMachine, kKey, "List", kRegMultiSz, "one\0two\0\0"s);
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "List", kRootLocalMachine), "one; two;");
}

TEST(WriteRegValue, WritesAStringWithItsTerminatorAndANumberAsFourBytes) {
  SystemOnMachine m;
  m.createKey(kHKeyCurrentUser, kKey);
  // A string is stored as REG_SZ with its NUL. The number 2102 is stored as the four bytes 36 08
  // 00 00, and the text "-2" is read as a number and stored as FE FF FF FF.
  EXPECT_EQ(m.sys.WriteRegValue(kKey, "Text", RegValue("hello"), kRootCurrentUser, kTypeString),
            kErrorSuccess);
  EXPECT_EQ(m.sys.WriteRegValue(kKey, "Section", RegValue::number(2102), kRootCurrentUser, kTypeBinary),
            kErrorSuccess);
  EXPECT_EQ(m.sys.WriteRegValue(kKey, "FromText", RegValue("-2"), kRootCurrentUser, kTypeBinary),
            kErrorSuccess);

  auto& reg = m.machine.platform().registry();
  HKey h = 0;
  ASSERT_EQ(reg.openKey(kHKeyCurrentUser, kKey, h), kErrorSuccess);
  RegKeyHandle handle(reg, h);
  std::uint32_t type = 0;
  std::string data;
  ASSERT_EQ(reg.queryValue(h, "Text", &type, &data), kErrorSuccess);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(data, "hello\0"s);
  ASSERT_EQ(reg.queryValue(h, "Section", &type, &data), kErrorSuccess);
  EXPECT_EQ(type, kRegBinary);
  EXPECT_EQ(data, "\x36\x08\0\0"s);
  ASSERT_EQ(reg.queryValue(h, "FromText", &type, &data), kErrorSuccess);
  EXPECT_EQ(data, "\xFE\xFF\xFF\xFF"s);
  // Reading the binary value back through ReadRegValue returns the number that was written.
  EXPECT_EQ(m.sys.ReadRegValue(kKey, "Section", kRootCurrentUser).asNumber(), 2102);
}

TEST(WriteRegValue, OnAMissingKeyFailsAndCreatesNothing) {
  SystemOnMachine m;
  // The write fails on a missing key, and the key is not created as a side effect.
  EXPECT_NE(m.sys.WriteRegValue("Software\\Missing", "x", RegValue("1"), kRootCurrentUser, kTypeString),
            kErrorSuccess);
  EXPECT_FALSE(m.keyExists(kHKeyCurrentUser, "Software\\Missing"));
}

TEST(WriteRegValue, OtherTypesAndTextsThatAreNoNumberWriteNothing) {
  SystemOnMachine m;
  m.createKey(kHKeyCurrentUser, kKey);
  // Type code 4 still returns kErrorSuccess, but the checks below show that no value was stored.
  // Text that is not a number fails and stores nothing.
  EXPECT_EQ(m.sys.WriteRegValue(kKey, "Dword", RegValue::number(5), kRootCurrentUser, 4), kErrorSuccess);
  EXPECT_NE(m.sys.WriteRegValue(kKey, "Bad", RegValue("abc"), kRootCurrentUser, kTypeBinary), kErrorSuccess);
  EXPECT_FALSE(m.sys.RegKeyExists(kRootCurrentUser, kKey, std::string_view("Dword")));
  EXPECT_FALSE(m.sys.RegKeyExists(kRootCurrentUser, kKey, std::string_view("Bad")));
}

TEST(RegKeyExists, AnswersForKeysAndValues) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, kKey, "There", kRegSz, "1\0"s);
  const struct {
    const char* key;
    const char* value;
    bool exists;
  } cases[] = {
      {kKey, "", true}, {kKey, "There", true}, {kKey, "Absent", false}, {"Software\\Absent", "", false}};
  for (const auto& c : cases) {
    // RegValueFound is preset to the opposite of the expected answer, so the check after the call
    // proves that the call set it.
    m.sys.RegValueFound = !c.exists;
    EXPECT_EQ(m.sys.RegKeyExists(kRootLocalMachine, c.key, std::string_view(c.value)), c.exists)
        << c.key << c.value;
    EXPECT_EQ(m.sys.RegValueFound, c.exists);
  }
}

TEST(RegKeyExists, WithAnEmptyKeyUsesTheCallersCurrentKey) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", "Path",
           kRegSz, "C:\\Program Files\\Internet Explorer\0"s);
  // With an empty key, the key is RegBaseKey followed by RegSubKey, which brings its own
  // backslash. RegValueName is copied into the caller's valueName before it is looked up.
  m.sys.RegBaseKey = "SOFTWARE\\Microsoft\\Windows";
  m.sys.RegSubKey = "\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
  m.sys.RegValueName = "Path";
  std::string valueName;
  EXPECT_TRUE(m.sys.RegKeyExists(kRootLocalMachine, "", valueName));
  EXPECT_EQ(valueName, "Path");
  m.sys.RegValueName = "Nothing";
  EXPECT_FALSE(m.sys.RegKeyExists(kRootLocalMachine, "", valueName));
  EXPECT_EQ(valueName, "Nothing");
}

TEST(RegKeyExists, AFailureOtherThanNotFoundCountsAsExisting) {
  SystemOnMachine m;
  // Root 9 fails for a reason other than "not found", so the answer is true.
  EXPECT_TRUE(m.sys.RegKeyExists(9, kKey, std::string_view()));
}

TEST(EnumKeyAt, NamesEachSubkeyThenNoMoreKeys) {
  SystemOnMachine m;
  // Beta is created first, yet alpha comes back at index 0. Index 2 is past the two subkeys and
  // gives "NO_MORE_KEYS".
  m.createKey(kHKeyLocalMachine, "Software\\Enum\\Beta");
  m.createKey(kHKeyLocalMachine, "Software\\Enum\\alpha");
  auto& reg = m.machine.platform().registry();
  HKey h = 0;
  ASSERT_EQ(reg.openKey(kHKeyLocalMachine, "Software\\Enum", h), kErrorSuccess);
  RegKeyHandle handle(reg, h);
  m.sys.EnumKeyAt(0, h);
  EXPECT_EQ(m.sys.EnumKeyName, "alpha");
  m.sys.EnumKeyAt(1, h);
  EXPECT_EQ(m.sys.EnumKeyName, "Beta");
  m.sys.EnumKeyAt(2, h);
  EXPECT_EQ(m.sys.EnumKeyName, "NO_MORE_KEYS");
}

TEST(EnumKeyAt, AnInvalidKeyIsABadKey) {
  SystemOnMachine m;
  // 0x1234 is not an open handle, so the name becomes "BAD_KEY".
  m.sys.EnumKeyAt(0, 0x1234);
  EXPECT_EQ(m.sys.EnumKeyName, "BAD_KEY");
}

TEST(DeleteRegKey, DeletesAKeyWithoutSubkeysAndSilentlyKeepsOneWithSubkeys) {
  SystemOnMachine m;
  m.setRaw(kHKeyLocalMachine, "Software\\Del\\Leaf", "v", kRegSz, "1\0"s);
  m.createKey(kHKeyLocalMachine, "Software\\Del\\Tree\\Child");
  // Leaf is removed together with its value. Tree has a subkey, so it stays, and no error is
  // reported.
  m.sys.DeleteRegKey("Software\\Del\\Leaf", kRootLocalMachine);
  m.sys.DeleteRegKey("Software\\Del\\Tree", kRootLocalMachine);
  EXPECT_FALSE(m.keyExists(kHKeyLocalMachine, "Software\\Del\\Leaf"));
  EXPECT_TRUE(m.keyExists(kHKeyLocalMachine, "Software\\Del\\Tree\\Child"));
}

TEST(DeleteRegValue, RemovesTheValueAndLeavesAMissingKeyCreated) {
  SystemOnMachine m;
  m.setRaw(kHKeyCurrentUser, kKey, "Gone", kRegSz, "1\0"s);
  m.setRaw(kHKeyCurrentUser, kKey, "Kept", kRegSz, "2\0"s);
  // "gone" removes the value "Gone" without regard to case and leaves "Kept". Deleting from the
  // missing Software\Fresh creates that key.
  m.sys.DeleteRegValue(kKey, "gone", kRootCurrentUser);
  EXPECT_FALSE(m.sys.RegKeyExists(kRootCurrentUser, kKey, std::string_view("Gone")));
  EXPECT_TRUE(m.sys.RegKeyExists(kRootCurrentUser, kKey, std::string_view("Kept")));
  m.sys.DeleteRegValue("Software\\Fresh", "x", kRootCurrentUser);
  EXPECT_TRUE(m.keyExists(kHKeyCurrentUser, "Software\\Fresh"));
}

TEST(ShellFolderPath, ReadsTheFoldersOfTheRegistry) {
  SystemOnMachine m;
  // Folder names match without regard to case, and "CommonFiles" and "CommonFilesDir" name the
  // same folder. No lookup here requests the program's end.
  EXPECT_EQ(m.sys.ShellFolderPath("ProgramFiles"), "C:\\Program Files");
  EXPECT_EQ(m.sys.ShellFolderPath("commonfiles"), "C:\\Program Files\\Common Files");
  EXPECT_EQ(m.sys.ShellFolderPath("CommonFilesDir"), "C:\\Program Files\\Common Files");
  EXPECT_EQ(m.sys.ShellFolderPath("Desktop"), "C:\\Documents and Settings\\Administrator\\Desktop");
  EXPECT_FALSE(m.sys.ProgramEndRequested);
}

TEST(ShellFolderPath, FallsBackToTheCommonFolderOfAllUsers) {
  SystemOnMachine m;
  // Once the user's AppData entry is removed, the folder of All Users is used instead.
  m.sys.DeleteRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\shell folders", "AppData",
                       kRootCurrentUser);
  EXPECT_EQ(m.sys.ShellFolderPath("appdata"), "C:\\Documents and Settings\\All Users\\Application Data");
}

TEST(ShellFolderPath, AMissingFolderEndsTheProgramWithAMessage) {
  SystemOnMachine m;
  m.sys.DeleteRegValue("Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", kRootLocalMachine);
  // The message repeats the asked name in lower case, "commonfiles", followed by three spaces. It
  // offers OK only, and the call then returns empty and requests the program's end.
  m.dialogs.expectMessage(
      "The Registry is missing information about the location of your commonfiles   This program will now "
      "shut down.",
      ui::kOkOnly, ui::MsgResult::Ok);
  EXPECT_EQ(m.sys.ShellFolderPath("CommonFiles"), "");
  EXPECT_TRUE(m.sys.ProgramEndRequested);
}

}  // namespace
}  // namespace corvalis::support
