#pragma once
// The corvalis verbs that act as Corvant does (check, restore, save) first start the program on the
// machine: the session, its start-up steps, then the handlers on the main window.
#include <memory>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/cli_context.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::cli {

// Opens the session on the machine the command names (the demo machine on first use) and runs the
// start-up steps. nullptr, after saying why on standard error, when there is no machine or start-up
// ended the program.
std::unique_ptr<app::CorvantSession> startCorvant(CliContext& context, const GlobalOptions& global,
                                                  ui::Dialogs& dialogs, ui::Events& events);

// A run of the program without a window whose questions --yes, --no or an answers file may answer
// (else the command's own dialogs ask): those dialogs, events that never come, and the session started
// with them. The session refers to both, so the three live and go together.
struct AnsweredRun {
  std::unique_ptr<ui::Dialogs> answering;  // nullptr: the command's own dialogs ask
  ui::NoEvents events;
  std::unique_ptr<app::CorvantSession> session;
};

// Starts the run as startCorvant does. nullptr, after saying why, when the answers file cannot be read
// or the program did not start.
std::unique_ptr<AnsweredRun> startAnswered(CliContext& context, const GlobalOptions& global,
                                           const AnswerFlags& flags, const std::string& answersFile);

// A label's text for the terminal: each carriage return the program puts in it becomes a line break.
std::string asLines(std::string text);

}  // namespace corvalis::cli
