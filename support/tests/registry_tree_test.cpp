// Deleting registry trees on the NT family: with a recent SHLWAPI.DLL in one call, with an older one
// (or none) through the program's own six-level walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using namespace corvalis::platform;
using test::SystemOnMachine;

// The Windows path the NT deletion checks for SHLWAPI; the tests write, replace or remove the host
// file behind it to choose which case the deletion meets.
constexpr const char* kShlwapi = "C:\\WINNT\\system32\\SHLWAPI.DLL";
constexpr const char* kTree = "Software\\Tree";

// Each case starts from a fresh file (or none) and a cleared state, then deletes a key that was
// never created, only so that the state gets set. Going by the table, 4.72 and later give "OK";
// 4.71, 4.00, 3.50 and a missing file give "BAD".
TEST(ShlwapiState, IsDecidedByTheVersionOfShlwapi) {
  SystemOnMachine m;
  const struct {
    const char* name;
    std::array<std::uint16_t, 4> version;
    bool present;
    const char* state;
  } cases[] = {
      {"missing", {}, false, "BAD"},
      {"4.71", {4, 71, 1712, 5}, true, "BAD"},
      {"4.72", {4, 72, 3110, 0}, true, "OK"},
      {"4.00", {4, 0, 950, 1}, true, "BAD"},
      {"5.00", {5, 0, 2919, 6710}, true, "OK"},
      {"6.00", {6, 0, 2800, 1106}, true, "OK"},
      {"3.50", {3, 50, 1, 1}, true, "BAD"},
  };
  for (const auto& c : cases) {
    // Removing the file first keeps a file written by the previous case from turning the "missing"
    // case into a present one.
    std::remove(m.machine.host(kShlwapi).c_str());
    if (c.present) test::writeVersionedFile(m.machine, kShlwapi, c.version);
    // Clearing makes the value compared below one set by this call rather than left over from an
    // earlier case.
    m.sys.ShlwapiState.clear();
    m.sys.DeleteRegTreeNT("Software\\Nothing", kRootLocalMachine);
    EXPECT_EQ(m.sys.ShlwapiState, c.state) << c.name;
  }
}

// A file that exists but carries no version resource counts as "OK", unlike a missing file, which
// gives "BAD".
TEST(ShlwapiState, IsOkWhenShlwapiHasNoVersion) {
  SystemOnMachine m;
  m.machine.writeFile(kShlwapi, "not an image");
  m.sys.DeleteRegTreeNT("Software\\Nothing", kRootLocalMachine);
  EXPECT_EQ(m.sys.ShlwapiState, "OK");
}

// With 5.00 the key eight levels below the tree goes too, so no depth limit shows here; the
// sibling Software\Kept must stay.
TEST(DeleteRegTree, WithARecentShlwapiRemovesTheWholeTree) {
  SystemOnMachine m;
  test::writeVersionedFile(m.machine, kShlwapi, {5, 0, 2919, 6710});
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\1\\2\\3\\4\\5\\6\\7\\8");
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\Side");
  m.createKey(kHKeyCurrentUser, "Software\\Kept");
  m.sys.DeleteRegTree(kTree, kRootCurrentUser);
  EXPECT_FALSE(m.keyExists(kHKeyCurrentUser, kTree));
  EXPECT_TRUE(m.keyExists(kHKeyCurrentUser, "Software\\Kept"));
}

// With 4.71 the program walks the tree itself. Shallow\2\3\4\5\6 reaches six levels below Tree and
// is removed whole, while 1\2\3\4\5\6\7 reaches seven, so its deepest key survives and keeps every
// key above it, Tree included.
TEST(DeleteRegTree, WithAnOldShlwapiKeysBelowSixLevelsSurviveAndKeepTheKey) {
  SystemOnMachine m;
  test::writeVersionedFile(m.machine, kShlwapi, {4, 71, 1712, 5});
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\1\\2\\3\\4\\5\\6\\7");
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\Shallow\\2\\3\\4\\5\\6");
  m.sys.DeleteRegTree(kTree, kRootCurrentUser);
  EXPECT_EQ(m.sys.ShlwapiState, "BAD");
  EXPECT_TRUE(m.keyExists(kHKeyCurrentUser, "Software\\Tree\\1\\2\\3\\4\\5\\6\\7"));
  EXPECT_FALSE(m.keyExists(kHKeyCurrentUser, "Software\\Tree\\Shallow"));
  // The walk lets the window's events run while it works.
  EXPECT_GT(m.events.runs, 0);
}

// With no SHLWAPI at all the walk still removes a tree whose deepest key is exactly six levels
// down, and the Tree key itself with it.
TEST(DeleteRegTree, WithoutShlwapiTheWalkRemovesATreeOfSixLevels) {
  SystemOnMachine m;
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\1\\2\\3\\4\\5\\6");
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\1\\Two\\Three");
  m.createKey(kHKeyCurrentUser, "Software\\Tree\\B");
  m.sys.DeleteRegTree(kTree, kRootCurrentUser);
  EXPECT_EQ(m.sys.ShlwapiState, "BAD");
  EXPECT_FALSE(m.keyExists(kHKeyCurrentUser, kTree));
}

TEST(DeleteRegTree, TheWalkSkipsEverySecondKeyAndGivesUpAfterFiveWalks) {
  SystemOnMachine m;
  // Each walk deletes the keys at index 0, 1, 2, ... of a list that shrinks under it, so it removes
  // every second key; five walks leave 2 of 64.
  for (int i = 0; i < 64; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Software\\Tree\\k%02d", i);
    m.createKey(kHKeyCurrentUser, name);
  }
  m.sys.DeleteRegTree(kTree, kRootCurrentUser);
  auto& reg = m.machine.platform().registry();
  HKey h = 0;
  // Tree itself survives because two of its subkeys are left.
  ASSERT_EQ(reg.openKey(kHKeyCurrentUser, kTree, h), kErrorSuccess);
  RegKeyHandle handle(reg, h);
  std::string first, second, third;
  EXPECT_EQ(reg.enumKey(h, 0, first), kErrorSuccess);
  EXPECT_EQ(reg.enumKey(h, 1, second), kErrorSuccess);
  // Index 2 answering no more items proves exactly two keys remain.
  EXPECT_EQ(reg.enumKey(h, 2, third), kErrorNoMoreItems);
  // Traced: 64 keys, then 32 (k01, k03, …, k63), then 16 (k03, k07, …), then 8 (k07, k15, …), then
  // 4 (k15, k31, k47, k63), then 2 (k31, k63).
  EXPECT_EQ(first, "k31");
  EXPECT_EQ(second, "k63");
}

// With a platform id of 1 the machine is outside the NT family. The state stays empty because the
// NT path never decides it, yet the key is still removed.
TEST(DeleteRegTree, OnlyTheNtFamilyWalks) {
  testkit::TempMachineOptions options;
  options.description.platformId = 1;
  SystemOnMachine m(options);
  m.createKey(kHKeyCurrentUser, "Software\\Tree");
  m.sys.DeleteRegTree(kTree, kRootCurrentUser);
  EXPECT_EQ(m.sys.ShlwapiState, "");
  EXPECT_FALSE(m.keyExists(kHKeyCurrentUser, kTree));
}

}  // namespace
}  // namespace corvalis::support
