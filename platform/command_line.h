#pragma once
// Windows command lines: one text that the started program splits itself, as the C runtime does.
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

// Splits a Windows command line into arguments the way the C runtime does (quotes group, backslashes
// escape a quote only when they precede one, "" inside quotes is a literal quote). The first element
// is the program, whose quotes only group. An empty or blank line gives no elements.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Splits the argument text after the program name by the same rules.
std::vector<std::string> splitArguments(std::string_view arguments);

// One argument as a command line must carry it so that the splitting above gives it back whole: as it
// is when it holds no blank, tab or quote and is not empty, else in quotes with the backslashes before
// a quote (or before the closing quote) doubled. A program path quoted this way is found as one path
// too.
std::string quoteArgument(std::string_view argument);

// The argument text after the program name and the blanks after it, as WinMain's command line.
std::string commandLineTail(std::string_view commandLine);

}  // namespace corvalis::platform
