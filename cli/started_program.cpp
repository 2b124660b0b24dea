/*
 * Starts Corvant sessions for the commands that run its handlers. startCorvant opens the session
 * and runs its start-up; startAnswered first builds the answering dialogs and keeps them in one
 * bundle with the session. Either function reports a failure on standard error and returns
 * nullptr.
 */
#include "cli/started_program.h"

#include <ostream>

#include "cli/text_edge.h"
#include "setup/demo_machine.h"

namespace corvalis::cli {

std::unique_ptr<app::CorvantSession> startCorvant(CliContext& context, const GlobalOptions& global,
                                                  ui::Dialogs& dialogs, ui::Events& events) {
  app::SessionOptions options;
  // Without --machine the folder is left to the session's own default.
  if (!global.machine.empty()) options.machineFolder = context.machineFolder();
  options.makeDemoMachine = setup::demoMachineOnFirstUse;
  std::string error;
  std::string notice;
  auto session = app::CorvantSession::open(options, dialogs, events, error, &notice);
  if (!session) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return nullptr;
  }
  // A notice is only a message; the start goes on.
  if (!notice.empty()) context.err << notice << "\n";
  if (!session->start()) {
    // One copy of the program runs per machine: the second one ends at its first activation.
    if (session->form().PrevInstance)
      context.err << "corvalis: another copy of Corvant is running on this machine; it was left to finish, "
                     "nothing was done\n";
    else
      context.err << "corvalis: start-up ended the program\n";
    return nullptr;
  }
  return session;
}

std::unique_ptr<AnsweredRun> startAnswered(CliContext& context, const GlobalOptions& global,
                                           const AnswerFlags& flags, const std::string& answersFile) {
  // Kept on the heap so the dialogs and events keep their addresses while the session refers to
  // them. The session is declared last, so it is destroyed first.
  auto run = std::make_unique<AnsweredRun>();
  bool unreadable = false;
  run->answering = answeringDialogs(flags, answersFile, context, unreadable);
  // An answers file that cannot be read stops the run before any session opens.
  if (unreadable) return nullptr;
  run->session =
      startCorvant(context, global, run->answering ? *run->answering : context.dialogs(), run->events);
  if (!run->session) return nullptr;
  return run;
}

std::string asLines(std::string text) {
  // Only carriage returns change, so "a\r\nb" becomes "a", two line breaks, then "b".
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace corvalis::cli
