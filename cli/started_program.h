#pragma once
// The corvalis verbs that act as Corvant does (check, restore, save) first start the program on the
// machine: the session, its start-up steps, then the handlers on the main window.
#include <memory>
#include <string>

#include "app/session.h"
#include "cli/cli_context.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::cli {

// Opens the session on the machine the command names (the demo machine on first use) and runs the
// start-up steps. nullptr, after saying why on standard error, when there is no machine or start-up
// ended the program.
std::unique_ptr<app::CorvantSession> startCorvant(CliContext& context, const GlobalOptions& global,
                                                  ui::Dialogs& dialogs, ui::Events& events);

// A label's text for the terminal: each carriage return the program puts in it becomes a line break.
std::string asLines(std::string text);

}  // namespace corvalis::cli
