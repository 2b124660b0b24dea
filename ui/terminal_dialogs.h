#pragma once
// Dialogs on the terminal, for the command line: the question goes to standard error and the answer
// is read from standard input. Without a terminal (or at the end of input) the default is taken.
#include <istream>
#include <ostream>

#include "ui/dialogs.h"

namespace corvalis::ui {

class TerminalDialogs : public Dialogs {
 public:
  TerminalDialogs(std::istream& in, std::ostream& out, bool interactive);

  MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override;
  std::optional<OpenFileResult> openFile(const OpenFileRequest& request) override;

 private:
  bool readLine(std::string& line);
  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
};

}  // namespace corvalis::ui
