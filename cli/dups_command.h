#pragma once
// corvalis dups [--newer]: the Redundant DLL Checker's "Search for Duplicates" (or, with --newer, "Find
// Newer Versions") on the machine without a window. The same start-up and the same handlers run as
// in Corvant; questions go to the terminal or are answered from --yes, --no or an answers file. The
// two result lists are printed side by side as the tab shows them, folder and name joined by a TAB,
// then the summary line.
//
// Exit codes: 0 nothing found, 1 copies are listed, 2 no machine, bad arguments, or start-up ended the
// program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addDupsCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
