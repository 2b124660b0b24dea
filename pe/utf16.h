#pragma once
// UTF-16 texts of images (resource names, version strings) to and from Windows-1252.
#include <string>
#include <string_view>

namespace corvalis::pe {

// Characters outside Windows-1252 (and unpaired surrogates) become "?".
std::string ansiFromUtf16(std::u16string_view text);
std::u16string utf16FromAnsi(std::string_view ansi);

}  // namespace corvalis::pe
