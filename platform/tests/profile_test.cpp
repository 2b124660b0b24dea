// The profile functions over the files of a temporary machine.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testkit/temp_machine.h"

namespace corvalis::platform {
namespace {

// Reads the host file in binary mode, so CR LF line ends stay visible to the comparisons.
std::string hostText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wraps getPrivateProfileString and also checks that the count it returns equals the length of the
// text it wrote.
std::string read(const FileSystem& files, std::string_view file, std::string_view section,
                 std::string_view key, std::string_view defaultValue = "", std::uint32_t size = 255) {
  std::string out;
  const auto n = getPrivateProfileString(files, section, key, defaultValue, out, size, file);
  EXPECT_EQ(n, out.size());
  return out;
}

TEST(ProfilePath, ABareNameLiesInTheWindowsFolder) {
  testkit::TempMachine m;
  auto& files = m.platform().files();
  // A bare name is placed in the Windows folder of the temporary machine, and a full path stays as
  // given. ".\" is resolved against the current folder set just before.
  EXPECT_EQ(profilePath(files, "win.ini"), "C:\\WINNT\\win.ini");
  EXPECT_EQ(profilePath(files, "D:\\x\\a.ini"), "D:\\x\\a.ini");
  files.setCurrentFolder("C:\\Program Files");
  EXPECT_EQ(profilePath(files, ".\\a.ini"), "C:\\Program Files\\a.ini");
}

TEST(GetPrivateProfileString, MatchesSectionsAndKeysWithoutCase) {
  testkit::TempMachine m;
  // The blanks around "=" and after the value are trimmed, and the quotes around "a b" are
  // removed.
  m.writeFile("C:\\WINNT\\test.ini", "; note\r\n[Bypass]\r\nSaveFiles = D:\\Save \r\nQuoted=\"a b\"\r\n");
  const auto& files = m.platform().files();
  EXPECT_EQ(read(files, "test.ini", "BYPASS", "savefiles"), "D:\\Save");
  EXPECT_EQ(read(files, "C:\\WINNT\\TEST.INI", "bypass", "Quoted"), "a b");
}

TEST(GetPrivateProfileString, GivesTheDefaultWithoutTrailingBlanksWhenMissing) {
  testkit::TempMachine m;
  m.writeFile("C:\\WINNT\\test.ini", "[S]\r\nk=v\r\n");
  const auto& files = m.platform().files();
  // The default is returned when the file, the section or the key is missing. Its trailing blanks
  // are cut, so "dflt  " becomes "dflt".
  EXPECT_EQ(read(files, "missing.ini", "S", "k", "dflt  "), "dflt");
  EXPECT_EQ(read(files, "test.ini", "T", "k", "d"), "d");
  EXPECT_EQ(read(files, "test.ini", "S", "j", ""), "");
}

TEST(GetPrivateProfileString, CutsTheValueToTheBuffer) {
  testkit::TempMachine m;
  m.writeFile("C:\\WINNT\\test.ini", "[S]\r\nk=abcdef\r\n");
  const auto& files = m.platform().files();
  // The size counts room for a terminating null. Size 4 gives three characters of "abcdef", and
  // size 1 gives none.
  EXPECT_EQ(read(files, "test.ini", "S", "k", "", 4), "abc");
  EXPECT_EQ(read(files, "test.ini", "S", "k", "", 1), "");
  std::string out = "x";
  // With size 0 the call returns 0 and leaves the output empty, even though it held "x" before.
  EXPECT_EQ(getPrivateProfileString(files, "S", "k", "", out, 0, "test.ini"), 0u);
  EXPECT_EQ(out, "");
}

TEST(WritePrivateProfileString, KeepsEveryOtherLineAndWritesCrLf) {
  testkit::TempMachine m;
  // The file is written with bare LF line ends. After the writes, every line ends in CR LF. "X"
  // replaces "x" because keys match without case, and the new spelling is kept. "z" goes to the
  // end of [B], the new section [New] goes to the end of the file, and an empty value writes "k=".
  const auto host = m.writeFile("C:\\WINNT\\test.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  auto& files = m.platform().files();
  EXPECT_EQ(writePrivateProfileString(files, "a", "X", "9", "test.ini"), kErrorSuccess);
  EXPECT_EQ(writePrivateProfileString(files, "b", "z", "3", "test.ini"), kErrorSuccess);
  EXPECT_EQ(writePrivateProfileString(files, "New", "k", "", "test.ini"), kErrorSuccess);
  EXPECT_EQ(hostText(host), "; keep me\r\n[A]\r\nX=9\r\n\r\n[B]\r\ny=2\r\nz=3\r\n[New]\r\nk=\r\n");
}

TEST(WritePrivateProfileString, CreatesAMissingFileButNotAMissingFolder) {
  testkit::TempMachine m;
  auto& files = m.platform().files();
  EXPECT_EQ(writePrivateProfileString(files, "S", "k", "v", "C:\\WINNT\\new.ini"), kErrorSuccess);
  EXPECT_EQ(hostText(m.host("C:\\WINNT\\new.ini")), "[S]\r\nk=v\r\n");
  // A file that is missing is created, but a missing folder gives kErrorPathNotFound.
  EXPECT_EQ(writePrivateProfileString(files, "S", "k", "v", "C:\\Nowhere\\new.ini"), kErrorPathNotFound);
}

TEST(WritePrivateProfileString, RefusesReadOnlyFilesFilesInUseAndFolders) {
  testkit::TempMachine m;
  m.writeFile("C:\\WINNT\\ro.ini", "[S]\r\nk=old\r\n");
  m.writeFile("C:\\WINNT\\busy.ini", "[S]\r\nk=old\r\n");
  auto& files = m.platform().files();
  ASSERT_EQ(files.setAttributes("C:\\WINNT\\ro.ini", kAttrReadOnly), kErrorSuccess);
  // The process holds busy.ini as a module. The files object is fetched again afterwards, and the
  // writes below go through that object.
  m.addProcess("C:\\WINNT\\Explorer.exe", {"C:\\WINNT\\busy.ini"});
  auto& reloaded = m.platform().files();
  EXPECT_EQ(writePrivateProfileString(reloaded, "S", "k", "new", "ro.ini"), kErrorAccessDenied);
  EXPECT_EQ(writePrivateProfileString(reloaded, "S", "k", "new", "busy.ini"), kErrorSharingViolation);
  // A folder named as the profile file is refused with kErrorAccessDenied.
  EXPECT_EQ(writePrivateProfileString(reloaded, "S", "k", "new", "C:\\WINNT\\system32"), kErrorAccessDenied);
  // The refused writes left both files with their old values.
  EXPECT_EQ(read(reloaded, "ro.ini", "S", "k"), "old");
  EXPECT_EQ(read(reloaded, "busy.ini", "S", "k"), "old");
}

TEST(WritePrivateProfileString, KeepsTheFilesAttributes) {
  testkit::TempMachine m;
  m.writeFile("C:\\WINNT\\hidden.ini", "[S]\r\n");
  auto& files = m.platform().files();
  ASSERT_EQ(files.setAttributes("C:\\WINNT\\hidden.ini", kAttrHidden), kErrorSuccess);
  EXPECT_EQ(writePrivateProfileString(files, "S", "k", "v", "hidden.ini"), kErrorSuccess);
  // The hidden attribute survives the rewrite, and the archive attribute is added.
  EXPECT_EQ(files.attributes("C:\\WINNT\\hidden.ini"), kAttrHidden | kAttrArchive);
}

}  // namespace
}  // namespace corvalis::platform
