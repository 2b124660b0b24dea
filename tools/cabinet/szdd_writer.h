#pragma once
// Writing the SZDD ("compress") format that Windows installation files of the NT 4.0 era use: a
// 14-byte header (magic, mode 'A', the replaced last character of the name, the expanded length)
// followed by LZSS data over a 4096-byte window that starts filled with blanks.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvalis::cabinet {

// The SZDD form of data; `missingChar` is the character the compressed name ("NOTEPAD.EX_") replaced,
// or '\0' when the name keeps it.
std::string compressSzdd(std::string_view data, char missingChar);

// Compresses a host file into dest, remembering the source name's last character. False with the
// reason when the source cannot be read or dest cannot be written; dest is then left as it was.
[[nodiscard]] bool writeSzddFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                                 std::string& error);

}  // namespace corvalis::cabinet
