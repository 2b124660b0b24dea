/*
 * Checks Registry, a store of keys and values in an SQLite file created by TempRegistry. The tests
 * cover case-insensitive names that keep their first spelling, raw value bytes and types,
 * enumeration order, readTree against the same data read key by key, Win32 error codes, deletion,
 * and predefined roots and their aliases. They also cover sharing between stores, threads and
 * processes, and foreign, damaged or read-only files. The fixture opens one store per test in
 * SetUp and closes it in TearDown. Several tests open a second store on the same file, which shows
 * what was committed to disk.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/tests/key_by_key.h"
#include "platform/tests/registry_fixture.h"
#include "testkit/read_only_folder.h"

namespace corvalis::platform {
namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reg_ = temp_.open();
    ASSERT_NE(reg_, nullptr);
  }
  void TearDown() override { reg_.reset(); }

  std::filesystem::path dbPath() const { return temp_.db(); }
  std::unique_ptr<Registry> openStore(const std::string& user = "Administrator") { return temp_.open(user); }
  // Creates or opens a key and expects success. It uses the fixture's store unless another store
  // is given, and returns the handle, or 0 when creation failed.
  HKey create(HKey root, std::string_view path, Registry* reg = nullptr) {
    HKey key = 0;
    EXPECT_EQ((reg ? reg : reg_.get())->createKey(root, path, key), kErrorSuccess) << path;
    return key;
  }
  // Lists subkeys by index until enumKey stops succeeding, which happens at kErrorNoMoreItems or
  // on an error.
  std::vector<std::string> subkeys(HKey key) {
    std::vector<std::string> names;
    std::string name;
    for (std::uint32_t i = 0; reg_->enumKey(key, i, name) == kErrorSuccess; ++i) names.push_back(name);
    return names;
  }

  TempRegistry temp_;
  std::unique_ptr<Registry> reg_;
};

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheirCase) {
  bool created = false;
  HKey key = 0;
  // created is true the first time and false when the same path comes again in another case.
  ASSERT_EQ(reg_->createKey(kHKeyLocalMachine, "SOFTWARE\\MyVendor\\Tool", key, &created), kErrorSuccess);
  EXPECT_TRUE(created);
  HKey again = 0;
  ASSERT_EQ(reg_->createKey(kHKeyLocalMachine, "software\\MYVENDOR\\tool", again, &created), kErrorSuccess);
  EXPECT_FALSE(created);
  // keyPath keeps the case of the first creation, not the case of the later call.
  EXPECT_EQ(reg_->keyPath(again).value_or(""), "HKEY_LOCAL_MACHINE\\SOFTWARE\\MyVendor\\Tool");

  HKey opened = 0;
  // Leading and trailing backslashes in the path are accepted.
  ASSERT_EQ(reg_->openKey(kHKeyLocalMachine, "\\Software\\myvendor\\TOOL\\", opened), kErrorSuccess);
  EXPECT_EQ(reg_->keyPath(opened), reg_->keyPath(key));
  // Upper case of Windows-1252 letters beyond ASCII counts too.
  create(kHKeyLocalMachine, "SOFTWARE\\\xE9t\xE9");
  EXPECT_EQ(reg_->openKey(kHKeyLocalMachine, "software\\\xC9T\xC9", opened), kErrorSuccess);
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndOverwriteKeepsTheFirstName) {
  const HKey key = create(kHKeyCurrentUser, "Software\\Test");
  ASSERT_EQ(reg_->setValue(key, "Color", kRegSz, std::string("red\0", 4)), kErrorSuccess);
  // The second set differs only in case, so it overwrites the data but the name stays "Color".
  // Only one value exists afterwards.
  ASSERT_EQ(reg_->setValue(key, "COLOR", kRegSz, std::string("blue\0", 5)), kErrorSuccess);
  std::string name, data;
  std::uint32_t type = 0;
  ASSERT_EQ(reg_->enumValue(key, 0, name, &type, &data), kErrorSuccess);
  EXPECT_EQ(name, "Color");
  EXPECT_EQ(data, std::string("blue\0", 5));
  EXPECT_EQ(reg_->enumValue(key, 1, name, &type, &data), kErrorNoMoreItems);
}

TEST_F(RegistryTest, ValuesKeepTypeAndRawBytes) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Types");
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // The data are raw bytes, including their terminators. "" is the default value, and 0x12345 is
  // not a known type but is still stored as given.
  const std::vector<Case> cases = {
      {"", kRegSz, std::string("default\0", 8)},
      {"sz", kRegSz, std::string("a\xE9z\0", 4)},
      {"expand", kRegExpandSz, std::string("%SystemRoot%\\x.dll\0", 19)},
      {"binary", kRegBinary, std::string("\x00\xFF\x10\x00", 4)},
      {"dword", kRegDword, std::string("\xFF\xFF\xFF\xFF", 4)},
      {"multi", kRegMultiSz, std::string("one\0two\0\0", 9)},
      {"none-empty", kRegNone, std::string()},
      {"odd type", 0x12345, std::string("x")},
  };
  for (const auto& c : cases) ASSERT_EQ(reg_->setValue(key, c.name, c.type, c.data), kErrorSuccess) << c.name;
  // Reading through a second store shows the values reached the file and were not only held in
  // memory.
  auto other = openStore();
  HKey same = 0;
  ASSERT_EQ(other->openKey(kHKeyLocalMachine, "SOFTWARE\\Types", same), kErrorSuccess);
  for (const auto& c : cases) {
    // type, size and data start with junk so that the test sees each of them overwritten.
    std::uint32_t type = 0, size = 99;
    std::string data = "junk";
    ASSERT_EQ(other->queryValue(same, c.name, &type, &data), kErrorSuccess) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
    ASSERT_EQ(other->queryValueSize(same, c.name, &type, &size), kErrorSuccess) << c.name;
    EXPECT_EQ(size, c.data.size()) << c.name;
  }
}

TEST_F(RegistryTest, SubkeysEnumerateInCaseInsensitiveOrderValuesInCreationOrder) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Order");
  for (const char* name : {"beta", "Alpha", "_under", "GAMMA", "alpha2", "10", "9"}) create(key, name);
  // Names sort as text by their upper case. "10" comes before "9", "alpha2" follows its prefix
  // "Alpha", and "_" (0x5F) comes after the upper-case letters (up to 0x5A).
  EXPECT_EQ(subkeys(key),
            (std::vector<std::string>{"10", "9", "Alpha", "alpha2", "beta", "GAMMA", "_under"}));

  for (const char* name : {"zeta", "Alpha", "mid"})
    ASSERT_EQ(reg_->setValue(key, name, kRegDword, "1234"), 0u);
  ASSERT_EQ(reg_->setValue(key, "ALPHA", kRegDword, "5678"), kErrorSuccess);  // rewrite keeps the place
  std::vector<std::string> names;
  std::string name;
  for (std::uint32_t i = 0; reg_->enumValue(key, i, name, nullptr, nullptr) == kErrorSuccess; ++i)
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "mid"}));
}

// The branch read at once is the branch read key by key: the same keys in the same order (the upper
// case of Windows-1252, accents after ASCII), the values in creation order with their bytes, keys
// without values, and a branch nested deeper than any installation's.
TEST_F(RegistryTest, ReadTreeGivesAtOnceWhatTheCallsGiveKeyByKey) {
  using namespace std::string_literals;
  // The children's names include blanks, brackets, "=", ";", quotes and accented letters, to check
  // sorting and storage of unusual names.
  const HKey top = create(kHKeyLocalMachine, "SOFTWARE\\Tree");
  for (const char* name :
       {"b", "Z", "~tilde", "\xe9t\xe9", "A", "a_", "[x] ;=\"@", "  lead", "0", "_under", "caf\xe9", "empty"})
    reg_->closeKey(create(top, name));
  const HKey values = create(top, "A");
  ASSERT_EQ(reg_->setValue(values, "", kRegSz, "default\0"s), kErrorSuccess);
  ASSERT_EQ(reg_->setValue(values, "Bin", kRegBinary, "\x00\xff"s), kErrorSuccess);
  ASSERT_EQ(reg_->setValue(values, "Empty", kRegNone, ""s), kErrorSuccess);
  // 3 << 20 makes a value of 3 MiB.
  ASSERT_EQ(reg_->setValue(values, "Big", kRegBinary, std::string(3 << 20, '\x5a')), kErrorSuccess);
  ASSERT_EQ(reg_->setValue(values, "BIN", kRegDword, "\x01\x00\x00\x00"s), kErrorSuccess);  // keeps its place
  std::string deep = "0";
  // deep has 100 components: "0", then the digits 1 to 9 repeating, each the level mod 10. It ends
  // "\7\8\9".
  for (int level = 1; level < 100; ++level) deep += "\\" + std::to_string(level % 10);
  const HKey bottom = create(top, deep);
  ASSERT_EQ(reg_->setValue(bottom, "at the bottom", kRegSz, "yes\0"s), kErrorSuccess);

  std::vector<RegTreeKey> keys;
  ASSERT_EQ(reg_->readTree(kHKeyLocalMachine, "SOFTWARE\\Tree", keys), kErrorSuccess);
  EXPECT_EQ(keys, readKeyByKey(*reg_, kHKeyLocalMachine, "SOFTWARE\\Tree"));
  const auto paths = pathsOf(keys);
  // 112 keys: the top, its 12 children, and the 99 keys below "0". The list is in depth-first
  // order, so "0" at index 2 is followed by its 99 descendants, ending with the deepest at 101.
  // "A" follows at 102.
  ASSERT_EQ(paths.size(), 112u);
  EXPECT_EQ(paths[0], "");
  EXPECT_EQ(paths[1], "  lead");
  EXPECT_EQ(paths[2], "0");
  EXPECT_EQ(paths[101], deep);
  EXPECT_EQ(std::vector<std::string>(paths.begin() + 102, paths.end()),
            (std::vector<std::string>{"A", "a_", "b", "caf\xe9", "empty", "Z", "[x] ;=\"@", "_under",
                                      "~tilde", "\xe9t\xe9"}));
  ASSERT_EQ(keys[101].values.size(), 1u);
  EXPECT_EQ(keys[101].values[0].data, "yes\0"s);
  // "BIN" rewrote "Bin", so the value keeps the old name and its second place but takes the DWORD
  // type and data.
  const std::vector<RegTreeValue> expected = {{"", kRegSz, "default\0"s},
                                              {"Bin", kRegDword, "\x01\x00\x00\x00"s},
                                              {"Empty", kRegNone, ""},
                                              {"Big", kRegBinary, std::string(3 << 20, '\x5a')}};
  EXPECT_EQ(keys[102].values, expected);
  // Index 106 is "empty" (A 102, a_ 103, b 104, caf\xe9 105), a key with no values.
  EXPECT_TRUE(keys[106].values.empty());

  // Through an alias and from an open key, the paths are below the key read.
  ASSERT_EQ(reg_->readTree(kHKeyLocalMachine, "SOFTWARE\\Tree\\" + deep.substr(0, deep.size() - 4), keys),
            kErrorSuccess);
  EXPECT_EQ(pathsOf(keys), (std::vector<std::string>{"", "8", "8\\9"}));
  reg_->closeKey(create(kHKeyClassesRoot, ".txt\\ShellNew"));
  // Through the HKCR alias, paths are relative to the key read, not to HKLM\SOFTWARE\Classes.
  ASSERT_EQ(reg_->readTree(kHKeyClassesRoot, ".txt", keys), kErrorSuccess);
  EXPECT_EQ(pathsOf(keys), (std::vector<std::string>{"", "ShellNew"}));
  // An open handle with an empty path reads just that key and its values.
  ASSERT_EQ(reg_->readTree(values, "", keys), kErrorSuccess);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].values, expected);
}

TEST_F(RegistryTest, ReadTreeOfAKeyThatIsNotThereSaysWhy) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Gone");
  // keys starts non-empty to show that a failed read clears it.
  std::vector<RegTreeKey> keys{{"left over", {}}};
  EXPECT_EQ(reg_->readTree(kHKeyLocalMachine, "SOFTWARE\\Missing", keys), kErrorFileNotFound);
  EXPECT_TRUE(keys.empty());
  // The empty component between the two backslashes makes the path a bad name, distinct from a
  // missing key.
  EXPECT_EQ(reg_->readTree(kHKeyLocalMachine, "SOFTWARE\\\\Gone", keys), kErrorBadPathName);
  // 12345 was never handed out as a handle.
  EXPECT_EQ(reg_->readTree(12345, "", keys), kErrorInvalidHandle);
  ASSERT_EQ(reg_->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Gone"), kErrorSuccess);
  // The handle still exists, but its key was deleted, and readTree reports this.
  EXPECT_EQ(reg_->readTree(key, "", keys), kErrorKeyDeleted);
}

TEST_F(RegistryTest, QueryInfoCountsAndMeasures) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Info");
  create(key, "ab");
  create(key, "abcdef");
  ASSERT_EQ(reg_->setValue(key, "v", kRegBinary, std::string(10, 'x')), kErrorSuccess);
  ASSERT_EQ(reg_->setValue(key, "longer", kRegSz, "ab"), kErrorSuccess);
  RegKeyInfo info;
  ASSERT_EQ(reg_->queryInfoKey(key, info), kErrorSuccess);
  // The two subkeys give a longest name of 6 ("abcdef"). "longer" is the longest value name at 6,
  // and the 10-byte binary value is the longest data.
  EXPECT_EQ(info.subKeys, 2u);
  EXPECT_EQ(info.maxSubKeyLen, 6u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxValueNameLen, 6u);
  EXPECT_EQ(info.maxValueLen, 10u);
}

TEST_F(RegistryTest, ErrorCodesAreWin32s) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Codes");
  HKey out = 0;
  std::string name;
  EXPECT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Missing\\Deeper", out), kErrorFileNotFound);
  EXPECT_EQ(reg_->queryValue(key, "nothing", nullptr, nullptr), kErrorFileNotFound);
  EXPECT_EQ(reg_->deleteValue(key, "nothing"), kErrorFileNotFound);
  EXPECT_EQ(reg_->deleteKey(key, "nothing"), kErrorFileNotFound);
  EXPECT_EQ(reg_->deleteTree(key, "nothing"), kErrorFileNotFound);
  EXPECT_EQ(reg_->enumKey(key, 0, name), kErrorNoMoreItems);
  EXPECT_EQ(reg_->enumValue(key, 0, name, nullptr, nullptr), kErrorNoMoreItems);
  // The empty component in "a\\b" is refused.
  EXPECT_EQ(reg_->createKey(key, "a\\\\b", out), kErrorBadPathName);
  EXPECT_EQ(reg_->queryValue(12345, "x", nullptr, nullptr), kErrorInvalidHandle);
  EXPECT_EQ(reg_->closeKey(12345), kErrorInvalidHandle);
  EXPECT_EQ(reg_->closeKey(key), kErrorSuccess);
  // Once closed, a handle is invalid, as an unknown number is.
  EXPECT_EQ(reg_->queryValue(key, "x", nullptr, nullptr), kErrorInvalidHandle);
}

TEST_F(RegistryTest, DeletingAKeyWithSubkeysIsDeniedDeleteTreeTakesAll) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Tree");
  create(key, "a\\b\\c");
  ASSERT_EQ(reg_->setValue(key, "v", kRegSz, "x"), kErrorSuccess);
  // deleteKey refuses a key that has subkeys. deleteTree below removes the whole branch.
  EXPECT_EQ(reg_->deleteKey(kHKeyLocalMachine, "SOFTWARE\\Tree"), kErrorAccessDenied);
  const HKey d = create(key, "d");
  EXPECT_EQ(reg_->deleteKey(d, ""), kErrorSuccess);  // a key deleting itself, as the program does
  RegKeyInfo info;
  EXPECT_EQ(reg_->queryInfoKey(d, info), kErrorKeyDeleted);
  // Only "a" remains, since "d" deleted itself.
  EXPECT_EQ(subkeys(key), std::vector<std::string>{"a"});
  EXPECT_EQ(reg_->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Tree"), kErrorSuccess);
  HKey out = 0;
  EXPECT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Tree", out), kErrorFileNotFound);
  // A handle to the deleted key tells so, and its rows are gone: recreating starts empty.
  EXPECT_EQ(reg_->queryValue(key, "v", nullptr, nullptr), kErrorKeyDeleted);
  EXPECT_EQ(reg_->setValue(key, "v", kRegSz, "x"), kErrorKeyDeleted);
  EXPECT_EQ(reg_->createKey(key, "again", out), kErrorKeyDeleted);
  // Recreating the path gives a key with no subkeys or values, so deleteTree removed the old rows.
  const HKey fresh = create(kHKeyLocalMachine, "SOFTWARE\\Tree");
  ASSERT_EQ(reg_->queryInfoKey(fresh, info), kErrorSuccess);
  EXPECT_EQ(info.subKeys + info.values, 0u);
}

TEST_F(RegistryTest, KeysBehindPredefinedHandlesCannotBeDeleted) {
  // The keys behind the predefined roots cannot be deleted, whether by deleteKey or deleteTree.
  EXPECT_EQ(reg_->deleteKey(kHKeyCurrentUser, ""), kErrorAccessDenied);
  EXPECT_EQ(reg_->deleteTree(kHKeyLocalMachine, "SOFTWARE"), kErrorAccessDenied);
  EXPECT_EQ(reg_->deleteTree(kHKeyClassesRoot, ""), kErrorAccessDenied);
  HKey out = 0;
  // HKLM\SOFTWARE\Classes exists without being created and survives the refused deletes.
  EXPECT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Classes", out), kErrorSuccess);
}

TEST_F(RegistryTest, ClassesRootAndCurrentUserAreAliases) {
  const HKey ext = create(kHKeyClassesRoot, ".txt");
  ASSERT_EQ(reg_->setValue(ext, "", kRegSz, std::string("txtfile\0", 8)), kErrorSuccess);
  HKey same = 0;
  // HKCR\.txt is the same key as HKLM\SOFTWARE\Classes\.TXT, and the name is matched without case.
  ASSERT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Classes\\.TXT", same), kErrorSuccess);
  std::string data;
  ASSERT_EQ(reg_->queryValue(same, "", nullptr, &data), kErrorSuccess);
  EXPECT_EQ(data, std::string("txtfile\0", 8));

  create(kHKeyCurrentUser, "Control Panel\\International");
  // HKCU is HKEY_USERS\<user>, and the user name matches without case.
  EXPECT_EQ(reg_->openKey(kHKeyUsers, "administrator\\Control Panel\\International", same), kErrorSuccess);
  EXPECT_EQ(reg_->keyPath(kHKeyCurrentUser).value_or(""), "HKEY_USERS\\Administrator");
  EXPECT_EQ(reg_->keyPath(kHKeyCurrentConfig).value_or(""),
            "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current");
  // Another user of the same machine has a key of its own.
  auto guest = openStore("Guest");
  // The key is created in the Guest store, whose HKCU is Guest's own key, so Administrator's HKCU
  // does not see it.
  create(kHKeyCurrentUser, "Only Guest", guest.get());
  EXPECT_EQ(reg_->openKey(kHKeyCurrentUser, "Only Guest", same), kErrorFileNotFound);
}

TEST_F(RegistryTest, RootNamesBothWays) {
  EXPECT_EQ(rootFromName("hkey_local_machine"), kHKeyLocalMachine);
  EXPECT_EQ(rootFromName("HKCU"), kHKeyCurrentUser);
  EXPECT_EQ(rootFromName("HKEY_CLASSES_ROOT"), kHKeyClassesRoot);
  EXPECT_FALSE(rootFromName("HKEY_NOWHERE").has_value());
  EXPECT_STREQ(rootName(kHKeyDynData), "HKEY_DYN_DATA");
  // 1 names no root, so rootName gives a null pointer.
  EXPECT_EQ(rootName(1), nullptr);
}

TEST_F(RegistryTest, TwoOpenStoresSeeEachOthersCommits) {
  auto other = openStore();
  const HKey mine = create(kHKeyLocalMachine, "SOFTWARE\\Shared");
  HKey theirs = 0;
  ASSERT_EQ(other->openKey(kHKeyLocalMachine, "SOFTWARE\\Shared", theirs), kErrorSuccess);
  ASSERT_EQ(other->setValue(theirs, "from other", kRegDword, "\x01\x00\x00\x00"), kErrorSuccess);
  std::uint32_t type = 0;
  // The value written through the other store is seen here, and its name is matched without case.
  EXPECT_EQ(reg_->queryValue(mine, "FROM OTHER", &type, nullptr), kErrorSuccess);
  EXPECT_EQ(type, kRegDword);
  ASSERT_EQ(reg_->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Shared"), kErrorSuccess);
  // Deleting in one store makes the other store's open handle report kErrorKeyDeleted.
  EXPECT_EQ(other->queryValue(theirs, "from other", nullptr, nullptr), kErrorKeyDeleted);
}

TEST_F(RegistryTest, WritersInTwoThreadsWaitForEachOther) {
  create(kHKeyLocalMachine, "SOFTWARE\\Busy");
  // Each thread opens its own store on the same file and creates 150 keys, each with a value.
  // worst stops the loop at the first failure and keeps its code.
  const auto writer = [this](const std::string& prefix, WinError& worst) {
    std::string error;
    auto reg = Registry::open(dbPath(), "Administrator", error);
    if (!reg) {
      worst = kErrorCantOpenRegistry;
      return;
    }
    HKey key = 0;
    worst = reg->openKey(kHKeyLocalMachine, "SOFTWARE\\Busy", key);
    for (int i = 0; i < 150 && worst == kErrorSuccess; ++i) {
      HKey sub = 0;
      worst = reg->createKey(key, prefix + std::to_string(i), sub);
      if (worst == kErrorSuccess) worst = reg->setValue(sub, "n", kRegSz, prefix);
      if (worst == kErrorSuccess) worst = reg->closeKey(sub);
    }
  };
  // Both start at a non-zero value, so a thread that never ran cannot pass as success.
  WinError first = 1, second = 1;
  std::thread a(writer, "a", std::ref(first));
  std::thread b(writer, "b", std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, kErrorSuccess);
  EXPECT_EQ(second, kErrorSuccess);
  HKey key = 0;
  ASSERT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Busy", key), kErrorSuccess);
  RegKeyInfo info;
  ASSERT_EQ(reg_->queryInfoKey(key, info), kErrorSuccess);
  // 300 is 2 × 150 distinct names, since the prefixes "a" and "b" keep the two threads' keys
  // apart.
  EXPECT_EQ(info.subKeys, 300u);
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(RegistryTest, AFileThatIsNoRegistryIsRefusedAndLeftAlone) {
  // The fixture's store is closed before its file is replaced.
  reg_.reset();
  struct Case {
    const char* what;
    std::string content;
  };
  std::vector<Case> cases = {{"text", "this is not a database\r\n"}};
  {
    // A real SQLite database of another program.
    const auto foreign = temp_.folder() / "foreign.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The bytes of a real SQLite file that holds some other table.
    cases.push_back({"foreign SQLite", fileBytes(foreign)});
  }
  for (const auto& c : cases) {
    // The store's file is removed and rewritten with the case's bytes before each open.
    std::filesystem::remove(dbPath());
    std::ofstream(dbPath(), std::ios::binary) << c.content;
    std::string error;
    EXPECT_EQ(Registry::open(dbPath(), "Administrator", error), nullptr) << c.what;
    // The message names the store's file.
    EXPECT_NE(error.find("registry.db"), std::string::npos) << error;
    // The refused file keeps its exact bytes, so open wrote nothing to it.
    EXPECT_EQ(fileBytes(dbPath()), c.content) << c.what;
  }
}

TEST_F(RegistryTest, ADamagedStoreWithALoopOfParentsAnswersWithoutHanging) {
  const HKey top = create(kHKeyLocalMachine, "SOFTWARE\\Loop");
  const HKey below = create(top, "Below");
  {
    // Another program (or a damaged disk) made Loop the child of its own child.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    // Edits the keys table directly, making Loop's parent the key Below. From Below, walking up
    // the parents now cycles and never reaches a root.
    const char* sql =
        "UPDATE keys SET parent = (SELECT id FROM keys WHERE name_fold = 'BELOW') WHERE name_fold = 'LOOP'";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // With parents that loop, keyPath gives no path instead of running forever.
  EXPECT_FALSE(reg_->keyPath(below).has_value());
  std::vector<RegTreeKey> keys;
  ASSERT_EQ(reg_->readTree(below, "", keys), kErrorSuccess);
  // readTree from Below lists Below and then Loop once, without following the loop back.
  EXPECT_EQ(pathsOf(keys), (std::vector<std::string>{"", "Loop"}));
  // Deleting Loop's branch takes Below with it, so Below's handle then reports the deletion.
  EXPECT_EQ(reg_->deleteTree(top, ""), kErrorSuccess);
  EXPECT_EQ(reg_->queryValue(below, "x", nullptr, nullptr), kErrorKeyDeleted);
}

TEST_F(RegistryTest, CommittedChangesSurviveAProgramThatDies) {
  reg_.reset();
  // The child writes and calls _exit without destructors. The parent then checks what the file
  // kept.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto reg = Registry::open(dbPath(), "Administrator", error);
    HKey key = 0;
    const bool ok = reg && reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Kept", key) == kErrorSuccess &&
                    reg->setValue(key, "v", kRegSz, "kept") == kErrorSuccess;
    // Ends without closing anything, as a crash would.
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code 0 means both calls in the child succeeded.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A new store in the parent reads the key and value the child committed.
  reg_ = openStore();
  HKey again = 0;
  ASSERT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Kept", again), kErrorSuccess);
  std::string data;
  ASSERT_EQ(reg_->queryValue(again, "v", nullptr, &data), kErrorSuccess);
  EXPECT_EQ(data, "kept");
}

TEST_F(RegistryTest, AStoreOnAReadOnlyFolderIsReadAndRefusesChanges) {
  const HKey key = create(kHKeyLocalMachine, "SOFTWARE\\Kept");
  ASSERT_EQ(reg_->setValue(key, "v", kRegSz, "kept"), kErrorSuccess);
  ASSERT_EQ(reg_->setValue(kHKeyCurrentUser, "mine", kRegSz, "ann"), kErrorSuccess);
  reg_.reset();
  {
    // The folder is read-only while this block runs. Where that cannot be done, the test is
    // skipped.
    testkit::ReadOnlyFolder readOnly(temp_.folder());
    if (!readOnly.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
    std::string error;
    auto reg = Registry::open(dbPath(), "Administrator", error);
    ASSERT_NE(reg, nullptr) << error;
    // The store opens anyway and reports itself read-only.
    EXPECT_TRUE(reg->readOnly());
    std::string data;
    HKey opened = 0;
    ASSERT_EQ(reg->openKey(kHKeyLocalMachine, "software\\kept", opened), kErrorSuccess);
    EXPECT_EQ(reg->queryValue(opened, "V", nullptr, &data), kErrorSuccess);
    EXPECT_EQ(data, "kept");
    EXPECT_EQ(reg->queryValue(kHKeyCurrentUser, "mine", nullptr, &data), kErrorSuccess);
    EXPECT_EQ(data, "ann");
    // An existing key opens through createKey, as a program that opens its keys that way expects.
    HKey again = 0;
    bool created = true;
    EXPECT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\Kept", again, &created), kErrorSuccess);
    EXPECT_FALSE(created);
    // Every change is denied, and says so with Windows' code for a key that may only be read.
    EXPECT_EQ(reg->createKey(kHKeyLocalMachine, "SOFTWARE\\New", again), kErrorAccessDenied);
    EXPECT_EQ(reg->setValue(opened, "v", kRegSz, "changed"), kErrorAccessDenied);
    EXPECT_EQ(reg->deleteValue(opened, "v"), kErrorAccessDenied);
    EXPECT_EQ(reg->deleteTree(kHKeyLocalMachine, "SOFTWARE\\Kept"), kErrorAccessDenied);
    // A store that is not there cannot be made.
    EXPECT_EQ(Registry::open(temp_.folder() / "other.db", "Administrator", error), nullptr);
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  }
  // After the block, a store opened again is writable and still holds the value.
  reg_ = openStore();
  ASSERT_NE(reg_, nullptr);
  EXPECT_FALSE(reg_->readOnly());
  std::string data;
  HKey kept = 0;
  ASSERT_EQ(reg_->openKey(kHKeyLocalMachine, "SOFTWARE\\Kept", kept), kErrorSuccess);
  EXPECT_EQ(reg_->queryValue(kept, "v", nullptr, &data), kErrorSuccess);
  EXPECT_EQ(data, "kept");
}

TEST_F(RegistryTest, ADamagedStoreSaysItIsDamagedAndIsLeftAlone) {
  // 200 keys make the file bigger than three 4096-byte pages, as the next assertion requires.
  for (int i = 0; i < 200; ++i) create(kHKeyLocalMachine, "SOFTWARE\\Filler\\Key" + std::to_string(i));
  reg_.reset();
  const std::string good = fileBytes(dbPath());
  ASSERT_GT(good.size(), 4096u * 3);
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"root keys gone",
       [&] {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
         // Deleting every key without a parent removes the roots the store expects to find.
         ASSERT_EQ(sqlite3_exec(db, "DELETE FROM keys WHERE parent IS NULL", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
      {"pages overwritten",
       [&] {
         // Everything after the first page (the header and the schema) is noise.
         std::string bad = good;
         // Every byte past the first 4096 is replaced by a pattern computed from its offset.
         for (std::size_t i = 4096; i < bad.size(); ++i) bad[i] = static_cast<char>(0xA5 ^ (i * 7));
         std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << bad;
       }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dbPath());
    std::ofstream(dbPath(), std::ios::binary) << good;
    c.damage();
    const std::string damaged = fileBytes(dbPath());
    std::string error;
    EXPECT_EQ(Registry::open(dbPath(), "Administrator", error), nullptr) << c.what;
    // The message names the file, calls the store damaged, and gives a reason in parentheses.
    EXPECT_NE(error.find("registry.db: the registry store is damaged ("), std::string::npos)
        << c.what << ": " << error;
    // The message must not contain the text "not an error".
    EXPECT_EQ(error.find("not an error"), std::string::npos) << error;
    // The damaged file keeps its bytes: open neither repairs nor rewrites it.
    EXPECT_EQ(fileBytes(dbPath()), damaged) << c.what;
  }
}

TEST_F(RegistryTest, ValuesOnTheRootsThatHoldTheHivesAreRefused) {
  // HKLM and HKU hold the hives, and a value set directly on either root is refused.
  EXPECT_EQ(reg_->setValue(kHKeyLocalMachine, "v", kRegSz, "x"), kErrorAccessDenied);
  EXPECT_EQ(reg_->setValue(kHKeyUsers, "v", kRegSz, "x"), kErrorAccessDenied);
  // The aliases are keys of their own hives and take values.
  EXPECT_EQ(reg_->setValue(kHKeyCurrentUser, "v", kRegSz, "x"), kErrorSuccess);
  EXPECT_EQ(reg_->setValue(kHKeyClassesRoot, "v", kRegSz, "x"), kErrorSuccess);
}

}  // namespace
}  // namespace corvalis::platform
