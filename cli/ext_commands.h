#pragma once
// corvalis ext: the "Extension Association" tab on the machine without a window. The same start-up
// and the same handlers run as in Corvant; questions go to the terminal or are answered from --yes,
// --no or an answers file.
//   ext list        Load Extensions: the registered extensions, one a line, then the count line.
//   ext show EXT    the extension selected: its four value lines.
//   ext find EXT    Find Files for the extension over the local hard drives: the files, one a line.
//   ext save        Save Current Extensions Associations into Extas.dat.
//   ext restore     Restore File Associations from Extas.dat (the registry editor asks and reports).
// Exit codes: 0 done (found, saved, restored), 1 not done (no such extension, no files found,
// declined or failed), 2 no machine, bad arguments, or start-up ended the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addExtCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
