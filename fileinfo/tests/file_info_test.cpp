/*
 * Checks CFileInfo against a temporary machine whose files, registry entries and processes
 * FileInfoMachine sets up first. Each test names a file with SetFullPathName, then reads the
 * cached names, sizes, type, icon, times and attributes, or calls a setter and reads the result
 * back. A path that resolves to no file leaves the earlier file's values in place. The size and
 * date formatting and TrimNull are checked on their own.
 */
#include "fileinfo/file_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fileinfo/tests/fileinfo_machine.h"
#include "pe/icon_resource.h"

namespace corvalis::fileinfo {
namespace {

using test::FileInfoMachine;

// The lower-case path comes back in the case the machine stored, for name, folder and full path
// alike.
TEST(CFileInfo, NamesAndFoldersInTheirStoredFormFromALowerCasePath) {
  FileInfoMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\Foo.dll", "x");
  m.machine.writeFile("C:\\WINNT\\system32\\Long File Name.txt", "x");
  m.machine.writeFile("C:\\root.sys", "x");
  CFileInfo info(m.platform());
  info.SetFullPathName("c:\\winnt\\system32\\foo.dll");
  ASSERT_TRUE(info.FileExists());
  EXPECT_EQ(info.FileName(), "Foo.dll");
  EXPECT_EQ(info.FilePath(), "C:\\WINNT\\system32\\");
  EXPECT_EQ(info.FullPathName(), "C:\\WINNT\\system32\\Foo.dll");
  EXPECT_EQ(info.FileExtension(), "dll");
  // The long name is a valid short name: the short name is it in upper case.
  EXPECT_EQ(info.ShortName(), "FOO.DLL");
  EXPECT_EQ(info.ShortPath(), "C:\\WINNT\\system32\\");

  info.SetFullPathName("C:\\WINNT\\SYSTEM32\\long file name.txt");
  EXPECT_EQ(info.FileName(), "Long File Name.txt");
  // A name with spaces is no valid short name, so it becomes six characters, a tilde, a number and
  // the upper-cased extension.
  EXPECT_EQ(info.ShortName(), "LONGFI~1.TXT");
  EXPECT_EQ(info.ShortPathName(), info.ShortPath() + "LONGFI~1.TXT");

  info.SetFullPathName("c:\\root.sys");
  // A file in the drive root gets the root, backslash kept, as its folder.
  EXPECT_EQ(info.FilePath(), "C:\\");
  EXPECT_EQ(info.ShortPath(), "C:\\");
}

TEST(CFileInfo, AMissingFileKeepsWhatWasReadBefore) {
  FileInfoMachine m;
  m.machine.writeFile("C:\\data\\kept.dat", "12345");
  CFileInfo info(m.platform());
  EXPECT_FALSE(info.PathExists());
  info.SetFullPathName("C:\\data\\kept.dat");
  ASSERT_TRUE(info.FileExists());
  info.SetFullPathName("C:\\data\\gone.dat");
  EXPECT_FALSE(info.FileExists());
  // PathExists looks at the folder, which is still there; the full path follows the new name while
  // name and size stay those of kept.dat.
  EXPECT_TRUE(info.PathExists());
  EXPECT_EQ(info.FullPathName(), "C:\\data\\gone.dat");
  EXPECT_EQ(info.FileName(), "kept.dat");
  EXPECT_EQ(info.FileSize(), 5u);
  // An empty path resolves to nothing and changes nothing.
  info.SetFullPathName("");
  EXPECT_EQ(info.FullPathName(), "C:\\data\\gone.dat");
}

TEST(CFileInfo, TypeNameFromTheRegisteredTypeElseTheExtension) {
  FileInfoMachine m;
  m.registerType("txt", "txtfile", "Text Document");
  m.registerType("nom", "nomfile", "");
  struct Case {
    const char* name;
    const char* typeName;
  };
  for (const Case& c : {Case{"a.txt", "Text Document"}, Case{"b.xyz", "XYZ File"},
                        Case{"noextension", "File"}, Case{"c.nom", "NOM File"}}) {
    const std::string path = std::string("C:\\types\\") + c.name;
    m.machine.writeFile(path, "x");
    CFileInfo info(m.platform());
    info.SetFullPathName(path);
    EXPECT_EQ(info.TypeName(), c.typeName) << c.name;
    EXPECT_EQ(info.DisplayName(), c.name);
  }
}

TEST(CFileInfo, IconFromTheFileItselfFromDefaultIconOrNone) {
  FileInfoMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\own.dll", test::dllWithIcon(0xFFFF0000));
  m.machine.writeFile("C:\\WINNT\\system32\\shell.dll", test::dllWithIcon(0xFF0000FF, 152));
  m.machine.writeFile("C:\\docs\\a.txt", "x");
  m.machine.writeFile("C:\\docs\\b.zzz", "x");
  // The -152 in DefaultIcon picks the icon group with ID 152, the group shell.dll was built with.
  m.registerType("txt", "txtfile", "Text Document", "%SystemRoot%\\system32\\shell.dll,-152");
  CFileInfo info(m.platform());
  info.SetFullPathName("C:\\WINNT\\system32\\own.dll");
  // The picture data starts after the first 22 bytes of the returned icon.
  ASSERT_GE(info.hIcon().size(), 22u);
  EXPECT_EQ(info.hIcon().substr(22), pe::buildIcon(1, 32, 0xFFFF0000).picture);
  info.SetFullPathName("C:\\docs\\a.txt");
  ASSERT_GE(info.hIcon().size(), 22u);
  EXPECT_EQ(info.hIcon().substr(22), pe::buildIcon(1, 32, 0xFF0000FF).picture);
  info.SetFullPathName("C:\\docs\\b.zzz");
  EXPECT_EQ(info.hIcon(), "");
}

TEST(CFileInfo, SizesOfAFileOfSeveralMegabytesAndOfACompressedOne) {
  FileInfoMachine m;
  const auto host =
      m.machine.writeFile("C:\\big\\large.dll", test::dllWithIcon(0xFF00FF00, 1, 6 * 1024 * 1024));
  const auto size = std::filesystem::file_size(host);
  CFileInfo info(m.platform());
  info.SetFullPathName("C:\\big\\large.dll");
  EXPECT_EQ(info.FileSize(), size);
  EXPECT_EQ(info.FileSizeHigh(), 0u);
  EXPECT_EQ(info.CompressedFileSize(), size);
  EXPECT_FALSE(info.attrCompressed());
  char expected[64];
  // Between 1 and 10 MB two decimals are shown; only the text up to the parenthesis is compared.
  std::snprintf(expected, sizeof expected, "%.2fMB (", static_cast<double>(size) / 1048576);
  EXPECT_EQ(info.FormatFileSize(static_cast<std::int64_t>(size)).substr(0, std::strlen(expected)), expected);

  // This word makes Refresh report the file compressed and archived, a state the program's own
  // setters cannot make.
  m.storeAttributeWord("C:\\big\\large.dll", 0x820);
  info.Refresh();
  EXPECT_TRUE(info.attrCompressed());
  EXPECT_TRUE(info.attrArchive());
  // The filler is a run of zeros the host stores sparsely or whole; either way it is what the drive
  // holds, not the size.
  EXPECT_EQ(info.FileSize(), size);
  // The compressed size counts what the drive holds, in whole 512-byte units.
  EXPECT_EQ(info.CompressedFileSize() % 512, 0u);
}

TEST(CFileInfo, FormatFileSizeByTheSizeOfTheCount) {
  FileInfoMachine m;
  CFileInfo info(m.platform());
  struct Case {
    std::int64_t size;
    const char* text;
  };
  // A unit is used once the count reaches 1000 of the one below: 1023999 bytes is still 1000KB,
  // while 1024000 is 1024000/1048576 = 0.977, so 0.98MB. Under 10 two decimals, under 100 one,
  // else none: 10239 is 10.00KB, 10240 is 10.0KB.
  for (const Case& c :
       {Case{0, "0 bytes"}, Case{1023, "1,023 bytes"}, Case{1024, "1.00KB (1,024 bytes)"},
        Case{1536, "1.50KB (1,536 bytes)"}, Case{10239, "10.00KB (10,239 bytes)"},
        Case{10240, "10.0KB (10,240 bytes)"}, Case{102400, "100KB (102,400 bytes)"},
        Case{1023999, "1000KB (1,023,999 bytes)"}, Case{1024000, "0.98MB (1,024,000 bytes)"},
        Case{10485760, "10.0MB (10,485,760 bytes)"}, Case{104857600, "100MB (104,857,600 bytes)"},
        Case{1048576000, "0.98GB (1,048,576,000 bytes)"}, Case{5368709120, "5.00GB (5,368,709,120 bytes)"}})
    EXPECT_EQ(info.FormatFileSize(c.size), c.text) << c.size;

  // The separators are the user's.
  m.setText(platform::kHKeyCurrentUser, "Control Panel\\International", "sDecimal", ",");
  m.setText(platform::kHKeyCurrentUser, "Control Panel\\International", "sThousand", ".");
  CFileInfo european(m.platform());
  EXPECT_EQ(european.FormatFileSize(1536), "1,50KB (1.536 bytes)");
}

TEST(CFileInfo, FormatFileDateInTheLongFormats) {
  FileInfoMachine m;
  CFileInfo info(m.platform());
  // An object with no file formats its modify time as this date.
  EXPECT_EQ(info.FormatFileDate(info.ModifyTime()), "Saturday, December 30, 1899 12:00:00 AM");
  // The fields run year, month, weekday, day, hour, minute, second, millisecond: weekday 2 prints
  // Tuesday, and hour 14 prints 2 PM.
  const DateTime afternoon{2003, 7, 2, 15, 14, 5, 9, 0};
  EXPECT_EQ(info.FormatFileDate(afternoon), "Tuesday, July 15, 2003 2:05:09 PM");
}

TEST(CFileInfo, TimeStampsAndAttributesAreWrittenAndReadBack) {
  FileInfoMachine m;
  m.machine.writeFile("C:\\data\\stamp.txt", "x");
  CFileInfo info(m.platform());
  info.SetFullPathName("C:\\data\\stamp.txt");
  const DateTime when{2001, 5, 4, 18, 9, 30, 15, 0};
  info.SetModifyTime(when);
  EXPECT_EQ(info.ModifyTime().year, 2001);
  EXPECT_EQ(info.ModifyTime().hour, 9);
  EXPECT_EQ(info.ModifyTime().second, 15);
  info.SetCreationTime(when);
  EXPECT_EQ(info.CreationTime().day, 18);

  info.SetAttrReadOnly(true);
  EXPECT_TRUE(info.attrReadOnly());
  // The bit is checked on the platform's own attribute word, not the object's copy.
  EXPECT_EQ(m.platform().files().attributes("C:\\data\\stamp.txt") & platform::kAttrReadOnly, 1u);
  // A read-only file cannot be opened for writing its times: nothing changes.
  const DateTime later{2005, 1, 1, 1, 0, 0, 0, 0};
  info.SetModifyTime(later);
  EXPECT_EQ(info.ModifyTime().year, 2001);
  info.SetAttrHidden(true);
  info.SetAttrSystem(true);
  // Read-only, hidden and system are the three lowest bits, so 7.
  EXPECT_EQ(info.Attributes() & 0x7, 7u);
  info.SetAttrReadOnly(false);
  info.SetAttrTemporary(true);
  info.SetAttrCompressed(true);
  EXPECT_FALSE(info.attrReadOnly());
  // Read-only clears, but the temporary and compressed setters leave their bits clear.
  EXPECT_FALSE(info.attrTemporary());
  EXPECT_FALSE(info.attrCompressed());

  // A file a running program has loaded refuses too.
  m.machine.writeFile("C:\\WINNT\\system32\\busy.dll", "x");
  m.machine.addProcess("C:\\WINNT\\explorer.exe", {"C:\\WINNT\\system32\\busy.dll"});
  CFileInfo busy(m.platform());
  busy.SetFullPathName("C:\\WINNT\\system32\\busy.dll");
  const int year = busy.ModifyTime().year;
  busy.SetModifyTime(later);
  EXPECT_EQ(busy.ModifyTime().year, year);
}

TEST(TrimNull, UpToTheFirstNulElseTrimmed) {
  // Text is cut at the first NUL and kept as is, spaces included; only a string without NUL is
  // trimmed.
  EXPECT_EQ(TrimNull(std::string("abc\0def", 7)), "abc");
  EXPECT_EQ(TrimNull(std::string("\0abc", 4)), "");
  EXPECT_EQ(TrimNull("  abc  "), "abc");
  EXPECT_EQ(TrimNull(std::string(" a \0", 4)), " a ");
}

}  // namespace
}  // namespace corvalis::fileinfo
