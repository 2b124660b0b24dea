/*
 * Builds, on first request, the three things a verb shares: the opened machine, the dialogs that
 * answer questions, and the support routines over both. Each is kept in a unique_ptr and returned
 * again on later calls. system() needs platform() and dialogs(), and answersAvailable() relies on
 * dialogs() having chosen its source.
 */
#include "cli/cli_context.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/text_edge.h"
#include "setup/demo_machine.h"
#include "ui/scripted_dialogs.h"
#include "ui/terminal_dialogs.h"

namespace corvalis::cli {

CliContext::CliContext(const GlobalOptions& options, std::ostream& o, std::ostream& e)
    : out(o), err(e), options_(options) {}

std::filesystem::path CliContext::machineFolder() const {
  // --machine wins and is made absolute; otherwise the folder comes from folderInUse.
  if (!options_.machine.empty()) return std::filesystem::absolute(options_.machine);
  return platform::Machine::folderInUse();
}

platform::Platform* CliContext::platform(RegistryUse use) {
  // One verb runs a command, and it asks for the machine always the same way.
  if (platform_) return platform_.get();
  std::string error;
  // First use: the default machine is made when missing; a machine named on purpose must exist.
  const char* named = std::getenv("CORVALIS_MACHINE");
  // The demo machine is made only when neither --machine nor a nonempty CORVALIS_MACHINE names a
  // folder.
  if (options_.machine.empty() && !(named && *named)) {
    const auto folder = machineFolder();
    const auto firstUse = setup::createDemoMachineWhenMissing(folder, error);
    if (firstUse == setup::FirstUse::Failed) {
      err << "corvalis: cannot create the demo machine in " << hostText(folder.string()) << ": "
          << hostText(error) << "\n";
      return nullptr;
    }
    if (firstUse == setup::FirstUse::Created)
      err << "corvalis: created the demo machine in " << hostText(folder.string()) << "\n";
  }
  // A failed open leaves platform_ empty, so a later call tries again instead of returning the
  // cached failure.
  platform_ = platform::Platform::open(machineFolder(), error, use);
  if (!platform_) err << "corvalis: " << hostText(error) << "\n";
  return platform_.get();
}

ui::Dialogs& CliContext::dialogs() {
  if (dialogs_) return *dialogs_;
  if (!options_.answers.empty()) {
    auto answers = ui::ScriptedDialogs::readAnswers(options_.answers);
    if (!answers)
      err << "corvalis: cannot read answers file " << hostText(options_.answers) << "; defaults taken\n";
    // An unreadable file still gives scripted dialogs, just with no answers, as the message says.
    dialogs_ = std::make_unique<ui::ScriptedDialogs>(answers.value_or(std::vector<std::string>{}), err);
  } else if (auto scripted = ui::ScriptedDialogs::fromEnvironment(err)) {
    dialogs_ = std::move(scripted);
  } else {
    // Only this branch can set terminalWithoutInput_; answers from a file or from the environment
    // leave it false.
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    terminalWithoutInput_ = !terminal;
    dialogs_ = std::make_unique<ui::TerminalDialogs>(std::cin, err, terminal);
  }
  return *dialogs_;
}

bool CliContext::answersAvailable() {
  // Called only for its side effect of choosing the answer source.
  dialogs();
  return !terminalWithoutInput_;
}

support::System* CliContext::system(RegistryUse use) {
  if (system_) return system_.get();
  auto* p = platform(use);
  if (!p) return nullptr;
  system_ = std::make_unique<support::System>(*p, dialogs(), events_);
  // AppFolder is set before the folders and the Windows version are loaded, in the same order the
  // program starts its System.
  system_->AppFolder = p->machine().description().appFolder;
  system_->LoadWindowsFolder();
  system_->LoadSystemFolder();
  system_->DetectWindowsVersion();
  return system_.get();
}

}  // namespace corvalis::cli
