/*
 * Runs `corvalis check`. CLI11 fills a shared CheckOptions, and check() picks dialogs from the
 * flags or an answers file, falling back to the context's own. It wraps them in ComparisonChoice
 * so that --against answers the two comparison questions by their exact prompt text. It then
 * starts a Corvant session and clicks Check System Files through Label10_Click. The column
 * headers, the changed-files rows and the status text go to standard output, and the rows can also
 * go to a report file. The exit code comes from whether any row is listed.
 */
#include "cli/check_command.h"

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/session.h"
#include "cli/answer_all.h"
#include "cli/started_program.h"
#include "cli/text_edge.h"
#include "database/check_system_files.h"
#include "database/version_checker_tab.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::cli {
namespace {

struct CheckOptions {
  // Empty lets both comparison questions pass through to the other dialogs.
  std::string against;  // "", "original" or "saved"
  std::string report;   // host path for a copy of the rows
  std::string answers;
  AnswerFlags answerAll;
};

// The two comparison questions answered from --against; every other question goes on to `rest`.
class ComparisonChoice : public ui::Dialogs {
 public:
  ComparisonChoice(std::string against, ui::Dialogs& rest) : against_(std::move(against)), rest_(rest) {}
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    // Prompts are matched by exact text. Setting savedAsked records that the check reached the
    // saved-files question, which comparedWithSave later requires.
    if (!against_.empty() && prompt == database::kCompareSavedQuestion) {
      savedAsked = true;
      // With --against original, the saved question gets No and the original question gets Yes;
      // with saved, it is the reverse.
      return against_ == "saved" ? ui::MsgResult::Yes : ui::MsgResult::No;
    }
    if (!against_.empty() && prompt == database::kCompareOriginalQuestion)
      return against_ == "original" ? ui::MsgResult::Yes : ui::MsgResult::No;
    return rest_.messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    return rest_.inputBox(prompt, title, defaultText);
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest& request) override {
    return rest_.openFile(request);
  }

  // The comparison with the saved files was offered (a last-save cabinet exists).
  bool savedAsked = false;

 private:
  std::string against_;
  ui::Dialogs& rest_;
};

// The dialogs the options ask for; nullptr when the answers file cannot be read.
std::unique_ptr<ui::Dialogs> chooseDialogs(const CheckOptions& o, CliContext& context) {
  // Flags come before the answers file. With neither, nullptr tells check to use the context's
  // dialogs.
  if (auto all = answerAllFor(o.answerAll, context.err)) return all;
  if (o.answers.empty()) return nullptr;
  auto answers = ui::ScriptedDialogs::readAnswers(o.answers);
  if (!answers) {
    context.err << "corvalis: cannot read answers file " << hostText(o.answers) << "\n";
    return nullptr;
  }
  return std::make_unique<ui::ScriptedDialogs>(std::move(*answers), context.err);
}

void printList(app::Form1& form, std::ostream& out) {
  std::string headers;
  for (int index : {app::Label1Index::kColumn1, app::Label1Index::kColumn2, app::Label1Index::kColumn3,
                    app::Label1Index::kColumn4, app::Label1Index::kColumn5, app::Label1Index::kColumn6}) {
    if (!headers.empty()) headers += '\t';
    headers += form.Label1[index].Caption.get();
  }
  out << headers << "\n";
  for (const std::string& row : form.List5[app::List5Index::kChangedFiles].Items()) out << row << "\n";
  out << asLines(form.Label2.Caption.get()) << "\n";
}

bool writeReport(const std::string& path, app::Form1& form) {
  // The report is written in binary mode with CRLF after each row, so no line-end translation
  // happens. Success is judged from the stream state after the writes.
  std::ofstream file(path, std::ios::binary);
  for (const std::string& row : form.List5[app::List5Index::kChangedFiles].Items()) file << row << "\r\n";
  return static_cast<bool>(file);
}

// A comparison with the saved files that could not be made is an error, not an empty list: without a
// last-save cabinet the check is never offered it, and without Lodata.sfc or Ofdata.sfc it stops
// after its message.
bool comparedWithSave(const ComparisonChoice& dialogs, app::Form1& form, CliContext& context) {
  auto& sys = form.sys();
  // If the saved-files question never came, the comparison was not offered. The message names the
  // missing Lodata.cab.
  if (!dialogs.savedAsked) {
    context.err << "corvalis: no last save to compare against: " << form.SaveFolder
                << "\\Lodata.cab is missing\n";
    return false;
  }
  // Both files are checked in order, and only the first missing one is reported.
  for (const char* file : {"\\Lodata.sfc", "\\Ofdata.sfc"}) {
    if (sys.FileExists(sys.AppFolder + file)) continue;
    context.err << "corvalis: cannot compare with the last save: " << sys.AppFolder << file
                << " is missing\n";
    return false;
  }
  return true;
}

int check(const CheckOptions& o, CliContext& context, const GlobalOptions& global) {
  std::unique_ptr<ui::Dialogs> own = chooseDialogs(o, context);
  // A null result with an answers file given means the file could not be read, which is a usage
  // error. A null result without one means falling back to the context's dialogs.
  if (!own && !o.answers.empty()) return kExitUsage;
  // ComparisonChoice only refers to `own` or the context's dialogs, so both must outlive the
  // session started below; `own` is declared first and so is destroyed last.
  ComparisonChoice dialogs(o.against, own ? *own : context.dialogs());
  ui::NoEvents events;

  auto session = startCorvant(context, global, dialogs, events);
  if (!session) return kExitUsage;

  app::Form1& form = session->form();
  database::VersionCheckerTab tab(form);
  // The click runs the Check System Files handler, and its questions reach ComparisonChoice.
  form.Label10_Click(app::Label10Index::kCheckSystemFiles);
  // If the program ended during start-up or the check, nothing is printed and the exit is 2.
  if (session->ended()) return kExitUsage;
  // Only --against saved needs this extra check. Without it, a comparison that could not be made
  // would print as an empty list and exit 0.
  if (o.against == "saved" && !comparedWithSave(dialogs, form, context)) return kExitUsage;
  printList(form, context.out);
  if (!o.report.empty() && !writeReport(o.report, form)) {
    context.err << "corvalis: cannot write " << hostText(o.report) << "\n";
    return kExitUsage;
  }
  // Exit 1 when at least one row is listed, else 0.
  return form.List5[app::List5Index::kChangedFiles].ListCount() > 0 ? kExitCheckListed : kExitOk;
}

}  // namespace

void addCheckCommand(CLI::App& app, CliContext& context, const GlobalOptions& global, int& exitCode) {
  // Shared so the callback, which CLI11 stores and runs after parsing, keeps the options alive
  // after this function returns.
  auto o = std::make_shared<CheckOptions>();
  auto* command = app.add_subcommand(
      "check",
      "Check System Files without a window: compare the system folder with the original or the saved "
      "files and print the list (exit 0 nothing listed, 1 files listed, 2 error)");
  command->add_option("--against", o->against, "Answer the comparison questions: original or saved")
      ->check(CLI::IsMember({"original", "saved"}));
  command->add_option("--report", o->report, "Also write the rows to this file, one a line");
  auto* answers =
      command->add_option("--answers", o->answers, "Answers file: one answer a line, in the order asked");
  // The help says "every other question" because the comparison questions can come from --against
  // instead.
  addAnswerFlags(*command, o->answerAll, "every other question", answers);
  // context, global and exitCode are captured by reference and must outlive the parse that runs
  // this callback.
  command->callback([&context, &global, &exitCode, o] { exitCode = check(*o, context, global); });
}

}  // namespace corvalis::cli
