#include "pe/record.h"

#include <gtest/gtest.h>

#include "pe/pe_format.h"

namespace corvalis::pe {
namespace {

using format::SectionHeader;

TEST(Records, FieldsReadLittleEndianAtTheirOffsets) {
  std::string bytes(4, '\xEE');  // the record starts at 4
  bytes += std::string(".text\0\0\0", 8);
  bytes += std::string("\x34\x12\x00\x00\x00\x10\x00\x00", 8);  // VirtualSize, VirtualAddress
  bytes += std::string(20, '\0');
  bytes += std::string("\x20\x00\x00\x60", 4);  // Characteristics
  const MemorySource source(bytes);
  Record<SectionHeader> s;
  ASSERT_TRUE(s.load(source, 4));
  EXPECT_EQ(s[SectionHeader::name], ".text");
  EXPECT_EQ(s[SectionHeader::virtualSize], 0x1234u);
  EXPECT_EQ(s[SectionHeader::virtualAddress], 0x1000u);
  EXPECT_EQ(s[SectionHeader::characteristics], 0x60000020u);
  EXPECT_EQ(fieldAt(source, 4, SectionHeader::characteristics), 0x60000020u);
  EXPECT_EQ(fieldAt(source, 4, SectionHeader::numberOfRelocations), std::uint16_t{0});

  // A record or field that does not lie wholly inside the data is not read.
  Record<SectionHeader> cut;
  EXPECT_FALSE(cut.load(source, 5));
  EXPECT_EQ(cut[SectionHeader::virtualSize], 0u);
  EXPECT_EQ(fieldAt(source, 5, SectionHeader::characteristics), std::nullopt);
  EXPECT_EQ(fieldAt(source, 5, SectionHeader::virtualSize), 0x12u);  // what lies inside still reads
  EXPECT_EQ(fieldAt(source, UINT64_MAX - 2, SectionHeader::virtualSize), std::nullopt);
}

}  // namespace
}  // namespace corvalis::pe
