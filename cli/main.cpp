// corvalis: the command line over a machine — create and describe machines, read and change the
// registry, look at files, and run the tools' jobs without a window.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "cli/check_command.h"
#include "cli/cli_context.h"
#include "cli/crc_command.h"
#include "cli/deps_commands.h"
#include "cli/dups_command.h"
#include "cli/ext_commands.h"
#include "cli/file_commands.h"
#include "cli/inflate_command.h"
#include "cli/machine_commands.h"
#include "cli/properties_command.h"
#include "cli/protect_command.h"
#include "cli/quickscan_command.h"
#include "cli/reg_commands.h"
#include "cli/restore_save_commands.h"
#include "cli/setup_commands.h"
#include "cli/text_edge.h"
#include "cli/unused_command.h"

namespace {

struct UnknownCommand {
  std::string name;
  std::string known;  // the commands that would have been understood there, apart by ", "
};

// The first word of the command line that stands where a command is expected and names none; nullopt
// when every command word is known (the parse failed for another reason).
std::optional<UnknownCommand> unknownCommand(CLI::App& app, int argc, char** argv) {
  CLI::App* current = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.starts_with("-")) {
      // An option's value is no command word.
      const CLI::Option* option = current->get_option_no_throw(word);
      if (option && word.find('=') == std::string::npos && option->get_items_expected_min() > 0) ++i;
      continue;
    }
    const auto subcommands = current->get_subcommands([](CLI::App*) { return true; });
    if (subcommands.empty()) return std::nullopt;
    CLI::App* found = nullptr;
    std::string known;
    for (CLI::App* sub : subcommands) {
      if (sub->check_name(word)) found = sub;
      known += (known.empty() ? "" : ", ") + sub->get_name();
    }
    if (!found) return UnknownCommand{word, known};
    current = found;
  }
  return std::nullopt;
}

}  // namespace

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

  // Windows text the verbs write reaches the terminal in the locale's encoding.
  TextEdgeBuffer outBuffer(std::cout.rdbuf(), localeIsUtf8());
  TextEdgeBuffer errBuffer(std::cerr.rdbuf(), localeIsUtf8());
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  err.setf(std::ios::unitbuf);
  CliContext context(options, out, err);
  int exitCode = kExitOk;
  addMachineCommands(app, context, exitCode);
  addSetupCommands(app, context, exitCode);
  addRegCommands(app, context, exitCode);
  addFileCommands(app, context, exitCode);
  addCheckCommand(app, context, options, exitCode);
  addRestoreSaveCommands(app, context, options, exitCode);
  addCrcCommand(app, context, options, exitCode);
  addDepsCommands(app, context, options, exitCode);
  addInflateCommand(app, context, options, exitCode);
  addExtCommands(app, context, options, exitCode);
  addQuickScanCommand(app, context, options, exitCode);
  addDupsCommand(app, context, options, exitCode);
  addProtectCommand(app, context, options, exitCode);
  addPropertiesCommand(app, context, options, exitCode);
  addUnusedCommand(app, context, options, exitCode);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (const auto unknown = unknownCommand(app, argc, argv)) {
      std::cerr << "corvalis: unknown command '" << unknown->name << "'; the commands are: " << unknown->known
                << " (see --help)\n";
      return kExitUsage;
    }
    app.exit(e);
    return kExitUsage;
  }
  return exitCode;
}
