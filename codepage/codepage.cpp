/*
 * Converts between the Windows-1252 code page and UTF-8 or UTF-16 and maps case within that code
 * page. Each byte goes to Unicode through toUnicode and back through fromUnicode; any code point
 * without a byte becomes "?". UTF-8 input that does not decode passes through byte by byte. Case
 * mapping and comparison work on single bytes, so their results depend only on the byte values.
 */
#include "codepage/codepage.h"

#include <array>
#include <cstdint>

namespace corvalis::codepage {
namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F; the rest equal their Latin-1 value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t toUnicode(unsigned char byte) {
  // Only 0x80..0x9F go through the table; every other byte is its own code point.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int fromUnicode(char32_t cp) {
  // Code points below 0x80 and 0xA0..0xFF map to themselves; anything else is searched in the 32
  // table entries and found at index i means byte 0x80+i, or -1 when absent.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Three bytes are enough, because toUnicode never returns a code point above 0xFFFF. Example:
  // 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is not valid UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len = 0;
  // Lead bytes 0x80..0xC1 and 0xF5..0xFF are rejected as no valid start of a sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off at the end of the text counts as invalid.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

}  // namespace

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(utf8, i, cp);
    // An invalid byte is copied as it is, so a Latin-1 byte in a host name keeps its value.
    if (len == 0) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const int ansi = fromUnicode(cp);
    // A character the code page lacks, such as any four-byte sequence, becomes one "?".
    out += ansi < 0 ? '?' : static_cast<char>(ansi);
    i += len;
  }
  return out;
}

std::string ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) appendUtf8(out, toUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string utf16ToAnsi(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  // A last odd byte has no partner and is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    const auto unit = static_cast<char32_t>(hi << 8 | lo);
    // A surrogate pair stands for a character beyond the code page: one "?" for the pair.
    if (unit >= 0xDC00 && unit <= 0xDFFF && i >= 2) {
      const auto prevHi = static_cast<unsigned char>(bytes[i - 2 + (bigEndian ? 0 : 1)]);
      if (prevHi >= 0xD8 && prevHi <= 0xDB) continue;
    }
    const int ansi = fromUnicode(unit);
    out += ansi < 0 ? '?' : static_cast<char>(ansi);
  }
  return out;
}

std::string ansiToUtf16(std::string_view ansi, bool bigEndian) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char c : ansi) {
    const char32_t cp = toUnicode(static_cast<unsigned char>(c));
    // Code points from toUnicode fit in 16 bits, so one unit per byte is enough.
    const char lo = static_cast<char>(cp & 0xFF);
    const char hi = static_cast<char>(cp >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

char ansiUpper(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // Latin-1 letters: à..þ except ÷ map 32 down; š œ ž ÿ have their own capitals.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
  if (b == 0x9A) return static_cast<char>(0x8A);
  if (b == 0x9C) return static_cast<char>(0x8C);
  if (b == 0x9E) return static_cast<char>(0x8E);
  if (b == 0xFF) return static_cast<char>(0x9F);
  return c;
}

char ansiLower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  // The mirror of ansiUpper: 0xC0..0xDE except 0xD7 move 32 up, and the four capitals with their
  // own small letters map back.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
  if (b == 0x8A) return static_cast<char>(0x9A);
  if (b == 0x8C) return static_cast<char>(0x9C);
  if (b == 0x8E) return static_cast<char>(0x9E);
  if (b == 0x9F) return static_cast<char>(0xFF);
  return c;
}

std::string ansiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ansiUpper(c);
  return out;
}

std::string ansiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ansiLower(c);
  return out;
}

int ansiCompareNoCase(std::string_view a, std::string_view b) {
  // Bytes are compared after upper-casing as unsigned values; when one text is a prefix of the
  // other the shorter sorts first, so "ab" against "ABC" gives -1.
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(ansiUpper(a[i]));
    const auto y = static_cast<unsigned char>(ansiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool ansiEqualNoCase(std::string_view a, std::string_view b) {
  // The size check answers unequal lengths without comparing any bytes.
  return a.size() == b.size() && ansiCompareNoCase(a, b) == 0;
}

}  // namespace corvalis::codepage
