/*
 * Tests reading version resources through the emulated file system. getFileVersionInfoSize and
 * getFileVersionInfo return the block, verQueryValue looks up paths inside it, and
 * readVersionBlock also reports why no block came back. SetUp writes a PE DLL with a version
 * resource, a PE image without one and a text file into system32. Lookups accept a path in any
 * letter case.
 */
#include "platform/version_info.h"

#include <gtest/gtest.h>

#include "pe/builder.h"
#include "testkit/temp_machine.h"
#include "testkit/unreadable_file.h"

namespace corvalis::platform {
namespace {

class VersionInfoOnMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Microsoft Corporation",
                                       "Windows NT BASE API Client DLL", "KERNEL32.DLL");
    ASSERT_TRUE(pe::writeImage(spec, machine_.writeFile("C:\\WINNT\\system32\\KERNEL32.DLL", "")));
    ASSERT_TRUE(pe::writeImage(pe::ImageSpec{}, machine_.writeFile("C:\\WINNT\\system32\\plain.exe", "")));
    machine_.writeFile("C:\\WINNT\\system32\\readme.txt", "no image");
  }
  const FileSystem& files() { return machine_.platform().files(); }
  testkit::TempMachine machine_;
};

TEST_F(VersionInfoOnMachine, FixedNumbersTranslationAndStringsOfAFile) {
  const char* path = "C:\\WINNT\\system32\\kernel32.dll";  // any case, as on Windows
  const std::uint32_t size = getFileVersionInfoSize(files(), path);
  ASSERT_GT(size, 0u);
  std::string block;
  ASSERT_TRUE(getFileVersionInfo(files(), path, block));
  // The size call and the read must agree, or a caller sizing a buffer from the first would cut
  // the block.
  EXPECT_EQ(block.size(), size);

  std::string value;
  ASSERT_TRUE(verQueryValue(block, "\\", value));
  ASSERT_EQ(value.size(), 52u);
  EXPECT_EQ(pe::FixedFileInfo::decode(value)->fileVersion(), (pe::FixedFileInfo::Parts{5, 0, 2195, 6717}));
  ASSERT_TRUE(verQueryValue(block, "\\VarFileInfo\\Translation", value));
  EXPECT_EQ(value, std::string("\x09\x04\xB0\x04", 4));
  ASSERT_TRUE(verQueryValue(block, "\\StringFileInfo\\040904B0\\CompanyName", value));
  // String values come back with their terminating NUL, so the expected length is the 21
  // characters plus 1.
  EXPECT_EQ(value, std::string("Microsoft Corporation\0", 22));
  // A name absent from the string table makes the lookup return false.
  EXPECT_FALSE(verQueryValue(block, "\\StringFileInfo\\040904B0\\SpecialBuild", value));
}

// A 16-bit NE image built with the same version data is read the same way. Its FileVersion string
// is 10 characters plus a NUL, 11 bytes.
TEST_F(VersionInfoOnMachine, SixteenBitFilesHaveTheirBlockReadToo) {
  pe::NeSpec spec;
  spec.moduleName = "WINSOCK";
  spec.version = pe::makeVersionInfo({3, 10, 0, 103}, pe::kFileTypeDll, "Microsoft Corporation",
                                     "Windows Socket 16-Bit DLL", "WINSOCK.DLL");
  ASSERT_TRUE(pe::writeNeImage(spec, machine_.writeFile("C:\\WINNT\\system32\\WINSOCK.DLL", "")));
  std::string block, value;
  ASSERT_TRUE(getFileVersionInfo(files(), "C:\\WINNT\\system32\\winsock.dll", block));
  ASSERT_TRUE(verQueryValue(block, "\\", value));
  EXPECT_EQ(pe::FixedFileInfo::decode(value)->fileVersion(), (pe::FixedFileInfo::Parts{3, 10, 0, 103}));
  ASSERT_TRUE(verQueryValue(block, "\\StringFileInfo\\040904B0\\FileVersion", value));
  EXPECT_EQ(value, std::string("3.10.0.103\0", 11));
}

// A file with no resource, a text file, an absent file, a directory and an unknown drive all give
// size 0 and false. On failure the output block keeps its earlier content.
TEST_F(VersionInfoOnMachine, NoBlockForFilesWithoutOne) {
  for (const char* path : {"C:\\WINNT\\system32\\plain.exe", "C:\\WINNT\\system32\\readme.txt",
                           "C:\\WINNT\\system32\\missing.dll", "C:\\WINNT\\system32", "Q:\\x.dll"}) {
    EXPECT_EQ(getFileVersionInfoSize(files(), path), 0u) << path;
    std::string block = "untouched";
    EXPECT_FALSE(getFileVersionInfo(files(), path, block)) << path;
    EXPECT_EQ(block, "untouched");
  }
}

// readVersionBlock tells "no resource" (kErrorSuccess with an empty block) apart from read errors:
// not found for an absent file, access denied for a directory or for a file whose permissions were
// removed. getFileVersionInfoSize gives 0 in every one of these cases.
TEST_F(VersionInfoOnMachine, AFileThatCannotBeReadIsToldApartFromOneWithoutVersion) {
  struct Case {
    const char* path;
    WinError error;
  };
  for (const Case c : {Case{"C:\\WINNT\\system32\\readme.txt", kErrorSuccess},
                       Case{"C:\\WINNT\\system32\\plain.exe", kErrorSuccess},
                       Case{"C:\\WINNT\\system32\\missing.dll", kErrorFileNotFound},
                       Case{"C:\\WINNT\\system32", kErrorAccessDenied}}) {
    const VersionBlock read = readVersionBlock(files(), c.path);
    EXPECT_TRUE(read.block.empty()) << c.path;
    EXPECT_EQ(read.error, c.error) << c.path;
  }
  const char* kernel = "C:\\WINNT\\system32\\KERNEL32.DLL";
  EXPECT_FALSE(readVersionBlock(files(), kernel).block.empty());
  EXPECT_EQ(readVersionBlock(files(), kernel).error, kErrorSuccess);
  // The same library, its permissions taken away.
  const testkit::UnreadableFile locked(machine_.host(kernel));
  // made() reports whether read permission could be removed on this host; where it could not, the
  // access-denied check cannot run.
  if (!locked.made()) GTEST_SKIP() << "the file could not be made unreadable here";
  const VersionBlock read = readVersionBlock(files(), kernel);
  EXPECT_TRUE(read.block.empty());
  EXPECT_EQ(read.error, kErrorAccessDenied);
  EXPECT_EQ(getFileVersionInfoSize(files(), kernel), 0u);
}

// A library mapped by a running process can still have its version block read.
TEST_F(VersionInfoOnMachine, ALoadedFileStillHasItsVersionRead) {
  machine_.addProcess("C:\\WINNT\\Explorer.exe", {"C:\\WINNT\\system32\\KERNEL32.DLL"});
  EXPECT_GT(getFileVersionInfoSize(files(), "C:\\WINNT\\system32\\KERNEL32.DLL"), 0u);
}

TEST(VersionLanguageNames, EnglishNamesAndLanguageNeutral) {
  EXPECT_EQ(verLanguageName(0x0409), "English (United States)");
  EXPECT_EQ(verLanguageName(0), "Language Neutral");
}

}  // namespace
}  // namespace corvalis::platform
