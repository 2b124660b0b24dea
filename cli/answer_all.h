#pragma once
// Dialogs for --yes and --no: every question gets the same answer, Yes (or No) where the box offers
// it, else its default button; an input box takes its default text and the file dialog is
// cancelled. Each question and the answer taken are written to the log stream.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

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

}  // namespace corvalis::cli
