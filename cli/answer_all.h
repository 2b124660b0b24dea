#pragma once
// Dialogs for --yes and --no: every question gets the same answer, Yes (or No) where the box offers
// it, else its default button; an input box takes its default text and the file dialog is
// cancelled. Each question and the answer taken are written to the log stream.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "ui/dialogs.h"

namespace corvalis::cli {

class AnswerAll : public ui::Dialogs {
 public:
  AnswerAll(ui::MsgResult answer, std::ostream& log) : answer_(answer), log_(log) {}
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override;
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest& request) override;

 private:
  ui::MsgResult answer_;
  std::ostream& log_;
};

// The --yes and --no of a verb that runs the program's questions.
struct AnswerFlags {
  bool yes = false;
  bool no = false;
};

// Adds --yes and --no to the verb, each excluding the other and `answeredOtherwise` (an option that
// answers the questions another way) when given. `questions` says in their help which questions
// they answer, e.g. "every question".
void addAnswerFlags(CLI::App& command, AnswerFlags& flags, const std::string& questions,
                    CLI::Option* answeredOtherwise = nullptr);

// The dialogs the flags ask for, writing to `log`; nullptr when neither flag was given.
std::unique_ptr<ui::Dialogs> answerAllFor(const AnswerFlags& flags, std::ostream& log);

// The dialogs of --yes, --no or an answers file (`answersFile`, "" when none was given), writing to
// the command's error stream; nullptr when none was asked for. When the answers file cannot be read,
// says so and sets `unreadable`.
std::unique_ptr<ui::Dialogs> answeringDialogs(const AnswerFlags& flags, const std::string& answersFile,
                                              CliContext& context, bool& unreadable);

// For a verb that changes files: false, after saying how to answer, when its questions would find no
// answer — neither flag, no answers file (--answers or $CORVALIS_ANSWERS) and no terminal on standard
// input. Such a verb never takes the defaults unasked.
bool questionsCanBeAnswered(const AnswerFlags& flags, CliContext& context, std::string_view verb);

}  // namespace corvalis::cli
