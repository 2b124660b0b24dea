#pragma once
// corvalis quickscan: the click of "Scan files" on the machine without a window. The same start-up and
// the same handlers run as in Corvant; the questions go to the terminal or are answered from --yes,
// --no or an answers file. The result list of the scan's window is printed as the window shows it.
//
// Exit codes: 0 the scan found nothing, 1 files are listed (or the scan could not run: no installation
// record), 2 no machine, bad arguments, or start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addQuickScanCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
