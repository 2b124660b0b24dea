/*
 * Runs the restore and save commands by starting Corvant, putting the named files into the main
 * window's changed-files list and calling the handler the window uses. withStartedProgram checks
 * the answer flags, picks the dialogs, starts the session, runs the action and then prints the
 * status label. restore and save only fill the list, invoke the panel or the save step, and turn
 * the result into an exit code.
 */
#include "cli/restore_save_commands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "database/restore_panel.h"
#include "database/save_changed_files.h"

namespace corvalis::cli {
namespace {

// Filled by one subcommand's options; verb names the command when the questions cannot be
// answered.
struct ActionOptions {
  std::string verb;  // "restore" or "save"
  std::vector<std::string> names;
  std::string from = "windows";  // restore: "windows" or "saved"
  AnswerFlags answerAll;
};

// Starts Corvant on the machine and runs the action on its main window; the action's exit code, or
// kExitUsage when there is no machine or start-up ended the program.
int withStartedProgram(const ActionOptions& o, CliContext& context, const GlobalOptions& global,
                       const std::function<int(app::Form1&)>& action) {
  // Refuses before any start-up when the questions cannot be answered the way the flags say.
  if (!questionsCanBeAnswered(o.answerAll, context, o.verb)) return kExitUsage;
  // When flags answer the questions, the dialogs are owned here; otherwise the context's dialogs
  // ask. Either must outlive the session started below.
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  ui::Dialogs& dialogs = own ? *own : context.dialogs();
  ui::NoEvents events;
  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;
  const int code = action(session->form());
  // The status line is printed whatever the exit code, with its carriage returns turned into line
  // breaks.
  context.out << asLines(session->form().Label2.Caption.get()) << "\n";
  return code;
}

int restore(const ActionOptions& o, app::Form1& form) {
  ui::ListBox& list = form.List5[app::List5Index::kChangedFiles];
  // Emptied first so that the named file is the only row.
  list.Clear();
  // Selecting the added row tells the panel which file to restore. Only the first name is used,
  // and the option takes exactly one.
  list.ListIndex = list.AddItem(o.names.front());
  database::RestorePanel panel(form);
  panel.open();
  // --from saved picks the last save file; the only other allowed value, windows, picks the
  // installation files.
  panel.Command2_Click(o.from == "saved" ? app::Command2Index::kRestoreUsingLastSaveFile
                                         : app::Command2Index::kRestoreUsingWindowsFile);
  switch (panel.outcome()) {
    case database::RestorePanel::Outcome::Replaced:
      return kExitOk;
    case database::RestorePanel::Outcome::ReplacedAtRestart:
      return kExitAtRestart;
    case database::RestorePanel::Outcome::NothingReplaced:
      break;
  }
  // NothingReplaced leaves the switch and ends as kExitNotDone.
  return kExitNotDone;
}

int save(const ActionOptions& o, app::Form1& form) {
  ui::ListBox& list = form.List5[app::List5Index::kChangedFiles];
  list.Clear();
  // Every name becomes a row, in the order given.
  for (const std::string& name : o.names) list.AddItem(name);
  form.SaveFiles = false;
  database::ChangedFilesSave saving(form);
  saving.Run();
  // Any result but saved gives kExitNotDone.
  return saving.saved() ? kExitOk : kExitNotDone;
}

}  // namespace

void addRestoreSaveCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  // Shared with the callback, which uses the fields CLI11 fills after this function returns.
  auto r = std::make_shared<ActionOptions>();
  r->verb = "restore";
  auto* restoreCommand = app.add_subcommand(
      "restore",
      "Restore a system file from the Windows installation files or the last save (exit 0 replaced, 3 "
      "replaced at the next restart, 1 nothing replaced, 2 error)");
  windowsText(
      restoreCommand->add_option("name", r->names, "File name in the system folder, e.g. KERNEL32.DLL")
          ->required()
          ->expected(1));
  restoreCommand->add_option("--from", r->from, "windows (installation files) or saved (Lodata.cab)")
      ->check(CLI::IsMember({"windows", "saved"}));
  addAnswerFlags(*restoreCommand, r->answerAll, "every question");
  restoreCommand->callback([&context, &global, &exitCode, r] {
    exitCode = withStartedProgram(*r, context, global, [r](app::Form1& form) { return restore(*r, form); });
  });

  auto s = std::make_shared<ActionOptions>();
  s->verb = "save";
  auto* saveCommand = app.add_subcommand(
      "save",
      "Save These Files: pack the named system files into Lodata.cab and rewrite Lodata.sfc (exit 0 saved, "
      "1 not saved, 2 error)");
  windowsText(saveCommand->add_option("names", s->names, "The changed files to save, as the list names them")
                  ->required());
  addAnswerFlags(*saveCommand, s->answerAll, "every question");
  saveCommand->callback([&context, &global, &exitCode, s] {
    exitCode = withStartedProgram(*s, context, global, [s](app::Form1& form) { return save(*s, form); });
  });
}

}  // namespace corvalis::cli
