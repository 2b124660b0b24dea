/*
 * Answers dialogs from a queue of lines taken front first, one for each question of whatever kind,
 * and writes each question and its outcome to the log stream. The lines come from the constructor
 * or, through fromEnvironment and readAnswers, from the file named by CORVALIS_ANSWERS. A message
 * box checks its answer against the style's buttons and otherwise takes the default button. The
 * input box and the file dialog treat a missing answer or "<cancel>" as cancelling.
 */
#include "ui/scripted_dialogs.h"

#include <cstdlib>
#include <fstream>

#include "platform/ini_document.h"

namespace corvalis::ui {

std::string fileTitleOf(std::string_view windowsPath) {
  // Only a backslash splits: a path without one is its own title, and a path ending in a backslash
  // gives "".
  const auto slash = windowsPath.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? windowsPath : windowsPath.substr(slash + 1));
}

ScriptedDialogs::ScriptedDialogs(std::vector<std::string> answers, std::ostream& log)
    : answers_(answers.begin(), answers.end()), log_(log) {}

std::optional<std::vector<std::string>> ScriptedDialogs::readAnswers(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Dropping the CR makes CR LF files give the same answers as LF files; an empty line is kept
    // as an empty answer.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::unique_ptr<ScriptedDialogs> ScriptedDialogs::fromEnvironment(std::ostream& log) {
  const char* file = std::getenv("CORVALIS_ANSWERS");
  // An unset or empty variable, or an unreadable file, gives nullptr.
  if (!file || !*file) return nullptr;
  auto answers = readAnswers(file);
  if (!answers) return nullptr;
  return std::make_unique<ScriptedDialogs>(std::move(*answers), log);
}

std::optional<std::string> ScriptedDialogs::next() {
  if (answers_.empty()) return std::nullopt;
  auto answer = answers_.front();
  answers_.pop_front();
  return answer;
}

MsgResult ScriptedDialogs::messageBox(std::string_view prompt, int style, std::string_view title) {
  log_ << "[" << title << "] " << prompt << " (" << styleButtonsText(style) << ")";
  MsgResult result = styleDefaultResult(style);
  // A line that does not fit is still used up, so the next question gets the following line rather
  // than this one again.
  if (auto answer = next()) {
    const auto word = resultFromWord(*answer);
    if (word && styleOffers(style, *word)) {
      result = *word;
    } else {
      log_ << " [answer '" << *answer << "' does not fit; default taken]";
    }
  } else {
    log_ << " [no answer left; default taken]";
  }
  log_ << " -> " << resultWord(result) << "\n";
  return result;
}

std::optional<std::string> ScriptedDialogs::inputBox(std::string_view prompt, std::string_view title,
                                                     std::string_view defaultText) {
  log_ << "[" << title << "] " << prompt << " [" << defaultText << "]";
  auto answer = next();
  // An empty line returns empty text, not the default text.
  if (!answer || *answer == kCancelAnswer) {
    log_ << " -> <cancel>\n";
    return std::nullopt;
  }
  log_ << " -> " << *answer << "\n";
  return answer;
}

std::optional<OpenFileResult> ScriptedDialogs::openFile(const OpenFileRequest& request) {
  log_ << "[" << request.title << "] open file (" << request.filter << ")";
  auto answer = next();
  // Here an empty line cancels as well, since there is no path to return.
  if (!answer || *answer == kCancelAnswer || answer->empty()) {
    log_ << " -> <cancel>\n";
    return std::nullopt;
  }
  log_ << " -> " << *answer << "\n";
  return OpenFileResult{*answer, fileTitleOf(*answer)};
}

}  // namespace corvalis::ui
