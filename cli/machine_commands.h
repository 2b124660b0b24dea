#pragma once
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

// corvalis machine create|attach|info|restart
void addMachineCommands(CLI::App& app, CliContext& context, int& exitCode);

}  // namespace corvalis::cli
