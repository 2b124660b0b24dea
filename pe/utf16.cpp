#include "pe/utf16.h"

#include "codepage/codepage.h"

namespace corvalis::pe {

std::string ansiFromUtf16(std::u16string_view text) {
  // Through UTF-8, whose Windows-1252 mapping the platform owns. Characters beyond the Basic
  // Multilingual Plane have no Windows-1252 form, so surrogates go straight to "?".
  std::string utf8;
  for (const char16_t unit : text) {
    const char32_t cp = unit;
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      utf8 += '?';
    } else if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return codepage::utf8ToAnsi(utf8);
}

std::u16string utf16FromAnsi(std::string_view ansi) {
  const std::string utf8 = codepage::ansiToUtf8(ansi);
  std::u16string out;
  // Windows-1252 maps into the Basic Multilingual Plane only: sequences of at most three bytes.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out += static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else if (i + 2 < utf8.size()) {
      out += static_cast<char16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
      i += 3;
    } else {
      out += u'?';
      i += 1;
    }
  }
  return out;
}

}  // namespace corvalis::pe
