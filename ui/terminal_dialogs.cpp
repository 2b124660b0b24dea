/*
 * Asks the questions on a pair of streams: each prompt is written to out and flushed, then one
 * line is read from in. When readLine fails, because the dialogs are not interactive or input has
 * ended, every method takes its fallback without waiting: the style's default button, or cancel
 * for the input box and the file dialog. Only the message box asks again after an answer its style
 * does not offer.
 */
#include "ui/terminal_dialogs.h"

#include <string>

#include "ui/scripted_dialogs.h"

namespace corvalis::ui {

TerminalDialogs::TerminalDialogs(std::istream& in, std::ostream& out, bool interactive)
    : in_(in), out_(out), interactive_(interactive) {}

bool TerminalDialogs::readLine(std::string& line) {
  // When not interactive, the input stream is never read.
  if (!interactive_ || !std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

MsgResult TerminalDialogs::messageBox(std::string_view prompt, int style, std::string_view title) {
  const MsgResult fallback = styleDefaultResult(style);
  for (;;) {
    out_ << "[" << title << "] " << prompt << "\n  " << styleButtonsText(style) << " ["
         << resultWord(fallback) << "]: " << std::flush;
    std::string line;
    if (!readLine(line)) {
      out_ << resultWord(fallback) << "\n";
      return fallback;
    }
    // Enter alone takes the default, which the prompt shows in brackets.
    if (line.empty()) return fallback;
    // Accept the word or its first letter ("y" for Yes, "o" for OK).
    auto word = resultFromWord(line);
    if (!word && line.size() == 1) {
      for (auto r : {MsgResult::Ok, MsgResult::Cancel, MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore,
                     MsgResult::Yes, MsgResult::No}) {
        // OR-ing with 0x20 folds ASCII letters to lower case. Only offered buttons are tried, and
        // within each set the first letters differ, so at most one matches; "c" on Yes/No matches
        // none.
        if (styleOffers(style, r) && (resultWord(r)[0] | 0x20) == (line[0] | 0x20)) word = r;
      }
    }
    // A word the style does not offer, such as "Retry" on Yes/No, prints the hint and repeats the
    // question.
    if (word && styleOffers(style, *word)) return *word;
    out_ << "  please answer " << styleButtonsText(style) << "\n";
  }
}

std::optional<std::string> TerminalDialogs::inputBox(std::string_view prompt, std::string_view title,
                                                     std::string_view defaultText) {
  out_ << "[" << title << "] " << prompt << "\n  (" << kCancelAnswer << " cancels) [" << defaultText
       << "]: " << std::flush;
  std::string line;
  if (!readLine(line) || line == kCancelAnswer) {
    out_ << kCancelAnswer << "\n";
    return std::nullopt;
  }
  // Here an empty line takes the default text, while in the scripted dialogs it enters empty text.
  if (line.empty()) return std::string(defaultText);
  return line;
}

std::optional<OpenFileResult> TerminalDialogs::openFile(const OpenFileRequest& request) {
  out_ << "[" << request.title << "] Windows path of the file (" << request.filter << ", " << kCancelAnswer
       << " cancels): " << std::flush;
  std::string line;
  // An empty line cancels, since there is no default path.
  if (!readLine(line) || line.empty() || line == kCancelAnswer) {
    out_ << kCancelAnswer << "\n";
    return std::nullopt;
  }
  return OpenFileResult{line, fileTitleOf(line)};
}

}  // namespace corvalis::ui
