/*
 * Implements Notepad's window: a fixed-width, unwrapped QPlainTextEdit over one file path, whose
 * menu actions save through saveTo. The document's modified flag drives both the "*" in the title
 * and the question in closeEvent. load and saveTo clear that flag once editor and file agree.
 * Failures are reported through the Dialogs. path_ holds the full path, or stays empty for an
 * untitled text until Save As names it.
 */
#include "tools/notepad/notepad_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "qt/ansi_text.h"
#include "tools/notepad/notepad_text.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::tools {

NotepadWindow::NotepadWindow(platform::FileSystem& files, ui::Dialogs& dialogs, std::string path)
    : files_(files), dialogs_(dialogs), path_(path.empty() ? path : files.fullPathName(path)) {
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName("editor");
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(editor_);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* saveAction = file->addAction(QStringLiteral("&Save"), this, [this] { save(); });
  saveAction->setObjectName("save");
  saveAction->setShortcut(QKeySequence::Save);
  file->addAction(QStringLiteral("Save &As..."), this, [this] { saveAs(); })->setObjectName("saveAs");
  file->addSeparator();
  file->addAction(QStringLiteral("E&xit"), this, [this] { close(); })->setObjectName("exit");
  // Each change of the modified flag, whether from an edit or from load or saveTo clearing it,
  // retitles the window.
  connect(editor_->document(), &QTextDocument::modificationChanged, this, [this](bool) { showTitle(); });
  resize(640, 480);
  showTitle();
}

void NotepadWindow::showTitle() {
  const std::string name = path_.empty() ? std::string("Untitled") : ui::fileTitleOf(path_);
  // For example "notes.txt* - Notepad" while changed, and "notes.txt - Notepad" once saved.
  setWindowTitle(qt::fromAnsi(name) + (editor_->document()->isModified() ? "*" : "") + " - " + kNotepadTitle);
}

bool NotepadWindow::load() {
  if (path_.empty()) return true;
  std::string text;
  const platform::WinError rc = loadText(files_, path_, text);
  // A missing file is not an error: the editor stays empty, and a later Save creates the file
  // under path_.
  if (rc == platform::kErrorFileNotFound) return true;
  if (rc != platform::kErrorSuccess) {
    dialogs_.messageBox("Cannot open " + path_ + " (error " + std::to_string(rc) + ").",
                        ui::kOkOnly | ui::kExclamation, kNotepadTitle);
    return false;
  }
  // editorTextOf produced UTF-8, which fromStdString reads.
  editor_->setPlainText(QString::fromStdString(text));
  // The loaded text matches the file, so it counts as unchanged.
  editor_->document()->setModified(false);
  showTitle();
  return true;
}

bool NotepadWindow::saveTo(const std::string& path) {
  // toStdString gives UTF-8, the form fileBytesOf expects.
  const platform::WinError rc = saveText(files_, path, editor_->toPlainText().toStdString());
  if (rc != platform::kErrorSuccess) {
    dialogs_.messageBox("Cannot save " + path + " (error " + std::to_string(rc) + ").",
                        ui::kOkOnly | ui::kExclamation, kNotepadTitle);
    return false;
  }
  // path_ changes only after a successful write, so a failed Save As keeps the old name.
  path_ = path;
  editor_->document()->setModified(false);
  showTitle();
  return true;
}

// An untitled text has no path yet, so Save asks for one through Save As.
bool NotepadWindow::save() { return path_.empty() ? saveAs() : saveTo(path_); }

bool NotepadWindow::saveAs() {
  const auto answer = dialogs_.inputBox("Save the text as:", "Save As", path_);
  // A cancelled or empty answer saves nothing. A given name is made full before saving.
  if (!answer || answer->empty()) return false;
  return saveTo(files_.fullPathName(*answer));
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
  if (!editor_->document()->isModified()) {
    event->accept();
    return;
  }
  // The question names the full path, while the title shows only the file's title.
  const std::string name = path_.empty() ? std::string("Untitled") : path_;
  const auto answer =
      dialogs_.messageBox("The text in " + name + " has changed.\r\rDo you want to save the changes?",
                          ui::kYesNoCancel | ui::kExclamation, kNotepadTitle);
  // Yes closes only when the save succeeds. A cancelled Save As or a failed write keeps the window
  // open, as Cancel does.
  const bool close = answer == ui::MsgResult::No || (answer == ui::MsgResult::Yes && save());
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace corvalis::tools
