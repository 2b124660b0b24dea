#pragma once
// Pieces the main window's handlers share.
#include <string>
#include <string_view>

#include "platform/regional.h"
#include "support/system.h"

namespace corvalis::app {

// The date part of a file's last-write time in local time, in the short date format of `regional`;
// "" when the file is missing.
std::string LastWriteDateText(support::System& sys, const platform::RegionalSettings& regional,
                              std::string_view path);
// The same in the user's short date format, read for this one file.
std::string LastWriteDateText(support::System& sys, std::string_view path);

// Starts a command line and returns at once: the program runs beside ours and is not waited for.
// A program that cannot be started is passed over, as every start-up step ignores its errors.
void StartWithoutWaiting(support::System& sys, std::string_view commandLine, int windowStyle);

// True when a directory search of the pattern finds a plain file: folders, hidden and system files
// are not listed by such a search, as the program's file look-ups never ask for them.
bool DirFindsFile(support::System& sys, std::string_view pattern);

}  // namespace corvalis::app
