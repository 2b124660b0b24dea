#pragma once
// Dialogs answered from a script: one answer a line, in the order the questions come.
//   message box:  Yes, No, OK, Cancel, Retry, Abort or Ignore
//   input box:    the text to enter (an empty line is an empty answer), or <cancel>
//   open file:    a Windows path, or <cancel>
// A question with no answer left takes its default: a message box its default button, an input box
// and the file dialog Cancel. Every question and the answer taken are written to the log stream.
// Child processes get their script from the file named by CORVALIS_ANSWERS.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace corvalis::ui {

class ScriptedDialogs : public Dialogs {
 public:
  ScriptedDialogs(std::vector<std::string> answers, std::ostream& log);

  // Reads an answers file (CR LF or LF lines); nullopt when it cannot be read.
  static std::optional<std::vector<std::string>> readAnswers(const std::filesystem::path& file);
  // Dialogs from $CORVALIS_ANSWERS when it names a readable file, else nullptr.
  static std::unique_ptr<ScriptedDialogs> fromEnvironment(std::ostream& log);

  MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override;
  std::optional<OpenFileResult> openFile(const OpenFileRequest& request) override;

  std::size_t answersLeft() const { return answers_.size(); }

 private:
  std::optional<std::string> next();
  std::deque<std::string> answers_;
  std::ostream& log_;
};

// The file title of a Windows path: the part after the last "\".
std::string fileTitleOf(std::string_view windowsPath);
// "<cancel>" marks a cancelled input box or file dialog in scripts.
inline constexpr std::string_view kCancelAnswer = "<cancel>";

}  // namespace corvalis::ui
