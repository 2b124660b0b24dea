#pragma once
// corvalis deps and corvalis calls: the Find Dependencies and Imports/Exports tabs without a window.
// The same start-up (Load and the first activation) and the same handlers run as in Corvant, the
// file the open-file dialog would ask for given on the command line; other questions go to the
// terminal or are answered from --yes, --no or an answers file. Paths are Windows paths of the
// machine, in UTF-8 like everything printed.
//
// corvalis deps FILE — prints the header line, List6(0) and List6(2) as the tab shows them. Exit 0
//   every module found, 1 a module not found or FILE no PE image.
// corvalis deps FILE --tree — the whole dependency tree read from the import tables, with the functions
//   taken from each module (see depends/dependency_tree.h). Exit 0 nothing missing, 1 something missing.
// corvalis calls MODULE --from IMPORTER — lists IMPORTER's dependencies, selects MODULE among them and
//   prints the imports list List6(1), the exports list List6(3) and the Verify Calls verdict. Exit 0
//   all calls found, 1 calls missing.
// Exit 2: no machine, bad arguments, a file that is not there, missing dependency tools, start-up
//   ended the program, or (calls) MODULE is not among IMPORTER's modules.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addDepsCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
