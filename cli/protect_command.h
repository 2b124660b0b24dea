#pragma once
// corvalis protect list|add NAME|remove NAME: the Protected Files dialog without a window. Corvant's
// start-up runs, then Form4 loads as "Protected Files" opens it, and the same handlers act: `add` is
// "Add / Update" with NAME chosen in the open-file dialog (a bare name is taken from the system
// folder), `remove` selects NAME in the list and confirms "Remove". Other questions go to the terminal
// or an answers file. `list` prints the protected files, one a line.
//
// Exit codes: 0 done, 1 the file was not protected (or not removed), 2 no machine, bad arguments, or
// start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addProtectCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
