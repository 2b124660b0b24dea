#pragma once
// The program's questions as Qt dialogs: message boxes with the buttons, icon and default button of
// their style, input boxes, and an open-file dialog that browses the machine's drives.
// A QApplication must exist while they are used.
#include "platform/file_system.h"
#include "ui/dialogs.h"

class QWidget;

namespace corvalis::qt {

class QtDialogs : public ui::Dialogs {
 public:
  // `files` is what the open-file dialog browses; `parent` (may be null) owns the dialogs' windows.
  explicit QtDialogs(const platform::FileSystem& files, QWidget* parent = nullptr);

  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override;
  std::optional<std::string> inputBoxAt(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText, ui::BoxPlace place) override;
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest& request) override;

 private:
  std::optional<std::string> askInput(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText, const ui::BoxPlace* place);
  const platform::FileSystem& files_;
  QWidget* parent_;
};

}  // namespace corvalis::qt
