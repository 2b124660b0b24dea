/*
 * Registers the dups verb. It starts the program with answered dialogs, attaches the Redundant DLL
 * tab and clicks one of its two search labels. Then it prints the tab's two result lists row by
 * row, followed by the summary caption.
 */
#include "cli/dups_command.h"

#include <memory>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "dups/redundant_dll_tab.h"

namespace corvalis::cli {
namespace {

using app::Check1Index;
using app::Form1;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;

struct DupsOptions {
  bool newer = false;
  std::string answers;
  AnswerFlags answerAll;
};

int search(const DupsOptions& o, CliContext& context, const GlobalOptions& global) {
  const auto run = startAnswered(context, global, o.answerAll, o.answers);
  // startAnswered gives nothing when the machine or start-up failed, which gives 2.
  if (!run) return kExitUsage;
  app::CorvantSession& session = *run->session;

  Form1& form = session.form();
  dups::RedundantDllTab tab(form);
  form.Label12_Click(o.newer ? Label12Index::kFindNewerVersions : Label12Index::kSearchForDuplicates);
  // The session is checked after the click, because the handler can end the program. That gives 2
  // and prints nothing.
  if (session.ended()) return kExitUsage;
  const ui::ListBox& folders = form.List3[List3Index::kFolders];
  const ui::ListBox& names = form.List3[List3Index::kNames];
  // The folders and names lists are parallel, so row i of each describes one copy. The names are
  // read at the folders' count.
  for (int i = 0; i < folders.ListCount(); ++i)
    context.out << folders.List(i) << '\t' << names.List(i) << "\n";
  context.out << asLines(form.Label13[Label13Index::kSummary].Caption.get()) << "\n";
  // An empty folders list gives 0, and any listed copy gives 1.
  return folders.ListCount() == 0 ? kExitOk : kExitFailed;
}

}  // namespace

void addDupsCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<DupsOptions>();
  auto* command = app.add_subcommand(
      "dups",
      "Redundant DLL Checker without a window: copies of system-folder DLLs and OCXs on the local hard "
      "drives (--newer: only higher versions); prints folder and name of each, then the summary (exit 0 "
      "none found, 1 copies listed, 2 error)");
  command->add_flag("--newer", o->newer, "Find Newer Versions instead of Search for Duplicates");
  auto* answers =
      command->add_option("--answers", o->answers, "Answers file: one answer a line, in the order asked");
  addAnswerFlags(*command, o->answerAll, "every question", answers);
  command->callback([&context, &global, &exitCode, o] { exitCode = search(*o, context, global); });
}

}  // namespace corvalis::cli
