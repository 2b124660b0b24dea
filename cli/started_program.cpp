#include "cli/started_program.h"

#include <ostream>

#include "setup/demo_machine.h"

namespace corvalis::cli {

std::unique_ptr<app::CorvantSession> startCorvant(CliContext& context, const GlobalOptions& global,
                                                  ui::Dialogs& dialogs, ui::Events& events) {
  app::SessionOptions options;
  if (!global.machine.empty()) options.machineFolder = context.machineFolder();
  options.makeDemoMachine = setup::demoMachineOnFirstUse;
  std::string error;
  std::string notice;
  auto session = app::CorvantSession::open(options, dialogs, events, error, &notice);
  if (!session) {
    context.err << "corvalis: " << error << "\n";
    return nullptr;
  }
  if (!notice.empty()) context.err << notice << "\n";
  if (!session->start()) {
    context.err << "corvalis: start-up ended the program\n";
    return nullptr;
  }
  return session;
}

std::string asLines(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace corvalis::cli
