#pragma once
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

// corvalis reg query|set|delete KEY [VALUE] [--type ...] [--data ...]
void addRegCommands(CLI::App& app, CliContext& context, int& exitCode);

}  // namespace corvalis::cli
