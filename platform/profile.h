#pragma once
// The profile functions over the machine's files: GetPrivateProfileString and
// WritePrivateProfileString for one key. Sections and keys match without case; a write keeps every
// other line of the file as it was and replaces the file in one step, so a crash never leaves it cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/win_error.h"

namespace corvalis::platform {

// The Windows path a profile file name means: a bare name (no folder, no drive) lies in the Windows
// folder, as Windows does; any other path is completed from the current folder.
std::string profilePath(const FileSystem& files, std::string_view fileName);

// GetPrivateProfileString: the key's value (quotes around it removed), or the default without its
// trailing blanks when the file, section or key is missing; at most bufferSize - 1 characters, as a
// buffer of that size with its terminator holds. Returns the number of characters given.
std::uint32_t getPrivateProfileString(const FileSystem& files, std::string_view section, std::string_view key,
                                      std::string_view defaultValue, std::string& out,
                                      std::uint32_t bufferSize, std::string_view fileName);

// WritePrivateProfileString: sets the key, creating the file or the section when missing. Fails with
// 3 when the folder is missing, 5 on a read-only file or a folder, 32 on a file in use.
[[nodiscard]] WinError writePrivateProfileString(FileSystem& files, std::string_view section,
                                                 std::string_view key, std::string_view value,
                                                 std::string_view fileName);

}  // namespace corvalis::platform
