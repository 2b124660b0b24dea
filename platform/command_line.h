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

// The argument text after the program name and the blanks after it, as WinMain's command line.
std::string commandLineTail(std::string_view commandLine);

}  // namespace corvalis::platform
