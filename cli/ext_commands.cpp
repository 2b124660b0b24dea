/*
 * Registers the ext verbs, each of which drives the Extension Association tab through its
 * handlers. withTab starts the session and keeps an ExtensionsTab attached while the verb's action
 * runs on the form. show and find first call selectExtension, which loads the extensions and then
 * clicks the matching row of List2, so the handlers see the same selection a user's click would
 * leave. save and restore hand the form to the associations functions and turn their outcome into
 * an exit code.
 */
#include "cli/ext_commands.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "codepage/codepage.h"
#include "extensions/associations.h"
#include "extensions/extensions_tab.h"

namespace corvalis::cli {
namespace {

struct ExtOptions {
  std::string ext;
  AnswerFlags answerAll;
};

int withTab(const ExtOptions& o, CliContext& context, const GlobalOptions& global,
            const std::function<int(app::Form1&)>& action) {
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  ui::NoEvents events;
  // The answer-all dialogs are used when the flags asked for them, and the context's dialogs
  // otherwise. A failed start gives 2.
  auto session = startCorvant(context, global, own ? *own : context.dialogs(), events);
  if (!session) return kExitUsage;
  extensions::ExtensionsTab tab(session->form());
  return action(session->form());
}

// Load Extensions, then a click on the extension's row (its case as the user wrote it or not).
bool selectExtension(app::Form1& form, const std::string& ext, CliContext& context) {
  form.Label20_Click(app::Label20Index::kLoadExtensions);
  // Both sides are compared after ANSI upper-casing, so ".TXT" on the command line selects the row
  // ".txt".
  const std::string wanted = codepage::ansiUpper(ext);
  const auto& items = form.List2.Items();
  const auto row = std::find_if(items.begin(), items.end(), [&wanted](const std::string& item) {
    return codepage::ansiUpper(item) == wanted;
  });
  if (row == items.end()) {
    context.err << "corvalis: no extension " << ext << " is registered\n";
    return false;
  }
  // The row's position becomes ListIndex before List2_Click, as a click would set it.
  form.List2.ListIndex = static_cast<int>(row - items.begin());
  form.List2_Click();
  return true;
}

int list(app::Form1& form, CliContext& context) {
  form.Label20_Click(app::Label20Index::kLoadExtensions);
  for (const std::string& ext : form.List2.Items()) context.out << ext << "\n";
  // After Load Extensions this caption holds the line that follows the list.
  context.out << form.Label5[app::Label5Index::kExtensionValue].Caption.get() << "\n";
  return kExitOk;
}

int show(const ExtOptions& o, app::Form1& form, CliContext& context) {
  if (!selectExtension(form, o.ext, context)) return kExitFailed;
  // Every Label5 caption from kExtensionValue through kOpensWith is printed, one a line, in index
  // order.
  for (int i = app::Label5Index::kExtensionValue; i <= app::Label5Index::kOpensWith; ++i)
    context.out << form.Label5[i].Caption.get() << "\n";
  return kExitOk;
}

int find(const ExtOptions& o, app::Form1& form, CliContext& context) {
  if (!selectExtension(form, o.ext, context)) return kExitFailed;
  form.Label20_Click(app::Label20Index::kFindFiles);
  for (const std::string& row : form.List1.Items()) context.out << row << "\n";
  // The handler reports an empty search as the single row "No files found", and only that case
  // gives 1.
  return form.List1.ListCount() == 1 && form.List1.List(0) == "No files found" ? kExitFailed : kExitOk;
}

}  // namespace

void addExtCommands(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto* ext = app.add_subcommand("ext", "The registered file extensions and their associations");
  // Exactly one of the verbs below must be named after ext.
  ext->require_subcommand(1);
  // Each verb gets its own ExtOptions, so the extension and answer flags of one verb never reach
  // another. The action is copied into the callback because this helper's arguments are gone by
  // the time CLI11 calls it.
  const auto add = [&](const char* name, const char* description, bool takesExtension,
                       std::function<int(const ExtOptions&, app::Form1&)> action) {
    auto o = std::make_shared<ExtOptions>();
    auto* command = ext->add_subcommand(name, description);
    if (takesExtension)
      windowsText(command->add_option("ext", o->ext, "The extension, e.g. .txt")->required());
    addAnswerFlags(*command, o->answerAll, "every question");
    command->callback([&context, &global, &exitCode, o, action] {
      // The inner lambda captures by reference, which holds only because withTab calls it before
      // returning.
      exitCode = withTab(*o, context, global, [&](app::Form1& form) { return action(*o, form); });
    });
  };
  add("list", "Load Extensions: list the registered extensions (exit 0, 2 error)", false,
      [&context](const ExtOptions&, app::Form1& form) { return list(form, context); });
  add("show", "Show an extension's main key, description, icon and open command (exit 0, 1 not registered)",
      true, [&context](const ExtOptions& o, app::Form1& form) { return show(o, form, context); });
  add("find", "Find Files with the extension on the local hard drives (exit 0 found, 1 none)", true,
      [&context](const ExtOptions& o, app::Form1& form) { return find(o, form, context); });
  add("save", "Save Current Extensions Associations into Extas.dat (exit 0 saved, 1 not saved)", false,
      [](const ExtOptions&, app::Form1& form) {
        // Any outcome other than Saved, whether declined or failed, gives 1.
        return extensions::SaveAssociations(form) == extensions::AssociationsOutcome::Saved ? kExitOk
                                                                                            : kExitFailed;
      });
  add("restore", "Restore File Associations from Extas.dat with the registry editor (exit 0 run, 1 not run)",
      false, [](const ExtOptions&, app::Form1& form) {
        return extensions::RestoreAssociations(form) == extensions::AssociationsOutcome::Restored
                   ? kExitOk
                   : kExitFailed;
      });
}

}  // namespace corvalis::cli
