#pragma once
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

// corvalis machine install [DIR] and corvalis machine demo [DIR] [--size small|large], added to the
// "machine" command (which must exist already).
void addSetupCommands(CLI::App& app, CliContext& context, int& exitCode);

}  // namespace corvalis::cli
