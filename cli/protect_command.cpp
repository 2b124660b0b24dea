/*
 * Runs the protect list, add and remove commands through the Protected Files tab. CommandChoice
 * answers the open-file dialog with the file to add and says Yes to the removal confirmation;
 * every other question goes to the context's dialogs. protectVerb starts Corvant and sets the file
 * for add only once the session's system folder is known. It then opens the tab by clicking
 * Protected Files, and on Form4 either clicks Add / Update or selects the name and clicks Remove.
 * Form4's list is printed afterwards. For add and remove, the exit code comes from whether the
 * name is then in the list.
 */
#include "cli/protect_command.h"

#include <memory>
#include <string>

#include "app/session.h"
#include "cli/started_program.h"
#include "codepage/codepage.h"
#include "protect/form4.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::cli {
namespace {

// The command's own choice: the file for the open-file dialog and Yes to the question that confirms
// the removal; every other question goes on to `rest`.
class CommandChoice : public ui::Dialogs {
 public:
  CommandChoice(std::string file, std::string confirmation, ui::Dialogs& rest)
      : file_(std::move(file)), confirmation_(std::move(confirmation)), rest_(rest) {}
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    // Only a prompt equal to the whole confirmation text is answered Yes. With an empty
    // confirmation, as for list and add, every prompt goes on to rest.
    if (!confirmation_.empty() && prompt == confirmation_) return ui::MsgResult::Yes;
    return rest_.messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    return rest_.inputBox(prompt, title, defaultText);
  }
  void setFile(std::string file) { file_ = std::move(file); }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override {
    // An empty file_ cancels the open-file dialog, which is what list and remove get.
    if (file_.empty()) return std::nullopt;
    return ui::OpenFileResult{file_, ui::fileTitleOf(file_)};
  }

 private:
  std::string file_;
  std::string confirmation_;
  ui::Dialogs& rest_;
};

struct ProtectOptions {
  std::string verb;
  std::string name;
};

// Returns the index of the first line equal to name without regard to case, using the codepage
// comparison, or -1 when none matches.
int lineOf(const ui::ListBox& list, const std::string& name) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (codepage::ansiEqualNoCase(list.List(i), name)) return i;
  return -1;
}

int protectVerb(const ProtectOptions& o, CliContext& context, const GlobalOptions& global) {
  const std::string title = ui::fileTitleOf(o.name);
  // The confirmation must equal the remove handler's prompt character for character; any other
  // wording would pass to the terminal instead.
  CommandChoice dialogs("", o.verb == "remove" ? "Remove protection from " + title + "?" : "",
                        context.dialogs());
  ui::NoEvents events;
  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;
  app::Form1& form = session->form();
  // A bare name is joined to the system folder, so foo.dll with C:\WINNT\system32 becomes
  // C:\WINNT\system32\foo.dll. A name with a backslash is used as given. The system folder comes
  // from the session, so this runs after start-up.
  if (o.verb == "add")
    dialogs.setFile(o.name.find('\\') == std::string::npos ? session->system().SystemFolder + "\\" + o.name
                                                           : o.name);

  protect::ProtectedFilesTab tab(form, session->commandLine());
  form.Label4_Click(app::Label4Index::kProtectedFiles);
  // Start-up or the tab's loading may end the program; that counts as a usage error, and Form4 is
  // not touched.
  if (session->ended()) return kExitUsage;
  protect::Form4& form4 = tab.form4();
  if (o.verb == "add") {
    form4.Command1_Click(protect::Form4::Command1Index::kAddUpdate);
  } else if (o.verb == "remove") {
    // If the title is not in the list, the command stops with kExitFailed before Remove is
    // clicked.
    form4.List1.ListIndex = lineOf(form4.List1, title);
    if (form4.List1.ListIndex < 0) {
      context.err << "corvalis: " << title << " is not protected\n";
      return kExitFailed;
    }
    form4.Command1_Click(protect::Form4::Command1Index::kRemove);
  }
  for (const std::string& line : form4.List1.Items()) context.out << line << "\n";
  // add succeeds when the title is in the list afterwards, and remove when it is not; list returns
  // kExitOk.
  if (o.verb == "add") return lineOf(form4.List1, title) >= 0 ? kExitOk : kExitFailed;
  if (o.verb == "remove") return lineOf(form4.List1, title) < 0 ? kExitOk : kExitFailed;
  return kExitOk;
}

}  // namespace

void addProtectCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto* protect = app.add_subcommand("protect", "The Protected Files list without a window");
  protect->require_subcommand(1);
  // Each verb gets its own options with the verb fixed in advance, so the callbacks share one
  // protectVerb.
  auto list = std::make_shared<ProtectOptions>(ProtectOptions{"list", ""});
  protect->add_subcommand("list", "Print the protected files, one a line")
      ->callback([&context, &global, &exitCode, list] { exitCode = protectVerb(*list, context, global); });
  auto add = std::make_shared<ProtectOptions>(ProtectOptions{"add", ""});
  auto* addCommand = protect->add_subcommand(
      "add",
      "Add / Update: protect a system file (its date and time, a backup in sysbckup, the logon value)");
  addCommand->add_option("NAME", add->name, "The file: a name in the system folder, or a Windows path")
      ->required();
  addCommand->callback(
      [&context, &global, &exitCode, add] { exitCode = protectVerb(*add, context, global); });
  auto remove = std::make_shared<ProtectOptions>(ProtectOptions{"remove", ""});
  auto* removeCommand =
      protect->add_subcommand("remove", "Remove: take a file off the list (and its backup)");
  removeCommand->add_option("NAME", remove->name, "The protected file's name")->required();
  removeCommand->callback(
      [&context, &global, &exitCode, remove] { exitCode = protectVerb(*remove, context, global); });
}

}  // namespace corvalis::cli
