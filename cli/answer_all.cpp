/*
 * Dialogs that give one fixed answer to every question and write each question and answer to a
 * log, together with helpers for a CLI verb. The helpers add the mutually exclusive --yes and --no
 * flags and pick the verb's dialogs: the flags first, then an answers file, otherwise nullptr so
 * the caller uses its own. questionsCanBeAnswered lets a file-changing verb refuse to start when
 * no answer source exists.
 */
#include "cli/answer_all.h"

#include "cli/text_edge.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::cli {

ui::MsgResult AnswerAll::messageBox(std::string_view prompt, int style, std::string_view) {
  // When the box's style does not offer the fixed answer, as with --yes on an OK-only box, the
  // style's default result is taken instead.
  const ui::MsgResult result = ui::styleOffers(style, answer_) ? answer_ : ui::styleDefaultResult(style);
  log_ << prompt << "\n  -> " << ui::resultWord(result) << "\n";
  return result;
}

std::optional<std::string> AnswerAll::inputBox(std::string_view prompt, std::string_view,
                                               std::string_view defaultText) {
  log_ << prompt << "\n  -> " << defaultText << "\n";
  // An input box is never cancelled; it always accepts its default text.
  return std::string(defaultText);
}

std::optional<ui::OpenFileResult> AnswerAll::openFile(const ui::OpenFileRequest&) { return std::nullopt; }

void addAnswerFlags(CLI::App& command, AnswerFlags& flags, const std::string& questions,
                    CLI::Option* answeredOtherwise) {
  auto* yes = command.add_flag("--yes", flags.yes, "Answer Yes to " + questions);
  auto* no = command.add_flag("--no", flags.no, "Answer No to " + questions);
  yes->excludes(no);
  // --answers excludes both flags, so only one answer source can be given on the command line.
  if (answeredOtherwise) answeredOtherwise->excludes(yes)->excludes(no);
}

std::unique_ptr<ui::Dialogs> answerAllFor(const AnswerFlags& flags, std::ostream& log) {
  if (flags.yes) return std::make_unique<AnswerAll>(ui::MsgResult::Yes, log);
  if (flags.no) return std::make_unique<AnswerAll>(ui::MsgResult::No, log);
  return nullptr;
}

std::unique_ptr<ui::Dialogs> answeringDialogs(const AnswerFlags& flags, const std::string& answersFile,
                                              CliContext& context, bool& unreadable) {
  // Reset first, so the flag is true only on the path where the file could not be read.
  unreadable = false;
  // A flag wins over the answers file, which is read only when neither flag was given.
  if (auto all = answerAllFor(flags, context.err)) return all;
  if (answersFile.empty()) return nullptr;
  auto answers = ui::ScriptedDialogs::readAnswers(answersFile);
  if (!answers) {
    context.err << "corvalis: cannot read answers file " << hostText(answersFile) << "\n";
    unreadable = true;
    return nullptr;
  }
  return std::make_unique<ui::ScriptedDialogs>(std::move(*answers), context.err);
}

bool questionsCanBeAnswered(const AnswerFlags& flags, CliContext& context, std::string_view verb) {
  // answersAvailable builds the context's dialogs as a side effect, so this call also fixes where
  // later answers come from.
  if (flags.yes || flags.no || context.answersAvailable()) return true;
  context.err << "corvalis: " << verb
              << " asks before it changes files, and standard input is not a terminal: answer with --yes or "
                 "--no, or give the answers one a line with --answers FILE\n";
  return false;
}

}  // namespace corvalis::cli
