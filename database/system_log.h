#pragma once
// System.log in AppFolder, the Quick Scan's file list: one upper-case file name a line, in listing
// order, nothing else on the line. It is written whole, together with the setting "FileCount".
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/win_error.h"

namespace corvalis::database {

// The names in file order; none when the file cannot be read. A last line without a line end still
// counts; empty lines are not names.
std::vector<std::string> ReadSystemLog(const platform::FileSystem& files, std::string_view path);
// The file's text for these names: each upper-cased and ended by CR LF.
std::string SystemLogText(const std::vector<std::string>& names);
// Writes the file anew.
[[nodiscard]] platform::WinError WriteSystemLog(platform::FileSystem& files, std::string_view path,
                                                const std::vector<std::string>& names);

}  // namespace corvalis::database
