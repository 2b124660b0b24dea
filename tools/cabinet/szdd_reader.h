#pragma once
// Reading the SZDD ("compress") format of NT 4.0-era installation files: the header (magic, mode 'A',
// the character the compressed name replaced, the expanded length; or the 12-byte header of the
// variant QBasic's compressor wrote, which remembers no character) and the LZSS data after it.
//
// The data is decoded here rather than by libmspack, whose decoder hands its output over one byte per
// call: the output goes out in large writes through one fixed buffer, however large the file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::cabinet {

struct SzddHeader {
  // The window position the decoder starts writing at differs between the two variants.
  enum class Variant { Expand, Qbasic };
  Variant variant = Variant::Expand;
  char missingChar = '\0';  // '\0' when the name keeps its last character
  std::uint32_t length = 0;
  std::size_t size = 0;  // bytes the header takes before the compressed data
};

// Whether `head` starts with the magic of either variant.
bool hasSzddMagic(std::string_view head);

// The header at the start of `head` (at least its first 14 bytes when the file has them). nullopt with
// the reason when the file is no SZDD file or its header is cut short or damaged.
std::optional<SzddHeader> readSzddHeader(std::string_view head, std::string& error);

// Expands an SZDD file into dest (created or truncated). The decoded data must come to exactly the
// header's length: data that ends early or runs past it is damaged, and so is the expansion.
[[nodiscard]] bool expandSzddFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                                  std::string& error);

}  // namespace corvalis::cabinet
