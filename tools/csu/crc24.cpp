#include "tools/csu/crc24.h"

#include <array>
#include <cstdio>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

std::uint32_t updateByTables(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t hi = crc ^ bigEndian32(p);
    const std::uint32_t lo = bigEndian32(p + 4);
    crc = kTables[7][hi >> 24] ^ kTables[6][(hi >> 16) & 0xFF] ^ kTables[5][(hi >> 8) & 0xFF] ^
          kTables[4][hi & 0xFF] ^ kTables[3][lo >> 24] ^ kTables[2][(lo >> 16) & 0xFF] ^
          kTables[1][(lo >> 8) & 0xFF] ^ kTables[0][lo & 0xFF];
  }
  for (; n > 0; --n, ++p) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p];
  return crc;
}

#if defined(__x86_64__)
// x^n mod P for the 33-bit polynomial x^32 + kPolynomial.
constexpr std::uint64_t xPowerModP(int n) {
  std::uint64_t v = 1;
  for (int i = 0; i < n; ++i) {
    v <<= 1;
    if (v & (std::uint64_t{1} << 32)) v ^= (std::uint64_t{1} << 32) | kPolynomial;
  }
  return v;
}
constexpr std::uint64_t kXPower192 = xPowerModP(192);
constexpr std::uint64_t kXPower128 = xPowerModP(128);
constexpr std::uint64_t kXPower576 = xPowerModP(576);
constexpr std::uint64_t kXPower512 = xPowerModP(512);

// 16 bytes as one number whose most significant bit is the first bit of the first byte.
__attribute__((target("pclmul,ssse3"))) __m128i reversedBytes(__m128i bytes) {
  return _mm_shuffle_epi8(bytes, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}
__attribute__((target("pclmul,ssse3"))) __m128i load(const std::uint8_t* at) {
  return reversedBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The 128 bits `x` moved `distance` bits on (by the constants x^(distance+64) and x^distance, high
// and low), reduced modulo P to at most 96 bits, with `next` added.
__attribute__((target("pclmul,ssse3"))) __m128i fold(__m128i x, __m128i constants, __m128i next) {
  const __m128i high = _mm_clmulepi64_si128(x, constants, 0x11);
  const __m128i low = _mm_clmulepi64_si128(x, constants, 0x00);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Carry-less multiplication folds the data 16 bytes at a time (the method of Intel's "Fast CRC
// Computation for Generic Polynomials Using PCLMULQDQ"): with the bytes read most significant first,
// the 128 bits so far are worth, modulo P, their high half times x^192 plus their low half times x^128
// once the next 16 bytes are appended. Four such registers over neighbouring 16-byte blocks move on
// 64 bytes at a time (x^576, x^512), so that the multiplications overlap instead of waiting on each
// other; at the end they fold into one. What is left in the 128 bits at the end goes through the
// tables from a zero register. The register's start value is the same as XORing it into the first
// 4 bytes.
__attribute__((target("pclmul,ssse3"))) std::uint32_t updateByFolding(std::uint32_t crc,
                                                                      const std::uint8_t* p, std::size_t n) {
  const __m128i by16 = _mm_set_epi64x(static_cast<long long>(kXPower192), static_cast<long long>(kXPower128));
  const __m128i by64 = _mm_set_epi64x(static_cast<long long>(kXPower576), static_cast<long long>(kXPower512));
  __m128i x = _mm_xor_si128(load(p), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
  p += 16;
  n -= 16;
  if (n >= 48 + 64) {
    __m128i lanes[4] = {x, load(p), load(p + 16), load(p + 32)};
    p += 48;
    n -= 48;
    for (; n >= 64; n -= 64, p += 64)
      for (int i = 0; i < 4; ++i) lanes[i] = fold(lanes[i], by64, load(p + 16 * i));
    x = fold(fold(fold(lanes[0], by16, lanes[1]), by16, lanes[2]), by16, lanes[3]);
  }
  for (; n >= 16; n -= 16, p += 16) x = fold(x, by16, load(p));
  alignas(16) std::uint8_t rest[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(rest), reversedBytes(x));
  return updateByTables(updateByTables(0, rest, sizeof rest), p, n);
}

bool canFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  return supported;
}
#endif

}  // namespace

void Crc24::update(std::span<const std::uint8_t> bytes) {
#if defined(__x86_64__)
  // Below this the tables are as quick, and short inputs keep the table path tested.
  constexpr std::size_t kFoldingThreshold = 64;
  if (bytes.size() >= kFoldingThreshold && canFold()) {
    register_ = updateByFolding(register_, bytes.data(), bytes.size());
    return;
  }
#endif
  register_ = updateByTables(register_, bytes.data(), bytes.size());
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
