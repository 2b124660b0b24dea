/*
 * Holds the SZDD decoder to libmspack's. Data packed by compressSzdd, or random bytes behind a
 * hand-built header, is written into a TempFolder and expanded both by expandSzddFile and by
 * libmspack, and the two outputs are compared. Damaged files, a missing source and a full disk
 * must fail with the exact message the decoder puts in its error string. Both header variants are
 * built here by hand: the 14-byte Expand form, with compression letter, missing character and
 * length, and the 12-byte QBasic form with only a length. readSzddHeader is also checked directly
 * on each form.
 */
#include "tools/cabinet/szdd_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/cabinet/szdd_writer.h"
#include "tools/cabinet/tests/libmspack_szdd.h"
#include "tools/cabinet/tests/temp_folder.h"

namespace corvalis::cabinet {
namespace {

using testing::libmspackExpansion;
using testing::readAll;
using testing::sampleData;
using testing::TempFolder;

// Least significant byte first: 70000 (0x00011170) gives the bytes 0x70, 0x11, 0x01, 0x00.
std::string littleEndian32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  return bytes;
}

// Eight magic bytes, the compression letter 'A', the missing last character of the name and a
// four-byte length make 14 bytes, the header size HeaderOfEachVariant expects. The length is what
// the header promises, not what the data behind it holds.
std::string expandHeader(std::uint32_t length, char missing = 'l') {
  return std::string("SZDD\x88\xF0\x27\x33", 8) + 'A' + missing + littleEndian32(length);
}

// The other variant is eight magic bytes and the length only, 12 bytes, with no letter and no
// missing character.
std::string qbasicHeader(std::uint32_t length) {
  return std::string("SZ \x88\xF0\x27\x33\xD1", 8) + littleEndian32(length);
}

// Our decoder's output, or the reason it gave.
struct Expansion {
  bool ok = false;
  // Left empty unless ok, because the output file is read only after a success.
  std::string data;
  // The message expandSzddFile gave, which the damage cases compare word for word.
  std::string error;
};

// Always names the source FILE.DL_ and the output file.dll in the given folder, so a second call
// overwrites both. ExpandsAsLibmspackDoes hands that same FILE.DL_ to libmspack afterwards.
Expansion expandWithOurs(const TempFolder& folder, const std::string& packed) {
  const auto source = folder.write("FILE.DL_", packed);
  Expansion result;
  result.ok = expandSzddFile(source, folder / "file.dll", result.error);
  if (result.ok) result.data = readAll(folder / "file.dll");
  return result;
}

// Repeats three kinds of part until size is reached. Parts 0, 3, 6 and so on add 40000 text-like
// bytes, parts 1, 4 and so on add 9000 noise bytes, and parts 2, 5 and so on add a run of
// 3000+part bytes all equal to part, so each run uses another byte value and is a little longer.
std::string mixedSystemFile(std::size_t size) {
  // Text-like stretches, noise and long runs, as in a real DLL's sections.
  std::string data;
  for (unsigned part = 0; data.size() < size; ++part) {
    if (part % 3 == 0) data += sampleData(40000, part, false);
    if (part % 3 == 1) data += sampleData(9000, part, true);
    if (part % 3 == 2) data += std::string(3000 + part, static_cast<char>(part));
  }
  // The last part overshoots, and cutting back gives exactly size bytes.
  data.resize(size);
  return data;
}

struct FileCase {
  const char* label;
  std::string data;
};

class SzddReaderFiles : public ::testing::TestWithParam<FileCase> {};

// What our encoder writes, both decoders give back as it was.
TEST_P(SzddReaderFiles, ExpandsAsLibmspackDoes) {
  TempFolder folder;
  const std::string packed = compressSzdd(GetParam().data, 'l');
  const auto ours = expandWithOurs(folder, packed);
  ASSERT_TRUE(ours.ok) << ours.error;
  // Compared with EXPECT_TRUE so that a mismatch over megabytes is not printed out byte by byte.
  EXPECT_TRUE(ours.data == GetParam().data);
  // Reads the FILE.DL_ that expandWithOurs left in the folder.
  const auto reference = libmspackExpansion(folder / "FILE.DL_", folder);
  ASSERT_TRUE(reference);
  EXPECT_TRUE(*reference == ours.data);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SzddReaderFiles,
    ::testing::Values(FileCase{"empty", ""}, FileCase{"oneByte", "x"},
                      FileCase{"blanksLikeTheFreshWindow", std::string(100, ' ')},
                      FileCase{"exactlyOneOutputPiece", sampleData(65536, 8, false)},
                      FileCase{"noise", sampleData(200000, 9, true)},
                      // Several MB: many output pieces, many input pieces, the window wrapped often.
                      FileCase{"mixed5MB", mixedSystemFile(5 * 1024 * 1024 + 123)}),
    [](const auto& info) { return std::string(info.param.label); });

// Any byte string is LZSS data: random flag bytes, literals, window positions and lengths (overlapping
// copies, positions not yet written, the blanks the window starts with), for both variants, whose
// windows start at different places. The header promises what libmspack makes of the data.
TEST(SzddReader, ArbitraryDataDecodesAsLibmspackDecodesIt) {
  TempFolder folder;
  // The fixed seed makes every run draw the same bytes.
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string data;
    // The first 20 rounds take up to 299 bytes and the last 20 up to 39999.
    const std::size_t size = random() % (round < 20 ? 300 : 40000);
    for (std::size_t i = 0; i < size; ++i) data.push_back(static_cast<char>(random()));
    for (const bool qbasic : {false, true}) {
      SCOPED_TRACE(qbasic ? "qbasic" : "expand");
      // The header length is 0 at first, because libmspack expands the whole data whatever the
      // header promises. Its output length then goes into the header given to our decoder, which
      // fails when the data runs past the promised length (see runsPastTheLength).
      const auto probe = folder.write("PROBE.DL_", (qbasic ? qbasicHeader(0) : expandHeader(0)) + data);
      const auto reference = libmspackExpansion(probe, folder);
      ASSERT_TRUE(reference);
      const auto length = static_cast<std::uint32_t>(reference->size());
      const auto ours = expandWithOurs(folder, (qbasic ? qbasicHeader(length) : expandHeader(length)) + data);
      ASSERT_TRUE(ours.ok) << ours.error;
      EXPECT_TRUE(ours.data == *reference);
    }
  }
}

struct DamageCase {
  const char* label;
  std::string packed;
  const char* error;
};

std::string tenThousandBytes() { return sampleData(10000, 10, false); }

std::string firstHalf(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

class SzddReaderDamage : public ::testing::TestWithParam<DamageCase> {};

// A file that does not hold what its header promises fails with the reason Expand.exe prints.
TEST_P(SzddReaderDamage, FailsWithTheReason) {
  TempFolder folder;
  const auto ours = expandWithOurs(folder, GetParam().packed);
  EXPECT_FALSE(ours.ok);
  EXPECT_EQ(ours.error, GetParam().error);
}

// compressSzdd's output starts with a 14-byte Expand header, so substr(14) keeps only its data,
// which is put behind a header with another length. A length of 10001 for 10000 bytes leaves the
// data short, and 9999 or 0 lets it run past. The header cases stop 3 bytes short of the 14 and 2
// short of the 12, and the letter 'B' is not one the decoder knows.
INSTANTIATE_TEST_SUITE_P(
    Damage, SzddReaderDamage,
    ::testing::Values(
        DamageCase{"cutShort", firstHalf(compressSzdd(tenThousandBytes(), 'l')),
                   "the compressed data is cut short or damaged"},
        DamageCase{"lengthOneMore", expandHeader(10001) + compressSzdd(tenThousandBytes(), 'l').substr(14),
                   "the compressed data is cut short or damaged"},
        DamageCase{"runsPastTheLength", expandHeader(9999) + compressSzdd(tenThousandBytes(), 'l').substr(14),
                   "the compressed data is cut short or damaged"},
        DamageCase{"runsFarPastALengthOfZero",
                   expandHeader(0) + compressSzdd(std::string(1 << 20, 'z'), 'l').substr(14),
                   "the compressed data is cut short or damaged"},
        DamageCase{"unknownCompressionLetter",
                   "SZDD\x88\xF0\x27\x33" + std::string("Bl") + littleEndian32(1) + "\xFFx",
                   "the file's headers are damaged"},
        DamageCase{"cutInTheHeader", expandHeader(5).substr(0, 11),
                   "cannot read the file (it may be cut short)"},
        DamageCase{"qbasicCutInTheHeader", qbasicHeader(5).substr(0, 10),
                   "cannot read the file (it may be cut short)"},
        DamageCase{"noSzddFile", "MZ\x90 just a program", "the file is not in a known compressed format"}),
    [](const auto& info) { return std::string(info.param.label); });

// A disk that fills up fails the expansion, however far the data got.
TEST(SzddReader, FullDiskFailsTheExpansion) {
  // /dev/full can be opened, but every write to it fails for lack of space, so any write the
  // decoder makes fails.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempFolder folder;
  // Three MB of mixed data are packed on the host, and the output goes straight to /dev/full.
  const auto source = folder.write("BIG.DL_", compressSzdd(mixedSystemFile(3 << 20), 'l'));
  std::string error;
  EXPECT_FALSE(expandSzddFile(source, "/dev/full", error));
  EXPECT_EQ(error, "cannot write the output");
}

TEST(SzddReader, MissingSourceFails) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(expandSzddFile(folder / "NONE.DL_", folder / "none.dll", error));
  EXPECT_EQ(error, "cannot open the file");
  // Neither the missing source nor an output file appears: the failed expansion leaves the folder
  // empty.
  EXPECT_TRUE(folder.contents().empty());
}

TEST(SzddReader, HeaderOfEachVariant) {
  std::string error;
  // The bytes after the header are ignored by the header reader. 70000 needs three length bytes,
  // and 'e' checks that the missing character comes back as written.
  const auto expand = readSzddHeader(expandHeader(70000, 'e') + "data", error);
  ASSERT_TRUE(expand) << error;
  EXPECT_EQ(expand->variant, SzddHeader::Variant::Expand);
  EXPECT_EQ(expand->missingChar, 'e');
  EXPECT_EQ(expand->length, 70000u);
  EXPECT_EQ(expand->size, 14u);
  // 0x01020304 has four different bytes, so any byte-order slip shows. The QBasic form reports
  // '\0' as its missing character.
  const auto qbasic = readSzddHeader(qbasicHeader(0x01020304), error);
  ASSERT_TRUE(qbasic) << error;
  EXPECT_EQ(qbasic->variant, SzddHeader::Variant::Qbasic);
  EXPECT_EQ(qbasic->missingChar, '\0');
  EXPECT_EQ(qbasic->length, 0x01020304u);
  EXPECT_EQ(qbasic->size, 12u);
}

}  // namespace
}  // namespace corvalis::cabinet
