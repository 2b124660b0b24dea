#pragma once
// corvalis crc: the "Cyclic Redundancy Check" tab without a window. The same start-up (Load and the
// first activation) and the same handlers run as in Corvant; questions go to the terminal or are
// answered from --yes, --no or an answers file. The status line is printed at the end.
//
// corvalis crc save — saves the CRCs of the system folder into CRC.sfc (Check3 ticked). Exit 0 saved,
//   1 not saved.
// corvalis crc verify — verifies the system folder against CRC.sfc and prints the changed files with
//   the list's column headers. Exit 0 all match, 1 files listed or nothing verified.
// corvalis crc file PATH — Check A File on the machine's file PATH (a Windows path): its CRC is saved
//   in FileCrc.log, or compared with the one saved. Exit 0 saved, unchanged or updated, 1 changed and
//   not updated, or no CRC.
// Exit 2: no machine, bad arguments, start-up ended the program, or (verify) no CRCs saved yet.
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

void addCrcCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode);

}  // namespace corvalis::cli
