/*
 * Checks CFileVersionInfo and the free text helpers on images built with pe::buildImage or
 * pe::buildNeImage and written into a temporary machine. Each test points the object at a file
 * with SetFullPathName, checks Available, and reads the fixed numbers, flags, OS, type and subtype
 * as text together with the resource's strings. Other tests show which string table is read when
 * the translation names another language, and that a file without a readable version keeps the
 * previous file's values.
 */
#include "fileinfo/file_version_info.h"

#include <gtest/gtest.h>

#include "fileinfo/tests/fileinfo_machine.h"
#include "pe/builder.h"

namespace corvalis::fileinfo {
namespace {

using test::FileInfoMachine;

// A DLL image carrying the given version resource, the spec otherwise left at its defaults.
std::string dllWith(const pe::VersionInfo& version) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = version;
  return pe::buildImage(spec);
}

TEST(CFileVersionInfo, FixedNumbersFlagsAndStringsOfABuiltDll) {
  FileInfoMachine m;
  pe::VersionInfo version =
      pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Maker Inc.", "Shell library", "SHELL.DLL");
  version.fixed->setProductVersion({5, 0, 2195, 6717});
  version.fixed->flags = 0x3;
  auto& strings = version.stringTables[0].strings;
  strings.emplace_back("Comments", "Made for tests");
  strings.emplace_back("LegalTrademarks1", "Mark one");
  m.machine.writeFile("C:\\WINNT\\system32\\shell.dll", dllWith(version));

  CFileVersionInfo info(m.platform());
  info.SetFullPathName("c:\\winnt\\system32\\shell.dll");
  ASSERT_TRUE(info.Available());
  // Build and private run together: 2195 and 6717 give 21956717.
  EXPECT_EQ(info.VerFile(), "5.00.21956717");
  EXPECT_EQ(info.VerProduct(), "5.00.21956717");
  EXPECT_EQ(info.VerStructure(), "1.0");
  // Flags 0x3 names the first two flags, in bit order, space separated.
  EXPECT_EQ(info.FileFlags(), "Debug PreRel");
  EXPECT_EQ(info.FileOS(), "NT-Win32");
  EXPECT_EQ(info.FileType(), "DLL");
  EXPECT_EQ(info.FileSubType(), "");
  EXPECT_EQ(info.Language(), "English (United States)");
  EXPECT_EQ(info.CompanyName(), "Maker Inc.");
  EXPECT_EQ(info.FileDescription(), "Shell library");
  EXPECT_EQ(info.OriginalFilename(), "SHELL.DLL");
  EXPECT_EQ(info.Comments(), "Made for tests");
  EXPECT_EQ(info.LegalCopyright(), "Copyright (C) Maker Inc.");
  // Index 13 is LegalTrademarks1; LegalTrademarks2 at 14 is not in the file, and 15 and -1 lie
  // outside the table, so all three read empty.
  EXPECT_EQ(info.PredefinedValue(13), "Mark one");
  EXPECT_EQ(info.PredefinedValue(14), "");
  EXPECT_EQ(info.PredefinedValue(0), info.Language());
  EXPECT_EQ(info.PredefinedValue(3), info.FileDescription());
  EXPECT_EQ(info.PredefinedValue(15), "");
  EXPECT_EQ(info.PredefinedValue(-1), "");
}

TEST(CFileVersionInfo, PredefinedNames) {
  EXPECT_EQ(CFileVersionInfo::PredefinedName(0), "Language");
  EXPECT_EQ(CFileVersionInfo::PredefinedName(6), "Legal Copyright");
  EXPECT_EQ(CFileVersionInfo::PredefinedName(8), "Original Filename");
  // Index 14 gives the raw key name rather than a spaced display name; 15 is past the end.
  EXPECT_EQ(CFileVersionInfo::PredefinedName(14), "LegalTrademarks2");
  EXPECT_EQ(CFileVersionInfo::PredefinedName(15), "");
}

TEST(FileVersionTexts, NumbersWithoutASeparatorBetweenBuildAndPrivate) {
  struct Case {
    std::uint32_t ms, ls;
    const char* text;
  };
  // Each case is the high and low halves of the fixed version: 0x00050000 holds major 5 and minor
  // 0, 0x08931A3D build 2195 and private 6717. The minor has at least two digits, and the all-ones
  // case shows nothing is clipped.
  for (const Case& c :
       {Case{0x00050000, 0x08930001, "5.00.219501"}, Case{0x00050000, 0x08931A3D, "5.00.21956717"},
        Case{0x00040000, 0x000003B6, "4.00.0950"}, Case{0x0006000A, 0x00010002, "6.10.0102"},
        Case{0x00000000, 0x00000000, "0.00.0000"}, Case{0xFFFFFFFF, 0xFFFFFFFF, "65535.65535.6553565535"}})
    EXPECT_EQ(VersionNumbersText(c.ms, c.ls), c.text);
}

TEST(FileVersionTexts, FlagsOsTypeAndSubtype) {
  EXPECT_EQ(FileFlagsText(0), "");
  EXPECT_EQ(FileFlagsText(0x3F), "Debug PreRel Patched Private Info Special");
  EXPECT_EQ(FileFlagsText(0x24), "Patched Special");
  // A bit past the six named flags adds nothing.
  EXPECT_EQ(FileFlagsText(0x40), "");
  EXPECT_EQ(FileOsText(0x10001), "DOS-Win16");
  EXPECT_EQ(FileOsText(0x10004), "DOS-Win32");
  EXPECT_EQ(FileOsText(0x20002), "OS/2-16 PM-16");
  EXPECT_EQ(FileOsText(0x30003), "OS/2-16 PM-32");
  EXPECT_EQ(FileOsText(0x40004), "NT-Win32");
  // A Win32 part with no base system has no text and reads Unknown.
  EXPECT_EQ(FileOsText(4), "Unknown");
  const std::vector<std::pair<std::uint32_t, const char*>> types = {
      {1, "Application"}, {2, "DLL"},     {3, "Driver"}, {4, "Font"},
      {5, "VxD"},         {6, "Unknown"}, {7, "Lib"},    {0, "Unknown"}};
  for (const auto& [type, text] : types) EXPECT_EQ(FileTypeText(type), text);
  // Only driver and font subtypes have text: driver 0 reads Unknown, while driver 11, font 0 and
  // any DLL subtype read empty.
  EXPECT_EQ(FileSubTypeText(3, 0), "Unknown");
  EXPECT_EQ(FileSubTypeText(3, 7), "System drv");
  EXPECT_EQ(FileSubTypeText(3, 10), "Comm drv");
  EXPECT_EQ(FileSubTypeText(3, 11), "");
  EXPECT_EQ(FileSubTypeText(4, 3), "TrueType Font");
  EXPECT_EQ(FileSubTypeText(4, 0), "");
  EXPECT_EQ(FileSubTypeText(2, 1), "");
}

TEST(CFileVersionInfo, ADriverAndAFontKeepTheirSubtypeTextAcrossFiles) {
  FileInfoMachine m;
  pe::VersionInfo driver =
      pe::makeVersionInfo({5, 0, 2195, 1}, pe::kFileTypeDriver, "Maker", "Driver", "d.sys");
  driver.fixed->subtype = 7;
  m.machine.writeFile("C:\\WINNT\\system32\\drivers\\d.sys", dllWith(driver));
  pe::VersionInfo library = pe::makeVersionInfo({5, 0, 2195, 1}, pe::kFileTypeDll, "Maker", "Lib", "l.dll");
  library.fixed->subtype = 3;
  m.machine.writeFile("C:\\WINNT\\system32\\l.dll", dllWith(library));
  CFileVersionInfo info(m.platform());
  info.SetFullPathName("C:\\WINNT\\system32\\drivers\\d.sys");
  EXPECT_EQ(info.FileType(), "Driver");
  EXPECT_EQ(info.FileSubType(), "System drv");
  // Subtypes of other types leave the text as it was.
  info.SetFullPathName("C:\\WINNT\\system32\\l.dll");
  EXPECT_EQ(info.FileType(), "DLL");
  EXPECT_EQ(info.FileSubType(), "System drv");
}

TEST(CFileVersionInfo, WithoutATranslationTableOnlyTheFixedPart) {
  FileInfoMachine m;
  pe::VersionInfo version = pe::makeVersionInfo({4, 0, 0, 950}, pe::kFileTypeApp, "Maker", "Tool", "t.exe");
  // Without a translation no string table is chosen, so every string reads empty though the
  // resource holds them; the fixed part is still read.
  version.translations = std::nullopt;
  m.machine.writeFile("C:\\tools\\t.exe", dllWith(version));
  CFileVersionInfo info(m.platform());
  info.SetFullPathName("C:\\tools\\t.exe");
  EXPECT_TRUE(info.Available());
  EXPECT_EQ(info.VerFile(), "4.00.0950");
  EXPECT_EQ(info.FileType(), "Application");
  EXPECT_EQ(info.FileOS(), "NT-Win32");
  EXPECT_EQ(info.CompanyName(), "");
  EXPECT_EQ(info.FileDescription(), "");
  EXPECT_EQ(info.Language(), "");
}

TEST(CFileVersionInfo, StringsOnlyUnderUsEnglishWhileTheTableNamesAnotherLanguage) {
  FileInfoMachine m;
  pe::VersionInfo version =
      pe::makeVersionInfo({5, 1, 2600, 0}, pe::kFileTypeDll, "Hersteller", "Bibliothek", "b.dll");
  // The translation names German, code page 1200, while makeVersionInfo keeps the strings under US
  // English, where they are found.
  version.translations = std::vector<pe::Translation>{{0x0407, 1200}};
  m.machine.writeFile("C:\\WINNT\\system32\\b.dll", dllWith(version));
  CFileVersionInfo info(m.platform());
  info.SetFullPathName("C:\\WINNT\\system32\\b.dll");
  EXPECT_EQ(info.Language(), "German (Germany)");
  EXPECT_EQ(info.CompanyName(), "Hersteller");
  EXPECT_EQ(info.FileDescription(), "Bibliothek");

  // Without a CompanyName under US English either, the strings stay those of the named table: none.
  version.stringTables[0].strings.erase(version.stringTables[0].strings.begin());
  m.machine.writeFile("C:\\WINNT\\system32\\c.dll", dllWith(version));
  info.SetFullPathName("C:\\WINNT\\system32\\c.dll");
  // The fallback hinges on CompanyName: with it gone the US English table is passed over, so
  // FileDescription reads empty too though it is still stored.
  EXPECT_EQ(info.CompanyName(), "");
  EXPECT_EQ(info.FileDescription(), "");
}

TEST(CFileVersionInfo, AFileWithoutAVersionKeepsTheValuesBefore) {
  FileInfoMachine m;
  m.machine.writeFile(
      "C:\\WINNT\\system32\\v.dll",
      dllWith(pe::makeVersionInfo({5, 0, 2195, 1}, pe::kFileTypeDll, "Maker", "Lib", "v.dll")));
  pe::ImageSpec plain;
  plain.dll = true;
  m.machine.writeFile("C:\\WINNT\\system32\\plain.dll", pe::buildImage(plain));
  m.machine.writeFile("C:\\WINNT\\system32\\text.dll", "not an image");
  CFileVersionInfo info(m.platform());
  info.SetFullPathName("C:\\WINNT\\system32\\v.dll");
  ASSERT_TRUE(info.Available());
  // A DLL without a version resource, a non-image and a missing file all clear Available but keep
  // v.dll's strings and numbers.
  for (const char* other :
       {"C:\\WINNT\\system32\\plain.dll", "C:\\WINNT\\system32\\text.dll", "C:\\WINNT\\system32\\gone.dll"}) {
    info.SetFullPathName(other);
    EXPECT_FALSE(info.Available()) << other;
    EXPECT_EQ(info.CompanyName(), "Maker") << other;
    EXPECT_EQ(info.VerFile(), "5.00.219501") << other;
  }
}

TEST(CFileVersionInfo, ASixteenBitLibraryWithAVersion) {
  FileInfoMachine m;
  pe::NeSpec spec;
  spec.version = pe::makeVersionInfo({3, 10, 0, 103}, pe::kFileTypeDll, "Maker", "Old library", "OLD.DLL");
  // The version is read from a 16-bit NE image too, and its OS code reads DOS-Win16.
  spec.version->fixed->os = 0x10001;
  m.machine.writeFile("C:\\WINNT\\system32\\old.dll", pe::buildNeImage(spec));
  CFileVersionInfo info(m.platform());
  info.SetFullPathName("C:\\WINNT\\system32\\old.dll");
  ASSERT_TRUE(info.Available());
  EXPECT_EQ(info.VerFile(), "3.10.0103");
  EXPECT_EQ(info.FileOS(), "DOS-Win16");
  EXPECT_EQ(info.FileDescription(), "Old library");
}

}  // namespace
}  // namespace corvalis::fileinfo
