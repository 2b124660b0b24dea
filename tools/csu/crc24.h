#pragma once
// The checksum Csu.exe prints: CRC-24 as OpenPGP defines it (RFC 4880, section 6.1): polynomial
// 0x864CFB, initial value 0xB704CE, bits taken most significant first, no final XOR. Its check value
// (the CRC of "123456789") is 0x21CF02. Printed as six upper-case hexadecimal digits it fills the
// six columns that the CRC checker reads exactly.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvalis::csu {

class Crc24 {
 public:
  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view bytes);
  std::uint32_t value() const { return register_ >> 8; }

 private:
  // The 24-bit register kept in the top three bytes of a 32-bit word, so that the table steps of a
  // 32-bit CRC apply unchanged; the low byte stays zero.
  std::uint32_t register_ = 0xB704CEu << 8;
};

// Six upper-case hexadecimal digits, leading zeros kept.
std::string crcText(std::uint32_t crc);

}  // namespace corvalis::csu
