// Existence tests, short paths, folder creation and version texts of files on a temporary machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pe/builder.h"
#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using test::SystemOnMachine;

TEST(FileExists, AnswersForFilesOnly) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\WINNT\\win.ini", "[windows]\r\n");
  m.machine.writeFile("C:\\WINNT\\Empty.txt", "");
  const struct {
    const char* path;
    // A trailing backslash after a file still counts. An empty file counts. Folders, an empty
    // path, a lone backslash and an unknown drive do not.
    bool exists;
  } cases[] = {{"C:\\WINNT\\win.ini", true},
               {"c:\\winnt\\WIN.INI", true},
               {"C:\\WINNT\\win.ini\\", true},
               {"C:\\WINNT\\Empty.txt", true},
               {"C:\\WINNT", false},
               {"C:\\WINNT\\", false},
               {"C:\\WINNT\\missing.ini", false},
               {"", false},
               {"\\", false},
               {"Q:\\win.ini", false}};
  for (const auto& c : cases) EXPECT_EQ(m.sys.FileExists(c.path), c.exists) << c.path;
}

TEST(FolderExists, AnswersForFoldersOnly) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\WINNT\\win.ini", "[windows]\r\n");
  // writeFile only makes files, so the empty folder is created on the host directly to check that
  // a folder with no content still counts.
  std::filesystem::create_directories(m.machine.host("C:\\Empty"));
  const struct {
    const char* path;
    // Trailing spaces after a folder are tolerated, but not after a file name. A bare "C:" counts
    // as a folder.
    bool exists;
  } cases[] = {{"C:\\WINNT", true},           {"C:\\WINNT ", true},   {"C:\\WINNT    ", true},
               {"c:\\winnt\\SYSTEM32", true}, {"C:", true},           {"C:\\Empty", true},
               {"C:\\WINNT\\win.ini", false}, {"C:\\Nowhere", false}, {"C:\\WINNT\\win.ini  ", false}};
  // The brackets make trailing spaces visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(m.sys.FolderExists(c.path), c.exists) << "[" << c.path << "]";
}

TEST(ShortPathOf, GivesTheShortFormOfAnExistingPathAndNothingForAMissingOne) {
  SystemOnMachine m;
  // A component that is already short, like WINNT, stays as it is. A missing last component makes
  // the whole result empty.
  EXPECT_EQ(m.sys.ShortPathOf("C:\\Program Files\\Common Files"), "C:\\PROGRA~1\\COMMON~1");
  EXPECT_EQ(m.sys.ShortPathOf("C:\\WINNT"), "C:\\WINNT");
  EXPECT_EQ(m.sys.ShortPathOf("C:\\Program Files\\Nowhere"), "");
}

TEST(MakeFolderPath, CreatesEveryMissingFolder) {
  SystemOnMachine m;
  // A nonzero result means success. A trailing backslash is accepted, and repeating the call on a
  // folder that exists still succeeds.
  EXPECT_NE(m.sys.MakeFolderPath("C:\\New\\Deeper\\Deepest"), 0);
  EXPECT_TRUE(m.sys.FolderExists("C:\\New\\Deeper\\Deepest"));
  EXPECT_NE(m.sys.MakeFolderPath("C:\\Other\\"), 0);
  EXPECT_TRUE(m.sys.FolderExists("C:\\Other"));
  EXPECT_NE(m.sys.MakeFolderPath("C:\\Other"), 0);
}

TEST(MakeFolderPath, FailsQuietlyBelowAFile) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\WINNT\\win.ini", "x");
  // win.ini is a file, so Sub cannot be made below it. The call returns 0 without showing any
  // dialog.
  EXPECT_EQ(m.sys.MakeFolderPath("C:\\WINNT\\win.ini\\Sub"), 0);
  EXPECT_TRUE(m.dialogs.asked().empty());
}

// parts are the four 16-bit fields of the version resource, text is the expected string, and major
// is the expected FileVersionMajor.
struct VersionCase {
  std::array<std::uint16_t, 4> parts;
  const char* text;
  std::uint16_t major;
};

TEST(FileVersionString, WritesTheResourceVersionInTheProgramsNotation) {
  SystemOnMachine m;
  // The cases fix the notation as it stands. Minor 1 is written "01". {2,0,0,100} gives
  // "2.00.0100". 123 becomes "0123" but 1 stays "1". Major 15 is written and stored as 5.
  const VersionCase cases[] = {
      {{5, 0, 2195, 1}, "5.00.2195.1", 5},       {{5, 1, 2600, 123}, "5.01.2600.0123", 5},
      {{2, 0, 0, 100}, "2.00.0100", 2},          {{15, 3, 7, 1}, "5.03.07.1", 5},
      {{6, 0, 2800, 1106}, "6.00.2800.1106", 6}, {{5, 0, 40000, 1}, "5.00.40000.1", 5},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file name, so a file written by an earlier case is never read.
    const std::string path = "C:\\WINNT\\system32\\v" + std::to_string(n++) + ".dll";
    test::writeVersionedFile(m.machine, path, c.parts);
    // Resetting to 0 proves that this call set the major number.
    m.sys.FileVersionMajor = 0;
    EXPECT_EQ(m.sys.FileVersionString(path), c.text);
    EXPECT_EQ(m.sys.FileVersionMajor, c.major) << c.text;
  }
}

TEST(FileVersionString, IsEmptyWithoutAVersionResource) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\text.dll", "not an image at all");
  pe::ImageSpec plain;
  plain.dll = true;
  ASSERT_TRUE(pe::writeImage(plain, m.machine.writeFile("C:\\WINNT\\system32\\plain.dll", "")));
  // The preset 7 must survive all three failed reads: a missing file, text that is not an image,
  // and an image with no version resource.
  m.sys.FileVersionMajor = 7;
  EXPECT_EQ(m.sys.FileVersionString("C:\\WINNT\\system32\\missing.dll"), "");
  EXPECT_EQ(m.sys.FileVersionString("C:\\WINNT\\system32\\text.dll"), "");
  EXPECT_EQ(m.sys.FileVersionString("C:\\WINNT\\system32\\plain.dll"), "");
  EXPECT_EQ(m.sys.FileVersionMajor, 7);
}

}  // namespace
}  // namespace corvalis::support
