#include "cli/answer_all.h"

namespace corvalis::cli {

ui::MsgResult AnswerAll::messageBox(std::string_view prompt, int style, std::string_view) {
  const ui::MsgResult result = ui::styleOffers(style, answer_) ? answer_ : ui::styleDefaultResult(style);
  log_ << prompt << "\n  -> " << ui::resultWord(result) << "\n";
  return result;
}

std::optional<std::string> AnswerAll::inputBox(std::string_view prompt, std::string_view,
                                               std::string_view defaultText) {
  log_ << prompt << "\n  -> " << defaultText << "\n";
  return std::string(defaultText);
}

std::optional<ui::OpenFileResult> AnswerAll::openFile(const ui::OpenFileRequest&) { return std::nullopt; }

}  // namespace corvalis::cli
