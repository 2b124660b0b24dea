#pragma once
#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace corvalis::cli {

// corvalis file version|shortpath|attrib|list
void addFileCommands(CLI::App& app, CliContext& context, int& exitCode);

}  // namespace corvalis::cli
