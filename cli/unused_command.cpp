/*
 * Runs the Clean System Folder search without a window and prints what it found, with an optional
 * archive step. A session is started as the window program starts, the tab's handlers are driven
 * in the window's order (select the tab, then search), and the results are read back from the
 * form's lists and labels. With --archive the listed names are copied before the archive handler
 * runs, and afterwards each one is checked in the system folder to tell which DLLs stayed. The
 * exit code is 0 when done, 1 when the search did not complete or any DLL stayed, and 2 when
 * start-up or the search ended the program.
 */
#include "cli/unused_command.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "dlltools/clean_system_folder_tab.h"

namespace corvalis::cli {
namespace {

using app::Form1;
using app::Label28Index;
using app::List4Index;
using app::List7Index;

struct UnusedOptions {
  bool archive = false;
  AnswerFlags answerAll;
};

void printList(const ui::Label& heading, const ui::ListBox& list, std::ostream& out) {
  out << heading.Caption.get() << "\n";
  for (const std::string& name : list.Items()) out << "  " << name << "\n";
}

int run(const UnusedOptions& o, CliContext& context, const GlobalOptions& global) {
  // Archiving asks questions, so without a way to answer them the command stops before anything
  // starts.
  if (o.archive && !questionsCanBeAnswered(o.answerAll, context, "unused --archive")) return kExitUsage;
  // Non-null only when the answer flags are given; it then replaces the context's dialogs and must
  // stay alive for as long as the session runs.
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  ui::NoEvents events;
  auto session = startCorvant(context, global, own ? *own : context.dialogs(), events);
  if (!session) return kExitUsage;
  Form1& form = session->form();
  dlltools::CleanSystemFolderTab tab(form);
  // The search runs from its tab, as the window runs it.
  const int previous = form.SSTab1.Tab;
  form.SSTab1.Tab = app::kTabCleanSystemFolder;
  // The click handler is given the tab that was shown before, as a tab control passes it.
  form.SSTab1_Click(previous);
  form.Command4_Click();
  // The program ended during the search, for example through a dialog answer, so there is no
  // result to read.
  if (session->ended()) return kExitUsage;

  ui::ListBox& dlls32 = form.List4[List4Index::kDlls32];
  ui::ListBox& dlls16 = form.List7[List7Index::kDlls16];
  // The 32-bit list becomes visible only when the search finished, so its visibility decides
  // whether lists are printed and whether the exit code is 1.
  const bool completed = dlls32.Visible;
  if (completed) {
    printList(form.Label28[Label28Index::k32BitHeading], dlls32, context.out);
    printList(form.Label28[Label28Index::k16BitHeading], dlls16, context.out);
  }
  // Count lines whose captions are empty are left out, so only counts the search actually set are
  // printed.
  for (const ui::Label* line : {&form.Label28[Label28Index::kSystemDllCount], &form.Label26, &form.Label27,
                                &form.Label28[Label28Index::k16BitCount]})
    if (!line->Caption.get().empty()) context.out << line->Caption.get() << "\n";
  context.out << "pewalk.exe runs: " << tab.search().PewalkRuns() << "\n";
  if (!completed) return kExitFailed;
  if (!o.archive) return kExitOk;

  // Copies are taken before Command7_Click, because archiving may change the lists and these names
  // are still needed for the check below.
  const std::vector<std::string> listed32 = dlls32.Items();
  const std::vector<std::string> listed16 = dlls16.Items();
  if (listed32.empty() && listed16.empty()) {
    context.out << "Nothing to archive\n";
    return kExitOk;
  }
  form.Command7_Click();
  support::System& sys = form.sys();
  int stayed = 0;
  for (const std::vector<std::string>* listed : {&listed32, &listed16})
    for (const std::string& name : *listed)
      if (sys.FileExists(sys.SystemFolder + "\\" + name)) {
        context.out << "Still in the system folder (in use): " << name << "\n";
        ++stayed;
      }
  // The archived count is listed minus stayed: with 5 32-bit and 2 16-bit names and 1 staying,
  // this prints "Archived 6".
  context.out << "Archived " << (listed32.size() + listed16.size() - static_cast<std::size_t>(stayed))
              << " DLLs to " << sys.WindowsFolder << "\\Bckupdll\n";
  return stayed == 0 ? kExitOk : kExitFailed;
}

}  // namespace

void addUnusedCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<UnusedOptions>();
  auto* command = app.add_subcommand(
      "unused",
      "Clean System Folder without a window: the system DLLs nothing seems to use, as 32-bit and 16-bit "
      "lists with the counts; --archive moves them into the archive (exit 0 done, 1 not completed or a "
      "DLL stayed, 2 error)");
  command->add_flag("--archive", o->archive, "archive the listed DLLs after the search");
  addAnswerFlags(*command, o->answerAll, "every question");
  // The shared pointer keeps the parsed options alive inside the callback; context, global and
  // exitCode are captured by reference and must outlive the parse.
  command->callback([&context, &global, &exitCode, o] { exitCode = run(*o, context, global); });
}

}  // namespace corvalis::cli
