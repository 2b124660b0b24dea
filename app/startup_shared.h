#pragma once
// Pieces the Load and Activate steps of the main window share.
#include <string>
#include <string_view>

#include "support/system.h"

namespace corvalis::app {

// The date part of a file's last-write time in the user's short date format; "" when it is missing.
std::string LastWriteDateText(support::System& sys, std::string_view path);

// Starts a command line and returns at once: the program runs beside ours and is not waited for.
// A program that cannot be started is passed over, as every start-up step ignores its errors.
void StartWithoutWaiting(support::System& sys, std::string_view commandLine, int windowStyle);

}  // namespace corvalis::app
