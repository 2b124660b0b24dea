#pragma once
// Reading what Csu.exe prints: one line per file, the folder it was given, "\", the file's 8.3 name
// left-aligned in a 12-character field, three columns the checker skips, and the six-character CRC.
// The columns are counted from the length of the folder the run was given, so a line is read only
// with that length; the CRC is kept as text exactly as printed, and all comparisons compare that text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::crc {

struct CsuLine {
  std::string name;  // the 12-character field cut before its first blank
  std::string crc;   // six characters as printed
};

// One output line read against a folder of `folderLength` characters; nullopt for an empty line.
// A short line gives what its columns hold, as the program's fixed-column reads do.
std::optional<CsuLine> ReadCsuLine(std::string_view line, std::size_t folderLength);

// Every non-empty line of an output text (CR LF or LF line ends).
std::vector<CsuLine> ReadCsuOutput(std::string_view text, std::size_t folderLength);

// The folder part of a Windows path as the tool prints it: everything before the last "\".
std::string_view FolderOf(std::string_view path);

}  // namespace corvalis::crc
