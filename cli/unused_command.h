#pragma once
// corvalis unused [--archive]: "Find Unused DLLs" of the Clean System Folder tab without a window.
// The program starts as Corvant does, the search runs with the same handlers (pewalk.exe once per
// binary), and the two result lists are printed under their headings, then the counts. --archive
// then runs "Archive Files": the listed DLLs move into the Windows folder's Bckupdll\32Bit and
// Bckupdll\16Bit, and each DLL that stayed in the system folder (in use) is printed.
// Exit 0 searched (and, with --archive, every listed DLL archived), 1 the search did not complete or
// a DLL stayed, 2 no machine, bad arguments or start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addUnusedCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
