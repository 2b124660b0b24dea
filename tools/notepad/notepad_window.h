#pragma once
// Notepad's window: one plain text editor over a file of the machine, with File > Save, Save As and
// Exit, and a question before changes are thrown away.
#include <QMainWindow>
#include <string>

#include "platform/file_system.h"
#include "ui/dialogs.h"

class QCloseEvent;
class QPlainTextEdit;

namespace corvalis::tools {

inline constexpr const char* kNotepadTitle = "Notepad";

class NotepadWindow : public QMainWindow {
 public:
  // `path` may be empty (an untitled text); a file that does not exist yet opens empty under its name.
  NotepadWindow(platform::FileSystem& files, ui::Dialogs& dialogs, std::string path);

  // Reads the file; false (after saying why) when it exists but cannot be read.
  bool load();
  // File > Save and File > Save As; false when nothing was saved.
  bool save();
  bool saveAs();

  const std::string& path() const { return path_; }
  QPlainTextEdit* editor() const { return editor_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  [[nodiscard]] bool saveTo(const std::string& path);
  void showTitle();

  platform::FileSystem& files_;
  ui::Dialogs& dialogs_;
  std::string path_;
  QPlainTextEdit* editor_;
};

}  // namespace corvalis::tools
