#pragma once
// Windows paths and texts are ANSI (Windows-1252); host file names are UTF-8.
#include <string>
#include <string_view>

namespace corvalis::codepage {

// UTF-8 to Windows-1252; characters the code page lacks become "?". Invalid UTF-8 bytes are taken as
// Windows-1252 bytes already, so a host name that was never UTF-8 still round-trips.
std::string utf8ToAnsi(std::string_view utf8);

// Windows-1252 to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls
// of the same value, as Windows' own conversion does.
std::string ansiToUtf8(std::string_view ansi);

// UTF-16 text (its bytes, little- or big-endian, no byte-order mark) to Windows-1252 and back;
// characters the code page lacks become "?", an odd last byte is dropped.
std::string utf16ToAnsi(std::string_view bytes, bool bigEndian);
std::string ansiToUtf16(std::string_view ansi, bool bigEndian);

// Upper/lower case of one Windows-1252 character, as CharUpperA/CharLowerA do for the Western code page.
char ansiUpper(char c);
char ansiLower(char c);
std::string ansiUpper(std::string_view text);
std::string ansiLower(std::string_view text);

// Case-insensitive comparison of ANSI texts (Windows' ordinal ignore-case).
bool ansiEqualNoCase(std::string_view a, std::string_view b);
int ansiCompareNoCase(std::string_view a, std::string_view b);

}  // namespace corvalis::codepage
