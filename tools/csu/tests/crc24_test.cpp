#include "tools/csu/crc24.h"

#include <gtest/gtest.h>

#include <random>

namespace corvalis::csu {
namespace {

// The definition read bit by bit, to hold the table method to.
std::uint32_t crc24BitByBit(std::string_view data) {
  std::uint32_t crc = 0xB704CE;
  for (const char c : data) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      if (crc & 0x1000000) crc ^= 0x864CFB;
    }
  }
  return crc & 0xFFFFFF;
}

std::uint32_t crcOf(std::string_view data) {
  Crc24 crc;
  crc.update(data);
  return crc.value();
}

TEST(Crc24, MatchesTheCheckValueOfItsDefinition) {
  EXPECT_EQ(crcOf("123456789"), 0x21CF02u);
  EXPECT_EQ(crcOf(""), 0xB704CEu);  // the initial value, untouched
}

TEST(Crc24, TableStepsAgreeWithTheDefinitionForEveryLengthAndSplit) {
  std::mt19937 random(7);
  std::string data(4099, '\0');
  for (char& c : data) c = static_cast<char>(random());
  // Around the table/folding threshold (64) and the four-register one (128), and long runs.
  for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 191u, 192u, 193u,
                             255u, 1000u, 4099u}) {
    const std::string_view part(data.data(), length);
    EXPECT_EQ(crcOf(part), crc24BitByBit(part)) << length;
    Crc24 split;  // fed in two uneven pieces
    split.update(part.substr(0, length / 3));
    split.update(part.substr(length / 3));
    EXPECT_EQ(split.value(), crc24BitByBit(part)) << length;
  }
}

TEST(Crc24, TextIsSixUpperCaseDigitsWithLeadingZeros) {
  EXPECT_EQ(crcText(0x21CF02), "21CF02");
  EXPECT_EQ(crcText(0x00000A), "00000A");
  EXPECT_EQ(crcText(0xABCDEF), "ABCDEF");
}

}  // namespace
}  // namespace corvalis::csu
