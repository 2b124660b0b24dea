#include "tools/csu/crc24.h"

#include <array>
#include <cstdio>

namespace corvalis::csu {
namespace {

constexpr std::uint32_t kPolynomial = 0x864CFBu << 8;

// Eight tables let the loop take eight bytes a step (the "slicing" method): table k holds the effect
// of a byte followed by k zero bytes.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ kPolynomial : c << 1;
    t[0][b] = c;
  }
  for (std::size_t k = 1; k < t.size(); ++k)
    for (std::uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
  return t;
}

constexpr Tables kTables = makeTables();

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void Crc24::update(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = register_;
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t hi = crc ^ bigEndian32(p);
    const std::uint32_t lo = bigEndian32(p + 4);
    crc = kTables[7][hi >> 24] ^ kTables[6][(hi >> 16) & 0xFF] ^ kTables[5][(hi >> 8) & 0xFF] ^
          kTables[4][hi & 0xFF] ^ kTables[3][lo >> 24] ^ kTables[2][(lo >> 16) & 0xFF] ^
          kTables[1][(lo >> 8) & 0xFF] ^ kTables[0][lo & 0xFF];
  }
  for (; n > 0; --n, ++p) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p];
  register_ = crc;
}

void Crc24::update(std::string_view bytes) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string crcText(std::uint32_t crc) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", crc & 0xFFFFFFu);
  return text;
}

}  // namespace corvalis::csu
