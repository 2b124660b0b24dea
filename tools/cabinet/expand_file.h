#pragma once
// Expanding one compressed installation file: SZDD ("compress" format, NT 4.0 CDs) and the
// single-file cabinets of Windows 2000/XP CDs (the cabinet's first file). Any other file is copied as
// it is, as Windows' expander does with a file that is not compressed; KWAJ files are recognised and
// refused.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvalis::cabinet {

enum class CompressedKind { Plain, Szdd, Kwaj, Cabinet };

// Decided by the file's first bytes; an unreadable or short file is Plain.
CompressedKind compressedKindOf(const std::filesystem::path& file);

// The name the expanded file gets when only a folder is given: the SZDD header's remembered last
// character in place of the final "_" of `compressedName`, or the cabinet's first file name (its
// last part). `compressedName` itself when the file holds no name.
std::string expandedNameOf(const std::filesystem::path& source, std::string_view compressedName);

// Expands source into dest. The data is checked against the length the header promises, so a file
// cut short fails too. On failure dest is untouched and error holds the reason.
// The expanded file keeps the source's last-write time, or the cabinet entry's date.
[[nodiscard]] bool expandFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                              std::string& error);

}  // namespace corvalis::cabinet
