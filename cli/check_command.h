#pragma once
// corvalis check: the click of "Check System Files" on the machine without a window. The same
// start-up (Load and the first activation) and the same handlers run as in Corvant; the questions go
// to the terminal or are answered from --yes, --no or an answers file, and --against answers the two
// comparison questions. The list's column headers, its rows (TABs kept) and the status text are
// printed.
//
// Exit codes: 0 the check listed nothing, 1 changed or added files are listed, 2 no machine, bad
// arguments, or start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

inline constexpr int kExitCheckListed = 1;

void addCheckCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
