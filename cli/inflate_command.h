#pragma once
// corvalis inflate FILE FOLDER [--name NAME]: "Inflate a File" on the machine without a window. The
// same start-up and the same handlers run as in Corvant: File to Inflate with FILE chosen in the
// open-file dialog, Destination Folder with FOLDER clicked in the folder list, then Inflate the File.
// NAME is the new file name (it answers the question for an extension the program does not know, and
// replaces the name it worked out). Other questions go to the terminal or are answered from --yes,
// --no or an answers file. The result line is printed at the end.
//
// Exit codes: 0 the file was installed, 3 it will be installed at the next restart (`corvalis machine
// restart`), 1 nothing was installed, 2 no machine, no such folder, bad arguments, or start-up ended
// the program.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addInflateCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
