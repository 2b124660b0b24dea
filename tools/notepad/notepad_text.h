#pragma once
// Notepad's files are Windows-1252 text with CR LF line ends; the editor holds Unicode with LF.
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvalis::tools {

// File bytes to the editor's text (UTF-8, LF); a lone CR also ends a line, as it shows in the editor.
std::string editorTextOf(std::string_view fileBytes);
// The editor's text to file bytes (Windows-1252, CR LF); characters the code page lacks become "?".
std::string fileBytesOf(std::string_view editorText);

// Reads a file of the machine into editor text; error 2 when it does not exist.
[[nodiscard]] platform::WinError loadText(const platform::FileSystem& files, std::string_view path,
                                          std::string& text);
[[nodiscard]] platform::WinError saveText(platform::FileSystem& files, std::string_view path,
                                          std::string_view text);

}  // namespace corvalis::tools
