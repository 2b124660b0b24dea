/*
 * Runs the inflate command by starting Corvant's session with InflateChoices as its dialogs, then
 * calling the main form's handlers in the order a user would click them. InflateChoices answers
 * the open-file dialog with FILE and every input box with --name when it is given; all other
 * questions go to the answer-all dialogs or the context's dialogs. The file is checked on the
 * machine first. Then File to Inflate, the optional new name, Destination Folder with FOLDER shown
 * in Dir4, and Inflate the File run in that order. The result caption is printed, and the tab's
 * outcome becomes the exit code.
 */
#include "cli/inflate_command.h"

#include <memory>
#include <optional>
#include <string>

#include "app/folder_lists.h"
#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/restore_save_commands.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "inflate/inflate_tab.h"

namespace corvalis::cli {
namespace {

struct InflateOptions {
  std::string file;
  std::string folder;
  std::string name;
  AnswerFlags answerAll;
};

// The open-file dialog chooses FILE and --name answers the question for an extension; every other
// question goes on to `rest`. An answer that was refused is not given again: the question is then
// cancelled, so that a fixed answer cannot ask for ever.
class InflateChoices : public ui::Dialogs {
 public:
  // Keeps references to o and rest, so both must outlive the object; in inflate() they are the
  // command's options and objects on its stack.
  InflateChoices(const InflateOptions& o, ui::Dialogs& rest) : o_(o), rest_(rest) {}
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    return rest_.messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    // Tracing --name Notepad.exe: the first question gets Notepad.exe. A second question finds
    // lastAnswer_ equal and is cancelled, and the return comes before lastAnswer_ changes, so
    // every later question is cancelled too. An unset answer from rest is stored, which clears the
    // repeat check.
    auto answer = o_.name.empty() ? rest_.inputBox(prompt, title, defaultText) : std::optional(o_.name);
    if (answer && lastAnswer_ == answer) return std::nullopt;
    lastAnswer_ = answer;
    return answer;
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override {
    // The title is the text after the last backslash or colon. D:\I386\NOTEPAD.EX_ gives
    // NOTEPAD.EX_, and a path with neither character is its own title.
    const std::size_t slash = o_.file.find_last_of("\\:");
    return ui::OpenFileResult{o_.file, slash == std::string::npos ? o_.file : o_.file.substr(slash + 1)};
  }

 private:
  const InflateOptions& o_;
  ui::Dialogs& rest_;
  std::optional<std::string> lastAnswer_;
};

// Returns kExitUsage for a failed start-up, a missing file or a missing folder. Returns
// kExitFailed when Destination Folder is disabled after the file step, or when the outcome is
// neither installed kind.
int inflate(const InflateOptions& o, CliContext& context, const GlobalOptions& global) {
  // When answerAllFor returns an object, it takes the questions InflateChoices passes on;
  // otherwise context.dialogs() does.
  std::unique_ptr<ui::Dialogs> own = answerAllFor(o.answerAll, context.err);
  InflateChoices dialogs(o, own ? *own : context.dialogs());
  ui::NoEvents events;
  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;
  app::Form1& form = session->form();
  inflate::InflateTab tab(form);
  auto& files = session->platform().files();

  const auto resolved = files.resolve(files.fullPathName(o.file));
  // A path that fails to resolve, does not exist or names a folder ends the command with
  // kExitUsage before any form handler runs.
  if (resolved.error != platform::kErrorSuccess || !resolved.exists || resolved.isFolder) {
    context.err << "corvalis: no file " << o.file << " on the machine\n";
    return kExitUsage;
  }
  form.Label19_Click(app::Label19Index::kFileToInflate);
  // A disabled Destination Folder label after choosing the file is taken as the file step failing,
  // so the command stops with kExitFailed.
  if (!form.Label19[app::Label19Index::kDestinationFolder].Enabled) return kExitFailed;
  if (!o.name.empty()) {
    // Setting Text2 and calling Text2_Change repeats what typing the name would raise, before the
    // destination step runs.
    form.Text2.Text = o.name;
    form.Text2_Change();
  }
  form.Label19_Click(app::Label19Index::kDestinationFolder);
  if (!app::ShowFolder(files, form.Dir4, o.folder)) {
    context.err << "corvalis: no folder " << o.folder << " on the machine\n";
    return kExitUsage;
  }
  // Both folder-list events fire after ShowFolder has selected FOLDER and before Inflate the File
  // is clicked.
  form.Dir4_Change();
  form.Dir4_Click();
  form.Label19_Click(app::Label19Index::kInflateTheFile);
  context.out << form.Label18[app::Label18Index::kFileToInflate].Caption.get() << "\n";
  switch (tab.outcome()) {
    case inflate::InflateTab::Outcome::Installed:
      return kExitOk;
    case inflate::InflateTab::Outcome::InstalledAtRestart:
      return kExitAtRestart;
    default:
      return kExitFailed;
  }
}

}  // namespace

void addInflateCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  auto o = std::make_shared<InflateOptions>();
  auto* command =
      app.add_subcommand("inflate",
                         "Inflate a File: expand a compressed installation file (a name ending in _) into a "
                         "folder with Expand.exe "
                         "(exit 0 installed, 3 installed at the next restart, 1 not installed, 2 error)");
  windowsText(
      command->add_option("file", o->file, "The compressed file, a Windows path, e.g. D:\\I386\\NOTEPAD.EX_")
          ->required());
  windowsText(command->add_option("folder", o->folder, "The folder to install the file to, a Windows path")
                  ->required());
  windowsText(command->add_option("--name", o->name, "The new file name, e.g. Notepad.exe"));
  addAnswerFlags(*command, o->answerAll, "every other question");
  // context, global and exitCode are captured by reference and must outlive app.parse; o is
  // captured by value, which keeps the parsed options alive.
  command->callback([&context, &global, &exitCode, o] { exitCode = inflate(*o, context, global); });
}

}  // namespace corvalis::cli
