#pragma once
// Dialogs for a verb that names the file the program's open-file dialog would ask for: that dialog
// answers with the file at once; every other question goes on to the dialogs the verb chose.
#include <optional>
#include <string>
#include <string_view>

#include "ui/dialogs.h"

namespace corvalis::cli {

class ChosenFile : public ui::Dialogs {
 public:
  // `windowsPath` is ANSI, as the program's paths are.
  ChosenFile(std::string windowsPath, ui::Dialogs& rest) : path_(std::move(windowsPath)), rest_(rest) {}
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    return rest_.messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    return rest_.inputBox(prompt, title, defaultText);
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override {
    const std::size_t slash = path_.find_last_of("\\:");
    return ui::OpenFileResult{path_, slash == std::string::npos ? path_ : path_.substr(slash + 1)};
  }

 private:
  std::string path_;
  ui::Dialogs& rest_;
};

}  // namespace corvalis::cli
