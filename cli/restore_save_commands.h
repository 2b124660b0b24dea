#pragma once
// corvalis restore and corvalis save: "Restore a File" and "Save These Files" of the System Version
// Checker tab on the machine without a window. The same start-up (Load and the first activation)
// and the same handlers run as in Corvant; the named files become the rows of the changed-files
// list, and the questions go to the terminal or are answered from --yes, --no or an answers file.
// The status line is printed at the end.
//
// corvalis restore NAME --from windows|saved — exit codes: 0 the file was replaced, 3 it will be
// replaced at the next restart (`corvalis machine restart`), 1 nothing was replaced, 2 no machine,
// bad arguments, or start-up ended the program.
// corvalis save NAME... — exit codes: 0 the files were saved, 1 nothing was saved, 2 as above.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

inline constexpr int kExitNotDone = 1;
inline constexpr int kExitAtRestart = 3;

void addRestoreSaveCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
