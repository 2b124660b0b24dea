// Look-ups by name alone: what they may decide without reading and aliasing the folder's listing.
#include "platform/folder_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace corvalis::platform {
namespace {

namespace fs = std::filesystem;

class FolderCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("folder_cache_test_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Sub Folder");
    for (const char* name : {"KERNEL32.DLL", "Very Long Name.dll", "readme.txt"})
      std::ofstream(folder_ / name) << name;
    fs::create_symlink(folder_ / "readme.txt", folder_ / "LINK.TXT");
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(FolderCacheTest, NamesAloneDecideWhatTheyCan) {
  using Verdict = NameSearch::Verdict;
  struct Case {
    const char* name;
    Verdict verdict;
    const char* hostName;
  };
  const Case cases[] = {
      {"kernel32.dll", Verdict::Found, "KERNEL32.DLL"},
      {"VERY LONG NAME.DLL", Verdict::Found, "Very Long Name.dll"},
      {"sub folder", Verdict::Found, "Sub Folder"},
      // Missing, and it cannot be an alias: the folder need not be read to know.
      {"NEW FILE.DLL", Verdict::Absent, ""},
      // Missing among the names, but the listing's aliases may hold it.
      {"VERYLO~1.DLL", Verdict::Undecided, ""},
      {"NEWFIL~1.DLL", Verdict::Undecided, ""},
      // A link needs the listing (where it leads, whether that stays inside the drive).
      {"link.txt", Verdict::Undecided, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderCache cache;  // each its own, so that none uses up the folder's searches
    const NameSearch search = cache.findByName(folder_.string(), c.name);
    EXPECT_EQ(search.verdict, c.verdict);
    EXPECT_EQ(search.entry.hostName, c.hostName);
  }
  const FolderCache cache;
  const NameSearch folder = cache.findByName(folder_.string(), "SUB FOLDER");
  EXPECT_TRUE(folder.entry.isFolder);
}

TEST_F(FolderCacheTest, MountedFileSystemsKeepShortNamesOfTheirOwn) {
  // On an ntfs-3g or vfat mount any missing name may be an 8.3 name the file system keeps.
  FolderCache cache;
  cache.useKeptShortNamesUnder({{folder_.string(), AttributeStore::Ntfs3g}});
  EXPECT_EQ(cache.findByName(folder_.string(), "NEW FILE.DLL").verdict, NameSearch::Verdict::Undecided);
  EXPECT_EQ(cache.findByName(folder_.string(), "kernel32.dll").verdict, NameSearch::Verdict::Found);
}

TEST_F(FolderCacheTest, AFolderSearchedOftenIsLeftToItsListingUntilForgotten) {
  const FolderCache cache;
  const std::string folder = folder_.string();
  int found = 0;
  while (cache.findByName(folder, "kernel32.dll").verdict == NameSearch::Verdict::Found) ++found;
  EXPECT_GE(found, 1);
  EXPECT_LE(found, 8);
  EXPECT_EQ(cache.findByName(folder, "NEW FILE.DLL").verdict, NameSearch::Verdict::Undecided);
  // After this program changed the folder, its names are searched again.
  cache.forget(folder);
  EXPECT_EQ(cache.findByName(folder, "NEW FILE.DLL").verdict, NameSearch::Verdict::Absent);
}

}  // namespace
}  // namespace corvalis::platform
