/*
 * Answers the program's dialog calls with modal Qt dialogs owned by parent_. Message boxes get
 * their buttons, icon, default and escape button from the style. Input boxes can be placed at a
 * twips offset. Open-file requests go to MachineFileDialog. Each call blocks in exec and returns
 * the answer as a MsgResult or as ANSI text.
 */
#include "qt/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "qt/ansi_text.h"
#include "qt/machine_file_dialog.h"

namespace corvalis::qt {

namespace {

using ui::MsgResult;

struct ButtonOf {
  MsgResult result;
  QMessageBox::StandardButton button;
};
// This order is the order in which buttons are added. The table also maps clicked Qt buttons back
// to results.
constexpr ButtonOf kButtons[] = {
    {MsgResult::Ok, QMessageBox::Ok},         {MsgResult::Cancel, QMessageBox::Cancel},
    {MsgResult::Abort, QMessageBox::Abort},   {MsgResult::Retry, QMessageBox::Retry},
    {MsgResult::Ignore, QMessageBox::Ignore}, {MsgResult::Yes, QMessageBox::Yes},
    {MsgResult::No, QMessageBox::No},
};

// A style icon with no case here gives a box without an icon.
QMessageBox::Icon iconOf(int style) {
  switch (ui::styleIcon(style)) {
    case ui::kCritical:
      return QMessageBox::Critical;
    case ui::kQuestion:
      return QMessageBox::Question;
    case ui::kExclamation:
      return QMessageBox::Warning;
    case ui::kInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// A prompt's line breaks may be a lone carriage return, as the program joins its texts.
QString promptText(std::string_view prompt) {
  QString text = fromAnsi(prompt);
  // CRLF is replaced first, so a pair becomes one break and not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

}  // namespace

QtDialogs::QtDialogs(const platform::FileSystem& files, QWidget* parent) : files_(files), parent_(parent) {}

MsgResult QtDialogs::messageBox(std::string_view prompt, int style, std::string_view title) {
  QMessageBox box(iconOf(style), fromAnsi(title), promptText(prompt), QMessageBox::NoButton, parent_);
  // Plain text, so a prompt is never read as rich text.
  box.setTextFormat(Qt::PlainText);
  QAbstractButton* escape = nullptr;
  for (const auto& [result, button] : kButtons) {
    if (!ui::styleOffers(style, result)) continue;
    QPushButton* added = box.addButton(button);
    if (result == ui::styleDefaultResult(style)) box.setDefaultButton(added);
    // Escape (and closing the box) answers Cancel where the box offers it, and OK on a box with OK alone.
    if (result == MsgResult::Cancel || (result == MsgResult::Ok && ui::styleButtons(style) == ui::kOkOnly))
      escape = added;
  }
  // escape stays null on a box with neither Cancel nor OK alone, such as Yes/No.
  box.setEscapeButton(escape);
  box.exec();
  // If no button of kButtons was clicked, the loop finds no match and the style's default result
  // is returned.
  const auto clicked = box.standardButton(box.clickedButton());
  for (const auto& [result, button] : kButtons)
    if (button == clicked) return result;
  return ui::styleDefaultResult(style);
}

std::optional<std::string> QtDialogs::inputBox(std::string_view prompt, std::string_view title,
                                               std::string_view defaultText) {
  return askInput(prompt, title, defaultText, nullptr);
}

std::optional<std::string> QtDialogs::inputBoxAt(std::string_view prompt, std::string_view title,
                                                 std::string_view defaultText, ui::BoxPlace place) {
  // Only inputBoxAt passes a place; both share askInput.
  return askInput(prompt, title, defaultText, &place);
}

std::optional<std::string> QtDialogs::askInput(std::string_view prompt, std::string_view title,
                                               std::string_view defaultText, const ui::BoxPlace* place) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(fromAnsi(title));
  dialog.setLabelText(promptText(prompt));
  dialog.setTextValue(fromAnsi(defaultText));
  if (place != nullptr && parent_ != nullptr) {
    // Twips count from the outer corner of the main window, frame included, at the screen's dpi.
    const QWidget* window = parent_->window();
    // For example, place->right of 1440 twips at 96 dpi puts the dialog 96 pixels right of the
    // frame's outer corner. Without a parent the dialog keeps Qt's own place.
    const double dpi = window->logicalDpiX();
    const QPoint offset(static_cast<int>(place->right * dpi / 1440.0),
                        static_cast<int>(place->down * dpi / 1440.0));
    dialog.move(window->frameGeometry().topLeft() + offset);
  }
  // Cancel or close gives nullopt, which keeps it apart from accepted empty text.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return toAnsi(dialog.textValue());
}

std::optional<ui::OpenFileResult> QtDialogs::openFile(const ui::OpenFileRequest& request) {
  MachineFileDialog dialog(files_, request, parent_);
  // Cancel gives nullopt; acceptance returns the path and title that acceptName stored.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

}  // namespace corvalis::qt
