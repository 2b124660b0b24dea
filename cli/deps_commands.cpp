/*
 * Registers the deps and calls verbs and runs each one by starting the program, entering the Find
 * Dependencies tab and calling its click handlers as a user would, then printing the lists those
 * handlers filled. withDependencyTabs does the setup both verbs share. It picks the dialogs, wraps
 * them in KeptMessages so the last message box stays readable, starts the session and checks the
 * file and the tab's tools before running the verb. deps reads List6 after Find File To View, and
 * --tree walks the import tables itself. calls selects one module, then takes its verdict from the
 * message that Verify Calls showed.
 */
#include "cli/deps_commands.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/select_tab.h"
#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/chosen_file.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "codepage/codepage.h"
#include "depends/dependency_listing.h"
#include "depends/dependency_tabs.h"
#include "depends/dependency_tree.h"

namespace corvalis::cli {
namespace {

struct DepsOptions {
  std::string file;    // deps: FILE; calls: IMPORTER (UTF-8)
  std::string module;  // calls: MODULE
  bool tree = false;
  AnswerFlags answerAll;
};

// The messages shown, kept for the verdict, then asked of the dialogs the verb chose.
class KeptMessages : public ChosenFile {
 public:
  using ChosenFile::ChosenFile;
  // Each prompt is stored before it is passed on, so `last` holds the most recent message box
  // text, or stays empty if none was shown. calls compares it with the Verify Calls verdict.
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    last = std::string(prompt);
    return ChosenFile::messageBox(prompt, style, title);
  }
  std::string last;
};

void printRows(const std::vector<std::string>& rows, std::ostream& out) {
  for (const std::string& row : rows) out << row << "\n";
}

// Runs the action on the started program with the Find Dependencies tabs attached and entered.
int withDependencyTabs(
    const DepsOptions& o, CliContext& context, const GlobalOptions& global,
    const std::function<int(app::Form1&, depends::DependencyTabs&, KeptMessages&)>& action) {
  // answerAllFor may give nothing, and then the context's own dialogs answer. `own` is declared
  // first, so it lives for the whole function while dialogs and the session use it.
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  // o.file is handed to ChosenFile as the answer for the open-file dialog that the handlers show.
  KeptMessages dialogs(o.file, own ? *own : context.dialogs());
  ui::NoEvents events;
  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;
  app::Form1& form = session->form();
  // The file is looked up on the started machine's system, so this check can only come after
  // start-up. A missing file is a usage error (exit 2), not a verdict.
  if (!form.sys().FileExists(o.file)) {
    context.err << "corvalis: no file " << o.file << " on the machine\n";
    return kExitUsage;
  }
  depends::DependencyTabs tabs(form);
  app::SelectTab(form, app::kTabDependencies);
  // The button is tested after SelectTab has entered the tab. A disabled Find File To View there
  // means the tools are absent, and the verb ends with 2 before any click.
  if (!form.Command6[app::Command6Index::kFindFileToView].Enabled) {
    context.err << "corvalis: the dependency tools are missing from the system folder\n";
    return kExitUsage;
  }
  const int code = action(form, tabs, dialogs);
  // If the program ended while the action ran, the verb's own code is dropped and 2 is returned.
  return session->ended() ? kExitUsage : code;
}

// This matches a substring, not the whole row, so a marker appended after a module's name counts.
bool anyRowContains(const app::Form1& form, int list, std::string_view text) {
  for (const std::string& row : form.List6[list].Items())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

int deps(app::Form1& form, CliContext& context) {
  form.Command6_Click(app::Command6Index::kFindFileToView);
  context.out << form.Label29.Caption.get() << "\n";
  printRows(form.List6[app::List6Index::kDependencies].Items(), context.out);
  printRows(form.List6[app::List6Index::kSubDependencies].Items(), context.out);
  // An empty dependencies list means nothing was read, which gives 2. Otherwise any row marked not
  // found in the path, or without a PE signature, gives 1.
  if (form.List6[app::List6Index::kDependencies].ListCount() == 0) return kExitUsage;
  return anyRowContains(form, app::List6Index::kDependencies, depends::kNotFoundInPath) ||
                 anyRowContains(form, app::List6Index::kDependencies, "No PE Signature found")
             ? kExitFailed
             : kExitOk;
}

int tree(app::Form1& form, const DepsOptions& o, CliContext& context) {
  const std::string path = o.file;
  form.CommonDialog1.path = path;
  auto& sys = form.sys();
  // The walk searches the Windows folder, the program's CommonDir and its home folder, passed in
  // this order.
  depends::DependencyTree walk(sys.platform().files(),
                               {sys.WindowsFolder, form.CommonDir, depends::HomeFolder(form)});
  const depends::DependencyTreeText text = walk.Walk(path);
  printRows(text.lines, context.out);
  // Any missing module counted by the walk turns the exit code into 1.
  return text.missing > 0 ? kExitFailed : kExitOk;
}

int calls(app::Form1& form, const DepsOptions& o, CliContext& context, KeptMessages& dialogs) {
  form.Command6_Click(app::Command6Index::kFindFileToView);
  ui::ListBox& list = form.List6[app::List6Index::kDependencies];
  // The dependency rows are matched as four spaces followed by the ANSI upper-cased name, so
  // "kernel32.dll" finds the row "    KERNEL32.DLL". The same text with kNotFoundInPath appended
  // is the not-found row.
  const std::string row = "    " + codepage::ansiUpper(o.module);
  int at = -1;
  // The loop stops at the first exact match. A not-found row for the module seen before that ends
  // the verb with 1.
  for (int i = 0; i < list.ListCount() && at < 0; ++i) {
    if (list.List(i) == row + depends::kNotFoundInPath) {
      context.err << "corvalis: " << o.module << " is not found in the search path\n";
      return kExitFailed;
    }
    if (list.List(i) == row) at = i;
  }
  if (at < 0) {
    context.err << "corvalis: " << o.module << " is not among the modules " << o.file << " imports\n";
    return kExitUsage;
  }
  // ListIndex is set first, as a click on the row would set it, and then the list's click handler
  // runs.
  list.ListIndex = at;
  form.List6_Click(app::List6Index::kDependencies);
  form.Command6_Click(app::Command6Index::kImportsExports);
  printRows(form.List6[app::List6Index::kImports].Items(), context.out);
  printRows(form.List6[app::List6Index::kExports].Items(), context.out);
  form.Command6_Click(app::Command6Index::kVerifyCalls);
  context.out << dialogs.last << "\n";
  // Only the exact text "All Calls Found" gives 0. Any other message, or no message at all, gives
  // 1.
  return dialogs.last == "All Calls Found" ? kExitOk : kExitFailed;
}

}  // namespace

void addDepsCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  // The options sit in a shared_ptr because the callback runs after this function returns, when
  // CLI11 has parsed into them. context, global and exitCode are captured by reference and must
  // outlive the parse.
  auto d = std::make_shared<DepsOptions>();
  auto* depsCommand = app.add_subcommand(
      "deps",
      "Find Dependencies without a window: the modules FILE imports and theirs (exit 0 all found, 1 a "
      "module not found, 2 error)");
  windowsText(
      depsCommand->add_option("file", d->file, "Windows path of the file on the machine")->required());
  depsCommand->add_flag("--tree", d->tree, "Print the whole dependency tree with the functions taken");
  addAnswerFlags(*depsCommand, d->answerAll, "every question");
  depsCommand->callback([&context, &global, &exitCode, d] {
    exitCode = withDependencyTabs(*d, context, global,
                                  [d, &context](app::Form1& form, depends::DependencyTabs&, KeptMessages&) {
                                    return d->tree ? tree(form, *d, context) : deps(form, context);
                                  });
  });

  auto c = std::make_shared<DepsOptions>();
  auto* callsCommand = app.add_subcommand(
      "calls",
      "Imports/Exports without a window: the calls IMPORTER takes from MODULE, MODULE's exports and the "
      "Verify Calls verdict (exit 0 all found, 1 calls missing, 2 error)");
  windowsText(callsCommand->add_option("module", c->module, "The DLL's name, e.g. KERNEL32.dll")->required());
  windowsText(callsCommand->add_option("--from", c->file, "Windows path of the importing file on the machine")
                  ->required());
  addAnswerFlags(*callsCommand, c->answerAll, "every question");
  callsCommand->callback([&context, &global, &exitCode, c] {
    exitCode =
        withDependencyTabs(*c, context, global,
                           [c, &context](app::Form1& form, depends::DependencyTabs&, KeptMessages& dialogs) {
                             return calls(form, *c, context, dialogs);
                           });
  });
}

}  // namespace corvalis::cli
