#pragma once
// What Csu.exe prints: for every file named by its arguments one line
//   <folder as given>\<8.3 name left-aligned in 12>   <CRC-24 as six hex digits>
// so that the CRC checker finds the name at column F+2 and the CRC at column F+17, F being the length
// of the folder it passed. The lines are preceded by one empty line: the one-file check skips the
// first line and reads the second, and the system-folder run skips empty lines. When no file is found
// nothing at all is printed, which the one-file check reports as an empty result.
#include <fcntl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace corvalis::csu {

struct CsuArguments {
  std::vector<std::string> paths;     // paths or patterns ("C:\WINNT\system32\*.*")
  std::optional<std::string> output;  // the file after ">" (or of a ">FILE" token), a Windows path
};
// The direct run carries its redirection among the arguments; it is taken out here, never handed on.
CsuArguments parseCsuArguments(const std::vector<std::string>& args);

struct CrcListing {
  std::string text;                   // the lines, CR LF each
  std::vector<std::string> problems;  // one reason per argument or file that gave no line
};
CrcListing listCrcs(const platform::FileSystem& files, const std::vector<std::string>& paths);

// The CRC-24 of a host file, read in large blocks; nullopt when it cannot be read. A relative path is
// taken from the folder open as `folder` (openat), the working folder by default.
std::optional<std::uint32_t> fileCrc(const std::filesystem::path& host, int folder = AT_FDCWD);

}  // namespace corvalis::csu
