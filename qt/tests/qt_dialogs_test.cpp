/*
 * Tests the Qt dialogs on real widgets: message boxes, input boxes (plain and placed in twips),
 * the file dialog that browses the machine, filter parsing, and the tool dialogs' choice between
 * an answers file and logged defaults. Each dialog test calls whenModal before the blocking call.
 * The call runs its own modal loop, and in that loop the scheduled check inspects the dialog and
 * closes it, which lets the call return its result for the test to compare.
 */
#include "qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "qt/machine_file_dialog.h"
#include "qt/tool_dialogs.h"
#include "testkit/temp_machine.h"

namespace corvalis::qt {
namespace {

using ui::MsgResult;

// Acts on the modal dialog as soon as it is shown; the dialog's own event loop runs the check.
void whenModal(std::function<void(QWidget*)> act) {
  // A zero-interval timer fires on every pass of whichever event loop is running, so it keeps
  // polling until the dialog is really shown. deleteLater is used because the timer is still
  // inside its own timeout signal.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(0);
}

class QtDialogsTest : public ::testing::Test {
 protected:
  // Declared before dialogs_, so the machine exists when dialogs_ takes its files.
  testkit::TempMachine machine_;
  QtDialogs dialogs_{machine_.platform().files()};
};

// One row per style: the buttons, icon and default button the box must show, which button to
// press, and what messageBox must return.
struct BoxCase {
  int style;
  std::vector<QMessageBox::StandardButton> buttons;
  QMessageBox::Icon icon;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::StandardButton press;  // NoButton: press Escape
  MsgResult result;
};

TEST_F(QtDialogsTest, MessageBoxHasTheButtonsIconAndDefaultOfItsStyle) {
  // With kDefaultButton2, Yes/No/Cancel defaults to No, and with kDefaultButton3,
  // Abort/Retry/Ignore defaults to Ignore. The last two rows press Escape: it yields Cancel when
  // the box has Cancel, and Ok when Ok is the only button.
  const BoxCase cases[] = {
      {ui::kYesNo | ui::kQuestion,
       {QMessageBox::Yes, QMessageBox::No},
       QMessageBox::Question,
       QMessageBox::Yes,
       QMessageBox::No,
       MsgResult::No},
      {ui::kYesNoCancel | ui::kExclamation | ui::kDefaultButton2,
       {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
       QMessageBox::Warning,
       QMessageBox::No,
       QMessageBox::Cancel,
       MsgResult::Cancel},
      {ui::kOkOnly | ui::kInformation,
       {QMessageBox::Ok},
       QMessageBox::Information,
       QMessageBox::Ok,
       QMessageBox::Ok,
       MsgResult::Ok},
      {ui::kAbortRetryIgnore | ui::kCritical | ui::kDefaultButton3,
       {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
       QMessageBox::Critical,
       QMessageBox::Ignore,
       QMessageBox::Retry,
       MsgResult::Retry},
      {ui::kOkCancel,
       {QMessageBox::Ok, QMessageBox::Cancel},
       QMessageBox::NoIcon,
       QMessageBox::Ok,
       QMessageBox::NoButton,
       MsgResult::Cancel},
      {ui::kOkOnly,
       {QMessageBox::Ok},
       QMessageBox::NoIcon,
       QMessageBox::Ok,
       QMessageBox::NoButton,
       MsgResult::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ui::styleButtonsText(c.style));
    whenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("NT Corvalis"));
      // The caller's "\r" arrives as a newline, and the ANSI byte 0xE9 arrives as é.
      EXPECT_EQ(box->text(), QStringLiteral("First line\nsecond line caf\u00e9"));
      EXPECT_EQ(box->icon(), c.icon);
      std::vector<QMessageBox::StandardButton> shown;
      for (auto* b : box->buttons()) shown.push_back(box->standardButton(b));
      // Both lists are sorted, so only the set of buttons is compared, not their order.
      std::sort(shown.begin(), shown.end());
      auto expected = c.buttons;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(shown, expected);
      EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
      if (c.press == QMessageBox::NoButton) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
      } else {
        box->button(c.press)->click();
      }
    });
    // Blocks in the box's modal loop until the scheduled check presses a button or Escape.
    EXPECT_EQ(dialogs_.messageBox("First line\rsecond line caf\xe9", c.style, "NT Corvalis"), c.result);
  }
}

TEST_F(QtDialogsTest, InputBoxShowsPromptAndDefaultAndReturnsAnsiText) {
  whenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Your name:"));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("Ren\u00e9"));
    dialog->setTextValue(QStringLiteral("Zo\u00eb"));
    dialog->accept();
  });
  // Text crosses in both directions: the ANSI default "Ren\xe9" shows as René, and the typed Zoë
  // comes back as the byte string "Zo\xeb".
  EXPECT_EQ(dialogs_.inputBox("Your name:", "Title", "Ren\xe9"), std::optional<std::string>("Zo\xeb"));

  // A rejected box returns nullopt, not an empty string.
  whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs_.inputBox("Your name:", "Title", ""), std::nullopt);
}

// A placed box opens at its distance in twips from the main window's outer corner, not centred on it.
TEST_F(QtDialogsTest, APlacedInputBoxOpensAtItsDistanceFromTheWindowsCorner) {
  QWidget window;
  window.resize(640, 480);
  window.move(100, 80);
  window.show();
  QtDialogs placed(machine_.platform().files(), &window);
  const double dpi = window.logicalDpiX();
  // Twips become pixels at 1440 per inch. At 96 dpi, 3050 × 96 / 1440 = 203.3 truncates to 203,
  // and 3500 gives 233. Both are added to the frame's top-left, which includes the title bar.
  const QPoint expected = window.frameGeometry().topLeft() + QPoint(static_cast<int>(3050 * dpi / 1440.0),
                                                                    static_cast<int>(3500 * dpi / 1440.0));
  QPoint opened;
  whenModal([&opened](QWidget* modal) {
    opened = modal->pos();
    qobject_cast<QDialog*>(modal)->reject();
  });
  // The position is captured before reject, while the dialog is still shown.
  EXPECT_EQ(placed.inputBoxAt("Value:", "Title", "", ui::BoxPlace{3050, 3500}), std::nullopt);
  EXPECT_EQ(opened, expected);
}

TEST_F(QtDialogsTest, OpenFileBrowsesTheMachineAndReturnsTheWindowsPath) {
  // notes.txt is left out of the listing because the first filter, *.exe, is active. Folders are
  // bracketed, and "[..]" leads to the parent.
  machine_.writeFile("C:\\Data\\notes.txt", "x");
  machine_.writeFile("C:\\Data\\Tool.exe", "x");
  machine_.writeFile("C:\\Data\\Sub\\inner.exe", "x");
  ui::OpenFileRequest request{"Pick a program", "Programs (*.exe)|*.exe|All Files (*.*)|*.*", "C:\\Data"};
  whenModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<MachineFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick a program"));
    QStringList names;
    auto* entries = dialog->findChild<QListWidget*>("entries");
    for (int i = 0; i < entries->count(); ++i) names << entries->item(i)->text();
    EXPECT_EQ(names, QStringList({"[..]", "[Sub]", "Tool.exe"}));
    // A folder name typed and confirmed opens the folder.
    dialog->findChild<QLineEdit*>("fileName")->setText("sub");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    EXPECT_EQ(dialog->folder(), "C:\\Data\\Sub");
    dialog->findChild<QLineEdit*>("fileName")->setText("INNER.EXE");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
  });
  const auto chosen = dialogs_.openFile(request);
  ASSERT_TRUE(chosen);
  // The file was chosen as INNER.EXE but comes back in its stored case, both in the full path and
  // in the title.
  EXPECT_EQ(chosen->path, "C:\\Data\\Sub\\inner.exe");
  EXPECT_EQ(chosen->fileTitle, "inner.exe");

  whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(dialogs_.openFile(request), std::nullopt);
}

TEST(FileFilter, PairsDescriptionsWithMasks) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(parseFileFilter("Programs (*.exe)|*.exe|All Files (*.*)|*.*"),
            (Pairs{{"Programs (*.exe)", "*.exe"}, {"All Files (*.*)", "*.*"}}));
  // An empty filter falls back to a single All Files entry.
  EXPECT_EQ(parseFileFilter(""), (Pairs{{"All Files (*.*)", "*.*"}}));
  // A description left without a mask is dropped, and a mask may list several patterns separated
  // by ';'.
  EXPECT_EQ(parseFileFilter("Libraries|*.dll;*.ocx|Dangling"), (Pairs{{"Libraries", "*.dll;*.ocx"}}));
}

TEST(ToolDialogs, AnswersFileWinsAndOffscreenTakesDefaultsWithALogLine) {
  testkit::TempMachine machine;
  EXPECT_FALSE(displayAvailable());  // the tests run offscreen
  std::ostringstream log;
  unsetenv("CORVALIS_ANSWERS");
  auto defaults = makeToolDialogs(machine.platform().files(), log);
  // With no display and no answers file, the box takes its default button, No from
  // kDefaultButton2, and writes the question to the log.
  EXPECT_EQ(defaults->messageBox("Go on?", ui::kYesNo | ui::kDefaultButton2, "T"), MsgResult::No);
  EXPECT_NE(log.str().find("Go on?"), std::string::npos);

  const auto answers = machine.writeFile("C:\\answers.txt", "Yes\r\n");
  setenv("CORVALIS_ANSWERS", answers.c_str(), 1);
  auto scripted = makeToolDialogs(machine.platform().files(), log);
  // The variable is cleared before messageBox runs, so the answers file must be picked up when the
  // dialogs are created. Its "Yes" then overrides the No default.
  unsetenv("CORVALIS_ANSWERS");
  EXPECT_EQ(scripted->messageBox("Go on?", ui::kYesNo | ui::kDefaultButton2, "T"), MsgResult::Yes);
}

}  // namespace
}  // namespace corvalis::qt
