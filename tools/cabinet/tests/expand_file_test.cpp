/*
 * Checks expandFile, compressedKindOf and expandedNameOf over the three forms an installation
 * source holds: plain, SZDD and a single-file cabinet, all made from the same data. Further tests
 * cover write times and damaged input, which must fail without touching the destination or leaving
 * a temporary file. KWAJ files must be refused, and a missing source must fail.
 */
#include "tools/cabinet/expand_file.h"

#include <gtest/gtest.h>

#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/host_files.h"
#include "tools/cabinet/szdd_writer.h"
#include "tools/cabinet/tests/handmade_cabinet.h"
#include "tools/cabinet/tests/temp_folder.h"

namespace corvalis::cabinet {
namespace {

using testing::readAll;
using testing::sampleData;
using testing::TempFolder;

// The three forms an installation source holds, made from the same original.
struct Forms {
  explicit Forms(const TempFolder& folder) : original(sampleData(20000, 7, false)) {
    std::string error;
    plain = folder.write("plain/notepad.exe", original);
    szdd = folder.write("szdd/NOTEPAD.EX_", compressSzdd(original, 'e'));
    cabinet = folder.path() / "NOTEPAD.CA_";
    // The entry is stored as notepad.exe, the name expandedNameOf later reports for the cabinet.
    if (!writeSingleFileCabinet(plain, cabinet, error, "notepad.exe")) ADD_FAILURE() << error;
  }
  std::string original;
  std::filesystem::path plain, szdd, cabinet;
};

TEST(ExpandFile, EveryFormGivesTheOriginal) {
  TempFolder folder;
  Forms forms(folder);
  for (const auto& [source, kind] :
       {std::pair{forms.plain, CompressedKind::Plain}, std::pair{forms.szdd, CompressedKind::Szdd},
        std::pair{forms.cabinet, CompressedKind::Cabinet}}) {
    SCOPED_TRACE(source.string());
    EXPECT_EQ(compressedKindOf(source), kind);
    const auto dest = folder / "out.exe";
    std::string error;
    ASSERT_TRUE(expandFile(source, dest, error)) << error;
    EXPECT_EQ(readAll(dest), forms.original);
    // Removed so each form writes out.exe afresh rather than over the previous result.
    std::filesystem::remove(dest);
  }
}

TEST(ExpandFile, SzddTakesTheSourceDateAndCabinetItsEntryDate) {
  TempFolder folder;
  const auto szdd = folder.write("A.DL_", compressSzdd("abc", 'l'));
  // The expanded SZDD file must take this write time from its source.
  setHostWriteTime(szdd, 1000000000);
  const auto cabinet = folder.write("B.DL_", testing::handmadeCabinet({{"b.dll", "data"}}));
  std::string error;
  ASSERT_TRUE(expandFile(szdd, folder / "a.dll", error)) << error;
  ASSERT_TRUE(expandFile(cabinet, folder / "b.dll", error)) << error;
  EXPECT_EQ(hostWriteTime(folder / "a.dll"), 1000000000);
  std::tm noon{};
  // tm_year counts from 1900 and tm_mon from 0, so this is noon on 1 September 2001, local time.
  // tm_isdst -1 lets mktime decide on daylight saving, and the handmade cabinet's entry must carry
  // this date.
  noon.tm_year = 101, noon.tm_mon = 8, noon.tm_mday = 1, noon.tm_hour = 12, noon.tm_isdst = -1;
  EXPECT_EQ(hostWriteTime(folder / "b.dll"), std::mktime(&noon));
}

TEST(ExpandFile, ExpandedNameComesFromTheCompressedFile) {
  TempFolder folder;
  Forms forms(folder);
  // For SZDD the trailing '_' becomes the stored character as it is, so 'e' gives NOTEPAD.EXe. The
  // cabinet gives its entry's name, and a plain file keeps the given name.
  EXPECT_EQ(expandedNameOf(forms.szdd, "NOTEPAD.EX_"), "NOTEPAD.EXe");
  EXPECT_EQ(expandedNameOf(forms.cabinet, "NOTEPAD.EX_"), "notepad.exe");
  EXPECT_EQ(expandedNameOf(forms.plain, "notepad.exe"), "notepad.exe");
  const auto nameless = folder.write("X.DL_", compressSzdd("abc", '\0'));
  // With '\0' stored, the name stays as given.
  EXPECT_EQ(expandedNameOf(nameless, "X.DL_"), "X.DL_");
}

struct DamageCase {
  const char* label;
  bool cabinet;
  // What is done to the compressed bytes.
  std::string (*damage)(std::string);
};

class DamagedInput : public ::testing::TestWithParam<DamageCase> {};

// A damaged file fails, leaves no output and no temporary file, and keeps an existing destination.
TEST_P(DamagedInput, FailsAndLeavesTheDestinationAlone) {
  TempFolder folder;
  Forms forms(folder);
  const auto source = GetParam().cabinet ? forms.cabinet : forms.szdd;
  folder.write("damaged", GetParam().damage(readAll(source)));
  std::string error;
  EXPECT_FALSE(expandFile(folder / "damaged", folder / "new.exe", error));
  EXPECT_FALSE(error.empty());
  // A failed attempt leaves nothing at the new destination.
  EXPECT_FALSE(std::filesystem::exists(folder / "new.exe"));
  folder.write("old.exe", "old");
  EXPECT_FALSE(expandFile(folder / "damaged", folder / "old.exe", error));
  // An existing destination keeps its old content after a failure.
  EXPECT_EQ(readAll(folder / "old.exe"), "old");
  // OutputFile names its temporary file with a leading '~', so no such name may be left behind.
  for (const auto& name : folder.contents()) EXPECT_EQ(name.find('~'), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedInput,
    ::testing::Values(
        DamageCase{"szddCutShort", false, [](std::string s) { return s.substr(0, s.size() / 2); }},
        DamageCase{"szddHeaderOnly", false, [](std::string s) { return s.substr(0, 14); }},
        DamageCase{"szddCutInHeader", false, [](std::string s) { return s.substr(0, 10); }},
        DamageCase{"cabinetCutShort", true, [](std::string s) { return s.substr(0, s.size() - 100); }},
        DamageCase{"cabinetCutInHeader", true, [](std::string s) { return s.substr(0, 20); }},
        // libmspack does not check the blocks' checksums, but it does check each MSZIP block's
        // "CK" mark and the deflate stream after it.
        DamageCase{"cabinetBlockMarkChanged", true,
                   [](std::string s) {
                     // Spoils the first "CK" mark found from 0x2C on; if none is found the data is
                     // left as it is.
                     const std::size_t mark = s.find("CK", 0x2C);
                     if (mark != std::string::npos) s[mark] = 'X';
                     return s;
                   }},
        DamageCase{"cabinetDeflateHeaderChanged", true,
                   [](std::string s) {
                     const std::size_t mark = s.find("CK", 0x2C);
                     // Overwrites the byte right after the mark, where the deflate stream begins.
                     if (mark != std::string::npos) s[mark + 2] = static_cast<char>(0xFF);
                     return s;
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

// A damaged KWAJ header once made libmspack free a pointer it never set; such files are refused.
TEST(ExpandFile, KwajIsRefusedWithoutOutput) {
  TempFolder folder;
  // Twelve bytes opening with the KWAJ magic; expandFile must refuse them before anything is
  // created.
  const auto source = folder.write("OLD.EX_", std::string("KWAJ\x88\xF0\x27\xD1\x77\x0F\xD8\xD1", 12));
  EXPECT_EQ(compressedKindOf(source), CompressedKind::Kwaj);
  std::string error;
  EXPECT_FALSE(expandFile(source, folder / "old.exe", error));
  // Only the source remains: no output and no temporary file.
  EXPECT_EQ(folder.contents(), std::vector<std::string>{"OLD.EX_"});
}

TEST(ExpandFile, MissingSourceFails) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(expandFile(folder / "none.ex_", folder / "none.exe", error));
  // No output or temporary file is created for a missing source.
  EXPECT_TRUE(folder.contents().empty());
}

}  // namespace
}  // namespace corvalis::cabinet
