// corvalis: the command line over a machine — create and describe machines, read and change the
// registry, look at files, and run the tools' jobs without a window.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/check_command.h"
#include "cli/cli_context.h"
#include "cli/crc_command.h"
#include "cli/deps_commands.h"
#include "cli/file_commands.h"
#include "cli/machine_commands.h"
#include "cli/reg_commands.h"
#include "cli/restore_save_commands.h"
#include "cli/setup_commands.h"

int main(int argc, char** argv) {
  using namespace corvalis::cli;
  CLI::App app{"corvalis: maintenance of a Windows machine's system folder"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Every command's help");

  GlobalOptions options;
  app.add_option("--machine", options.machine,
                 "Machine folder (default: $CORVALIS_MACHINE, else "
                 "~/.local/share/corvalis/machine)");
  app.add_option("--answers", options.answers, "Answers file for the questions asked, one answer a line");

  CliContext context(options, std::cout, std::cerr);
  int exitCode = kExitOk;
  addMachineCommands(app, context, exitCode);
  addSetupCommands(app, context, exitCode);
  addRegCommands(app, context, exitCode);
  addFileCommands(app, context, exitCode);
  addCheckCommand(app, context, options, exitCode);
  addRestoreSaveCommands(app, context, options, exitCode);
  addCrcCommand(app, context, options, exitCode);
  addDepsCommands(app, context, options, exitCode);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  return exitCode;
}
