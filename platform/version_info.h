#pragma once
// Version resources of files on the machine: GetFileVersionInfoSize, GetFileVersionInfo,
// VerQueryValue and VerLanguageName, over the PE reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvalis::platform {

// The version block of a file, or why there is none.
struct VersionBlock {
  // The block; empty when there is none.
  std::string block;
  // kErrorSuccess when the file was read: without a block it simply has no version (not a PE image,
  // or no RT_VERSION resource). Otherwise why the file could not be opened (missing 2, a folder or no
  // permission to read it 5, ...).
  WinError error = kErrorSuccess;
};
[[nodiscard]] VersionBlock readVersionBlock(const FileSystem& files, std::string_view path);
// The same for a host file already found: a command that reads every file of a folder resolves the
// folder once instead of walking the path again for each file.
[[nodiscard]] VersionBlock readVersionBlockOfHostFile(const std::filesystem::path& host);

// The same as Windows answers it: 0 / false when the file has no version block for either reason.
std::uint32_t getFileVersionInfoSize(const FileSystem& files, std::string_view path);
[[nodiscard]] bool getFileVersionInfo(const FileSystem& files, std::string_view path, std::string& block);

// VerQueryValue on a block from getFileVersionInfo: "\" gives the 52-byte VS_FIXEDFILEINFO,
// "\VarFileInfo\Translation" the array of (language, code page) words, and
// "\StringFileInfo\<lang><cp>\<name>" the string in Windows-1252 with its terminator.
bool verQueryValue(const std::string& block, std::string_view subBlock, std::string& value);

// VerLanguageName: the English name of a language id ("English (United States)" for 0x0409);
// "Language Neutral" for 0.
std::string verLanguageName(std::uint32_t languageId);

}  // namespace corvalis::platform
