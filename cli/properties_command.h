#pragma once
// corvalis properties PATH: the Properties window of the machine's file PATH (a Windows path) without
// a window. The program starts as Corvant does, the window is filled as the Clean System Folder tab
// fills it, and the General page's fields, then the Version page's (when the file has version
// information), are printed as the window shows them, one "caption value" a line.
// Exit 0 shown, 1 the file was not found, 2 no machine, bad arguments or start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addPropertiesCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
