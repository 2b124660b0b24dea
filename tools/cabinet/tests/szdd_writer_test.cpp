/*
 * Checks compressSzdd and writeSzddFile from the outside. Every packed sample must expand byte for
 * byte both through libmspack and through expandFile. The Expand header must carry the magic, the
 * 'A' letter, the missing character and the length, and text-like data must shrink. A file written
 * from a named source must be recognised as SZDD and keep the last character of that name.
 */
#include "tools/cabinet/szdd_writer.h"

#include <gtest/gtest.h>

#include "tools/cabinet/expand_file.h"
#include "tools/cabinet/tests/libmspack_szdd.h"
#include "tools/cabinet/tests/temp_folder.h"

namespace corvalis::cabinet {
namespace {

using testing::readAll;
using testing::sampleData;
using testing::TempFolder;

struct RoundTripCase {
  const char* label;
  std::string data;
};

class SzddRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// What our encoder writes, libmspack's decoder and ours give back byte for byte.
TEST_P(SzddRoundTrip, LibmspackAndExpandReadBackTheSameBytes) {
  TempFolder folder;
  const auto packed = folder.write("FILE.DL_", compressSzdd(GetParam().data, 'l'));
  // A nullopt from libmspack never equals the data, so a failed reference expansion fails here
  // too.
  EXPECT_EQ(testing::libmspackExpansion(packed, folder), GetParam().data);
  std::string error;
  ASSERT_TRUE(expandFile(packed, folder / "file.dll", error)) << error;
  EXPECT_EQ(readAll(folder / "file.dll"), GetParam().data);
}

std::string runsAndRepeats() {
  std::string data(300, 'a');  // one long run: matches that overlap the bytes they copy
  // 2000 letters cycling from a to z, a 26-byte pattern repeated about 77 times, then 5000 zero
  // bytes.
  for (int i = 0; i < 2000; ++i) data += "abcdefghijklmnopqrstuvwxyz"[i % 26];
  data += std::string(5000, '\0');
  return data;
}

// textBeyondOneWindow holds 3 × 4096 + 17 bytes, more than three 4096-byte windows, so matches
// must reach across window wraps.
INSTANTIATE_TEST_SUITE_P(Sizes, SzddRoundTrip,
                         ::testing::Values(RoundTripCase{"empty", ""}, RoundTripCase{"oneByte", "x"},
                                           RoundTripCase{"blanksLikeTheFreshWindow", std::string(40, ' ')},
                                           RoundTripCase{"runsAndRepeats", runsAndRepeats()},
                                           RoundTripCase{"text100k", sampleData(100 * 1024, 1, false)},
                                           RoundTripCase{"noise100k", sampleData(100 * 1024, 2, true)},
                                           RoundTripCase{"textBeyondOneWindow",
                                                         sampleData(3 * 4096 + 17, 3, false)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SzddWriter, HeaderHoldsMagicModeMissingCharacterAndLength) {
  const std::string packed = compressSzdd(std::string(70000, 'q'), 'e');
  ASSERT_GE(packed.size(), 14u);
  EXPECT_EQ(packed.substr(0, 8), std::string("SZDD\x88\xF0\x27\x33", 8));
  EXPECT_EQ(packed[8], 'A');
  EXPECT_EQ(packed[9], 'e');
  // Only the low three length bytes are put together: 70000 is 0x011170, stored as 0x70, 0x11,
  // 0x01.
  EXPECT_EQ(static_cast<unsigned char>(packed[10]) | static_cast<unsigned char>(packed[11]) << 8 |
                static_cast<unsigned char>(packed[12]) << 16,
            70000);
}

TEST(SzddWriter, RepetitiveDataShrinks) {
  const std::string text = sampleData(64 * 1024, 4, false);
  // The bar is a third of the input size. The text sample is built from seven short words, so it
  // repeats heavily.
  EXPECT_LT(compressSzdd(text, 'x').size(), text.size() / 3);
}

TEST(SzddWriter, FileKeepsTheLastCharacterOfTheSourceName) {
  TempFolder folder;
  const auto source = folder.write("notepad.exe", sampleData(5000, 5, false));
  std::string error;
  ASSERT_TRUE(writeSzddFile(source, folder / "NOTEPAD.EX_", error)) << error;
  EXPECT_EQ(compressedKindOf(folder / "NOTEPAD.EX_"), CompressedKind::Szdd);
  // The missing character comes from the source name notepad.exe, which gives 'e'. It fills the
  // final underscore of NOTEPAD.EX_ as stored, in lower case.
  EXPECT_EQ(expandedNameOf(folder / "NOTEPAD.EX_", "NOTEPAD.EX_"), "NOTEPAD.EXe");
}

TEST(SzddWriter, MissingSourceFailsWithoutDestination) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(writeSzddFile(folder / "absent.dll", folder / "ABSENT.DL_", error));
  EXPECT_FALSE(error.empty());
  // The destination must not be created when the source is absent.
  EXPECT_TRUE(folder.contents().empty());
}

}  // namespace
}  // namespace corvalis::cabinet
