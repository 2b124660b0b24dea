#include "qt/form_binding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

#include "app/form1.h"
#include "database/check_rows.h"
#include "qt/widgets/binder.h"
#include "qt/widgets/label_view.h"
#include "qt/widgets/tab_rows.h"
#include "qt/widgets/tabbed_rows.h"
#include "testkit/temp_machine.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::qt {
namespace {

constexpr ui::Color kDarkRed = 0x0000C0;
constexpr ui::Color kLightCyan = 0xFFFF80;

// A small window in the shape of the program's: a tab control of nine tabs in three rows and, on
// tab 1, a group of label-buttons on a dark panel whose handlers light it up as the program's do.
struct TestForm : ui::Form {
  TestForm() : ui::Form("TestForm") {
    Caption = "Test window";
    Width = 9600;
    Height = 6525;
    place(SSTab1, -1, 0, 0, 9480, 6030);
    for (int i = 0; i < 9; ++i) SSTab1.SetTabCaption(i, "Tab " + std::to_string(i));
    SSTab1.Tab = 1;
    SSTab1.MouseMove = [this] { resetHighlights(); };
    own(SSTab1);

    place(Panel, 1, 120, 120, 2160, 4740);
    Panel.BackColor = ui::kBlack;
    Panel.MouseMove = [this] { Panel.BackColor = kLightCyan; };
    own(Panel);
    for (int i = 0; i < 2; ++i) {
      ui::Label& button = Buttons.add(i);
      place(button, 1, 240, 300 + i * 420, 1920, 300);
      button.Caption = i == 0 ? "Exit" : "&Scan files";
      button.ForeColor = kDarkRed;
      button.BackColor = ui::kBlack;
      button.BackStyle = 0;
      button.TabStop = true;
      button.Click = [this, i] { clicked.push_back(i); };
      button.MouseMove = [this, i] { highlight(i); };
    }
    ownAll(Buttons);

    place(List, 1, 2400, 120, 3000, 2000);
    List.Click = [this] { ++listClicks; };
    own(List);
    place(Folders, 2, 2400, 120, 3000, 2000);
    Folders.Change = [this] { ++folderChanges; };
    own(Folders);
    place(Drives, 1, 2400, 2300, 3000, 300);
    Drives.Change = [this] { ++driveChanges; };
    own(Drives);
    place(Check, 1, 2400, 2700, 3000, 300);
    Check.Caption = "Do not show me date changes";
    Check.Click = [this] { ++checkClicks; };
    own(Check);
    place(Text, 1, 2400, 3100, 3000, 300);
    Text.Change = [this] { ++textChanges; };
    own(Text);
    place(Clip, 1, 6000, 120, 720, 720);
    own(Clip);
    place(OnTab8, 8, 120, 120, 2000, 300);
    own(OnTab8);

    Ticker.Interval = 10;
    Ticker.Enabled = false;
    Ticker.Tick = [this] { ++ticks; };
    own(Ticker);
  }

  template <class C>
  static void place(C& c, int tab, int left, int top, int width, int height) {
    c.tab = tab;
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
  }

  void highlight(int over) {
    Panel.BackColor = kLightCyan;
    Buttons.forEach([over](ui::Label& b) {
      b.ForeColor = ui::kBlack;
      b.FontBold = b.index() == over;
    });
  }
  void resetHighlights() {
    Panel.BackColor = ui::kBlack;
    Buttons.forEach([](ui::Label& b) {
      b.ForeColor = kDarkRed;
      b.FontBold = false;
    });
  }

  ui::TabControl SSTab1{"SSTab1", 9, 3};
  ui::Label Panel{"Panel"};
  ui::ControlArray<ui::Label> Buttons{"Buttons"};
  ui::ListBox List{"List", -1, true};
  ui::DriveListBox Drives{"Drives"};
  ui::DirListBox Folders{"Folders"};
  ui::CheckBox Check{"Check"};
  ui::TextBox Text{"Text"};
  ui::Animation Clip{"Clip"};
  ui::Label OnTab8{"OnTab8"};
  ui::Timer Ticker{"Ticker"};

  std::vector<int> clicked;
  int listClicks = 0;
  int driveChanges = 0;
  int folderChanges = 0;
  int checkClicks = 0;
  int textChanges = 0;
  int ticks = 0;
};

QColor fore(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::WindowText); }
QColor back(const QWidget* w) { return w->palette().color(QPalette::Window); }

void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget) {
  const QPoint centre = widget->rect().center();
  send(widget, QEvent::MouseButtonPress, centre);
  send(widget, QEvent::MouseButtonRelease, centre);
}

// An animated GIF of two 1 x 1 frames that loops for ever.
std::string twoFrameGif() {
  std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);                      // two colours
  gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  for (int frame = 0; frame < 2; ++frame) {
    gif.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);           // 100 ms
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // 1 x 1 at 0, 0
    gif.append("\x02\x02\x44\x01\x00", 5);                       // one pixel of colour 0/1
  }
  gif.push_back('\x3B');
  return gif;
}

class FormBindingTest : public ::testing::Test {
 protected:
  testkit::TempMachine machine_;
  TestForm form_;
  FormBinding binding_{form_, machine_.platform().files(), 96.0};

  template <class W>
  W* widget(const ui::Control& c) {
    auto* w = dynamic_cast<W*>(binding_.widgetOf(c));
    EXPECT_NE(w, nullptr) << c.id();
    return w;
  }
};

TEST(TwipsToPixels, FifteenTwipsAPixelAt96DpiAndScaledWithTheScreen) {
  struct Case {
    int twips;
    double dpi;
    int px;
  };
  for (const Case c : {Case{15, 96, 1}, Case{1440, 96, 96}, Case{9600, 96, 640}, Case{6525, 96, 435},
                       Case{1440, 120, 120}, Case{9600, 144, 960}, Case{0, 96, 0}}) {
    EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.px) << c.twips << " twips at " << c.dpi;
  }
}

TEST_F(FormBindingTest, WindowTakesCaptionAndFixedSizeFromTheForm) {
  FormWindow& window = binding_.window();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Test window"));
  // 9600 x 6525 twips outside, less the border and caption bar.
  EXPECT_EQ(window.size(), QSize(632, 402));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  form_.Height = 7050;
  EXPECT_EQ(window.size(), QSize(632, 437));
  form_.Caption = "Other";
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Other"));
}

TEST_F(FormBindingTest, ClickOnALabelButtonReachesItsSlot) {
  binding_.window().show();
  click(widget<QLabel>(form_.Buttons[1]));
  click(widget<QLabel>(form_.Buttons[0]));
  EXPECT_EQ(form_.clicked, (std::vector<int>{1, 0}));

  // A press that leaves the label before the release is no click.
  QLabel* exit = widget<QLabel>(form_.Buttons[0]);
  send(exit, QEvent::MouseButtonPress, exit->rect().center());
  send(exit, QEvent::MouseButtonRelease, QPoint(-5, -5));
  EXPECT_EQ(form_.clicked.size(), 2U);
}

TEST_F(FormBindingTest, ModelChangesShowInTheWidget) {
  QLabel* scan = widget<QLabel>(form_.Buttons[1]);
  EXPECT_EQ(scan->text(), QStringLiteral("Scan files"));
  EXPECT_EQ(fore(scan), QColor(0xC0, 0, 0));
  EXPECT_EQ(back(scan), QColor(0, 0, 0));
  EXPECT_FALSE(scan->font().bold());
  EXPECT_EQ(scan->geometry(), QRect(16, 48, 128, 20));

  form_.Buttons[1].Caption = "Caf\xe9\rnext line";
  form_.Buttons[1].ForeColor = 0x00FF00;
  form_.Buttons[1].BackColor = 0xFF0000;
  form_.Buttons[1].FontBold = true;
  form_.Buttons[1].Enabled = false;
  form_.Buttons[1].Top = 1500;
  EXPECT_EQ(scan->text(), QStringLiteral("Caf\u00e9\nnext line"));
  EXPECT_EQ(fore(scan), QColor(0, 0xFF, 0));
  EXPECT_EQ(back(scan), QColor(0, 0, 0xFF));
  EXPECT_TRUE(scan->font().bold());
  EXPECT_FALSE(scan->isEnabled());
  EXPECT_EQ(scan->y(), 100);

  form_.Buttons[1].Visible = false;
  EXPECT_TRUE(scan->isHidden());
}

TEST_F(FormBindingTest, HoveringALabelButtonLightsItsPanelAndTheTabBodyPutsItOut) {
  binding_.window().show();
  QLabel* panel = widget<QLabel>(form_.Panel);
  QLabel* exit = widget<QLabel>(form_.Buttons[0]);
  QLabel* scan = widget<QLabel>(form_.Buttons[1]);
  // The label-buttons lie in front of their larger panel.
  EXPECT_EQ(panel->parentWidget()->childAt(exit->geometry().center()), exit);

  send(scan, QEvent::MouseMove, scan->rect().center());
  EXPECT_EQ(back(panel), QColor(0x80, 0xFF, 0xFF));
  EXPECT_TRUE(scan->font().bold());
  EXPECT_EQ(fore(scan), QColor(0, 0, 0));
  EXPECT_FALSE(exit->font().bold());
  EXPECT_EQ(fore(exit), QColor(0, 0, 0));

  // The bare page is the tab control's body.
  QWidget* page = binding_.tabsOf(form_.SSTab1)->page(1);
  send(page, QEvent::MouseMove, QPoint(page->width() - 2, page->height() - 2));
  EXPECT_EQ(back(panel), QColor(0, 0, 0));
  EXPECT_FALSE(scan->font().bold());
  EXPECT_EQ(fore(scan), QColor(0xC0, 0, 0));
}

TEST_F(FormBindingTest, NineTabsStandInThreeRowsAndAClickReportsThePreviousTab) {
  TabRows* tabs = binding_.tabsOf(form_.SSTab1);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 9);
  EXPECT_EQ(tabs->rows(), 3);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tabs->tabButton(i)->text(), QString("Tab %1").arg(i));
    // Same row, same top; each row below the one before.
    EXPECT_EQ(tabs->tabButton(i)->y(), tabs->tabButton(i / 3 * 3)->y());
    EXPECT_EQ(tabs->tabButton(i)->x(), tabs->tabButton(i % 3)->x());
    if (i >= 3) {
      EXPECT_GT(tabs->tabButton(i)->y(), tabs->tabButton(i - 3)->y());
    }
  }
  EXPECT_EQ(tabs->current(), 1);
  EXPECT_EQ(binding_.widgetOf(form_.OnTab8)->parentWidget(), tabs->page(8));

  std::vector<int> previous;
  form_.SSTab1.TabClick = [&](int p) { previous.push_back(p); };
  tabs->tabButton(5)->click();
  EXPECT_EQ(form_.SSTab1.Tab, 5);
  EXPECT_EQ(tabs->current(), 5);
  EXPECT_TRUE(tabs->tabButton(5)->isChecked());
  EXPECT_FALSE(tabs->tabButton(1)->isChecked());
  tabs->tabButton(5)->click();  // the tab shown, clicked again
  EXPECT_EQ(previous, (std::vector<int>{1, 5}));

  form_.SSTab1.Tab = 8;
  EXPECT_EQ(tabs->current(), 8);
  form_.SSTab1.SetTabEnabled(6, false);
  EXPECT_FALSE(tabs->tabButton(6)->isEnabled());
}

TEST_F(FormBindingTest, ListShowsTheModelsRowsAndTheUsersSelectionSetsListIndex) {
  QListWidget* list = widget<QListWidget>(form_.List);
  auto rows = [list] {
    QCoreApplication::processEvents();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    return shown;
  };
  form_.List.AddItem("b.dll");
  form_.List.AddItem("c.dll");
  form_.List.AddItem("A.dll");
  EXPECT_EQ(rows(), (QStringList{"A.dll", "b.dll", "c.dll"}));
  form_.List.RemoveItem(1);
  form_.List.AddItem("d\xe9.dll");
  form_.List.SetList(0, "a2.dll");
  EXPECT_EQ(rows(), (QStringList{"a2.dll", "c.dll", "d\u00e9.dll"}));

  form_.List.ListIndex = 2;
  rows();
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_EQ(form_.listClicks, 0);

  list->setCurrentRow(1);  // as the user's click or arrow key does
  EXPECT_EQ(form_.List.ListIndex, 1);
  EXPECT_EQ(form_.List.Text(), "c.dll");
  EXPECT_EQ(form_.listClicks, 1);

  form_.List.Clear();
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(FormBindingTest, DoubleClickOnAFolderOfAFolderListOpensIt) {
  QListWidget* list = widget<QListWidget>(form_.Folders);
  form_.Folders.AddItem("C:\\");
  form_.Folders.AddItem("WINNT");
  form_.Folders.AddItem("system32");
  QCoreApplication::processEvents();
  emit list->itemDoubleClicked(list->item(1));
  EXPECT_EQ(form_.Folders.ListIndex, 1);
  EXPECT_EQ(form_.folderChanges, 1);
}

TEST_F(FormBindingTest, DriveListSelectsTheDriveAndReportsTheUsersChoice) {
  QComboBox* combo = widget<QComboBox>(form_.Drives);
  form_.Drives.AddItem("a:");
  form_.Drives.AddItem("c: [SYSTEM]");
  form_.Drives.AddItem("d: [CD]");
  form_.Drives.Drive = "C:";
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), QStringLiteral("c: [SYSTEM]"));

  emit combo->activated(2);
  EXPECT_EQ(form_.Drives.ListIndex, 2);
  EXPECT_EQ(form_.Drives.Drive.get(), "d: [CD]");
  EXPECT_EQ(form_.driveChanges, 1);
}

TEST_F(FormBindingTest, CheckBoxAndTextBoxHandTheUsersInputToTheModel) {
  QCheckBox* check = widget<QCheckBox>(form_.Check);
  form_.Check.Value = 1;
  EXPECT_TRUE(check->isChecked());
  check->click();
  EXPECT_EQ(form_.Check.Value, 0);
  EXPECT_EQ(form_.checkClicks, 1);
  form_.Check.Value = 2;
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);

  QLineEdit* text = widget<QLineEdit>(form_.Text);
  form_.Text.Text = "kernel32.dll";
  EXPECT_EQ(text->text(), QStringLiteral("kernel32.dll"));
  EXPECT_EQ(form_.textChanges, 0);
  text->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("\u00e9"));
  QApplication::sendEvent(text, &key);
  EXPECT_EQ(form_.Text.Text.get(), "kernel32.dll\xe9");
  EXPECT_EQ(form_.textChanges, 1);
}

TEST_F(FormBindingTest, TimerTicksThroughAQtTimerWhileEnabled) {
  QTimer* timer = binding_.timerOf(form_.Ticker);
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  form_.Ticker.Enabled = true;
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 10);
  QDeadlineTimer deadline(10000);
  while (form_.ticks < 2 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GE(form_.ticks, 2);
  form_.Ticker.Enabled = false;
  EXPECT_FALSE(timer->isActive());
}

TEST_F(FormBindingTest, AnimationPlaysTheClipFileOfTheMachine) {
  machine_.writeFile("C:\\Program Files\\Corvalis\\Load.cpx", twoFrameGif());
  QLabel* clip = widget<QLabel>(form_.Clip);
  EXPECT_EQ(clip->movie(), nullptr);
  form_.Clip.Open("C:\\PROGRA~1\\Corvalis\\load.cpx");
  ASSERT_NE(clip->movie(), nullptr);
  EXPECT_TRUE(clip->movie()->isValid());
  form_.Clip.Play();
  EXPECT_EQ(clip->movie()->state(), QMovie::Running);
  form_.Clip.Stop();
  EXPECT_NE(clip->movie()->state(), QMovie::Running);

  form_.Clip.Open("C:\\missing.cpx");
  EXPECT_EQ(clip->movie(), nullptr);
}

TEST_F(FormBindingTest, LabelButtonsTakeTheFocusByTabAndArePressedBySpaceEnterAndTheirAccessKey) {
  FormWindow& window = binding_.window();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* exit = widget<LabelView>(form_.Buttons[0]);
  auto* scan = widget<LabelView>(form_.Buttons[1]);
  // The access key's letter is underlined, not shown as "&".
  EXPECT_EQ(scan->text(), QStringLiteral("Scan files"));
  // A click does not move the focus; the keyboard does.
  click(scan);
  EXPECT_FALSE(scan->hasFocus());
  exit->setFocus(Qt::TabFocusReason);
  QTest::keyClick(exit, Qt::Key_Tab);
  EXPECT_TRUE(scan->hasFocus());
  QTest::keyClick(scan, Qt::Key_Space);
  QTest::keyClick(scan, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(form_.clicked, (std::vector<int>{1, 1, 1, 1}));

  // A disabled or hidden label-button neither takes the focus nor answers its access key.
  form_.Buttons[1].Enabled = false;
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(form_.clicked.size(), 4U);
  EXPECT_FALSE(scan->hasFocus());
}

TEST_F(FormBindingTest, FocusedLabelButtonShowsADottedMarkAroundItsCaption) {
  FormWindow& window = binding_.window();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* exit = widget<LabelView>(form_.Buttons[0]);
  auto* scan = widget<LabelView>(form_.Buttons[1]);
  // Dark-red pixels: the caption's, and with the focus the mark's around it.
  auto markPixels = [&] {
    const QImage shot = window.grab(QRect(exit->mapTo(&window, QPoint(0, 0)), exit->size())).toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (const QColor c = shot.pixelColor(x, y); c.red() > 100 && c.green() < 60) ++red;
    return red;
  };
  const int before = markPixels();
  // The keyboard moves the focus onto the button.
  scan->setFocus();
  QTest::keyClick(scan, Qt::Key_Backtab);
  ASSERT_TRUE(exit->hasFocus());
  EXPECT_GT(markPixels(), before);
}

TEST_F(FormBindingTest, ControlsOutsideTheWindowOrHiddenNeverTakeTheFocus) {
  FormWindow& window = binding_.window();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* check = widget<QCheckBox>(form_.Check);
  EXPECT_NE(check->focusPolicy(), Qt::NoFocus);
  // Below the lower edge of its tab's page.
  form_.Check.Top = 7000;
  EXPECT_EQ(check->focusPolicy(), Qt::NoFocus);
  form_.Check.Top = 2700;
  EXPECT_NE(check->focusPolicy(), Qt::NoFocus);
  check->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(check->hasFocus());
  // Moved out of sight while it has the focus: the focus leaves it.
  form_.Check.Top = 7000;
  EXPECT_FALSE(check->hasFocus());
  // Hidden: Qt never gives it the focus.
  form_.Check.Top = 2700;
  form_.Check.Visible = false;
  check->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(check->hasFocus());
}

TEST_F(FormBindingTest, TheFocusFollowsTheModelAndTheUsersMovesAreToldBackToIt) {
  FormWindow& window = binding_.window();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* list = widget<QListWidget>(form_.List);
  auto* text = widget<QLineEdit>(form_.Text);
  auto* check = widget<QCheckBox>(form_.Check);
  ASSERT_TRUE(form_.List.SetFocus());
  EXPECT_TRUE(list->hasFocus());
  ASSERT_TRUE(form_.Text.SetFocus());
  EXPECT_TRUE(text->hasFocus());
  // The user's keys and clicks: Shift+Tab goes back to the control made before it, a click on the
  // list's rows gives the list the focus.
  QTest::keyClick(text, Qt::Key_Backtab);
  EXPECT_TRUE(check->hasFocus());
  EXPECT_EQ(form_.ActiveControl(), &form_.Check);
  QTest::mouseClick(list->viewport(), Qt::LeftButton);
  EXPECT_TRUE(list->hasFocus());
  EXPECT_EQ(form_.ActiveControl(), &form_.List);
  // A box without a tab stop is passed over by Tab, also after it has been moved.
  form_.Check.TabStop = false;
  form_.Check.Top = 2710;
  text->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(text, Qt::Key_Backtab);
  EXPECT_FALSE(check->hasFocus());
  EXPECT_NE(form_.ActiveControl(), &form_.Check);
}

TEST_F(FormBindingTest, AFlatLockedTextBoxShowsTheColourItIsGivenWithoutFrameAndStaysSelectable) {
  FormWindow& window = binding_.window();
  window.show();
  auto* text = widget<QLineEdit>(form_.Text);
  // A field as it starts: the style's frame and field colour.
  EXPECT_TRUE(text->hasFrame());
  EXPECT_EQ(text->palette().color(QPalette::Base), QApplication::palette(text).color(QPalette::Base));
  form_.Text.Text = "C:\\WINNT\\system32\\";
  form_.Text.Locked = true;
  form_.Text.BorderStyle = 0;
  form_.Text.BackColor = ui::kButtonFace;
  EXPECT_FALSE(text->hasFrame());
  EXPECT_TRUE(text->isReadOnly());
  QCoreApplication::processEvents();
  const QImage shot = text->grab().toImage();
  EXPECT_EQ(shot.pixelColor(1, 1), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(0xC0, 0xC0, 0xC0));
  text->setFocus();
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(text->selectedText(), QStringLiteral("C:\\WINNT\\system32\\"));
  QTest::keyClick(text, Qt::Key_X);
  EXPECT_EQ(form_.Text.Text.get(), "C:\\WINNT\\system32\\");
}

TEST_F(FormBindingTest, TheHourglassIsQtsWaitCursorAndTheArrowWithHourglassItsBusyCursor) {
  FormWindow& window = binding_.window();
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
  form_.MousePointerShape = ui::MousePointer::ArrowHourglass;
  EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
  form_.MousePointerShape = ui::MousePointer::Default;
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FormBindingTest, SettingOnlyTopMovesTheWindowUpAndKeepsItsCentredLeftEdge) {
  FormWindow& window = binding_.window();
  window.show();
  QCoreApplication::processEvents();
  const int centredLeft = window.pos().x();
  ASSERT_GT(centredLeft, 0);
  form_.Top = 250;  // as the start-up does on a 640 x 480 screen
  EXPECT_EQ(window.pos().x(), centredLeft);
  EXPECT_EQ(window.pos().y(), binding_.px(250));
}

// Pieces of a row start at the first tab stop past the text before them; text that ends on a stop
// goes on to the next one.
TEST(TabbedRows, EachTabMovesOnToTheNextStopPastTheTextBeforeIt) {
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  const QFontMetricsF m(font);
  const qreal ab = m.horizontalAdvance(QStringLiteral("AB"));
  const qreal stop = 48;
  struct Case {
    QString row;
    std::vector<qreal> starts;
  };
  for (const Case& c : {Case{"", {0}}, Case{"KERNEL32.DLL", {0}}, Case{"A\tB", {0, stop}},
                        Case{"\t\tB", {0, stop, 2 * stop}}, Case{"AB\tC\tD", {0, stop, 2 * stop}}}) {
    SCOPED_TRACE(c.row.toStdString());
    EXPECT_EQ(tabbedPieceStarts(m, c.row, stop), c.starts);
  }
  // A piece exactly one stop wide ends on the stop: the TAB goes on to the next.
  EXPECT_EQ(tabbedPieceStarts(m, QStringLiteral("AB\tC"), ab), (std::vector<qreal>{0, 2 * ab}));
  EXPECT_EQ(tabbedRowWidth(m, QStringLiteral("AB\tAB"), stop), stop + ab);
}

}  // namespace
}  // namespace corvalis::qt

namespace corvalis::qt {
namespace {

// The program's own window: every control gets its widget on the page of its tab, inside the page.
TEST(Form1Binding, EveryControlHasItsWidgetInsideThePageOfItsTab) {
  testkit::TempMachine machine;
  ui::ScriptedDialogs dialogs(std::vector<std::string>{}, std::cerr);
  ui::NoEvents events;
  support::System sys(machine.platform(), dialogs, events);
  app::Form1 form(sys, dialogs, events);
  FormBinding binding(form, machine.platform().files(), 96.0);
  binding.window().show();
  QCoreApplication::processEvents();

  TabRows* tabs = binding.tabsOf(form.SSTab1);
  ASSERT_NE(tabs, nullptr);
  for (ui::Control* control : form.Controls()) {
    SCOPED_TRACE(control->id());
    if (dynamic_cast<ui::MenuItem*>(control) != nullptr) continue;
    if (auto* timer = dynamic_cast<ui::Timer*>(control)) {
      EXPECT_NE(binding.timerOf(*timer), nullptr);
      continue;
    }
    QWidget* widget = binding.widgetOf(*control);
    ASSERT_NE(widget, nullptr);
    QWidget* area = control->tab >= 0 ? tabs->page(control->tab) : &binding.window();
    EXPECT_EQ(widget->parentWidget(), area);
    // The restore panel lies below the window's normal height, shown when the window grows.
    if (control->tab >= 0) {
      const QRect g = widget->geometry();
      EXPECT_TRUE(area->rect().contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
                                            << " on a page of " << area->width() << "x" << area->height();
    }
  }
}

// The program's own window over a temporary machine, shown and active at 96 dpi.
struct Form1Window {
  Form1Window() {
    binding.window().show();
    binding.window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&binding.window()));
  }
  template <class W = QWidget>
  W* widget(const ui::Control& c) {
    auto* w = dynamic_cast<W*>(binding.widgetOf(c));
    EXPECT_NE(w, nullptr) << c.id();
    return w;
  }
  // What the window shows of a control, as the user sees it (controls below it included).
  QImage shown(const ui::Control& c) {
    QWidget* w = widget(c);
    return binding.window().grab(QRect(w->mapTo(&binding.window(), QPoint(0, 0)), w->size())).toImage();
  }

  testkit::TempMachine machine;
  ui::ScriptedDialogs dialogs{std::vector<std::string>{}, std::cerr};
  ui::NoEvents events;
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};
  FormBinding binding{form, machine.platform().files(), 96.0};
};

int pixelsLike(const QImage& image, const std::function<bool(const QColor&)>& like) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (like(image.pixelColor(x, y))) ++count;
  return count;
}

bool isBlack(const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }
bool isLightCyan(const QColor& c) { return c == QColor(0x80, 0xFF, 0xFF); }
bool isDarkRed(const QColor& c) { return c.red() > 120 && c.green() < 50 && c.blue() < 50; }

// Label-buttons lie on their panel without a background of their own: under the mouse the user sees
// black captions on the light-cyan panel, not black on black; the light goes out when the mouse
// leaves the panel or a dialog takes over the window.
TEST(Form1Binding, HoveredCommandsReadBlackOnLightCyanUntilTheMouseLeavesThePanel) {
  Form1Window w;
  ui::Label& help = w.form.Label4[app::Label4Index::kHelp];
  ui::Label& exit = w.form.Label4[app::Label4Index::kExit];
  QImage calm = w.shown(exit);
  EXPECT_EQ(calm.pixelColor(1, 1), QColor(0, 0, 0));
  EXPECT_GT(pixelsLike(calm, isDarkRed), 10);

  QWidget* helpView = w.widget(help);
  QCursor::setPos(helpView->mapToGlobal(helpView->rect().center()));
  send(helpView, QEvent::MouseMove, helpView->rect().center());
  for (ui::Label* button : {&help, &exit}) {
    SCOPED_TRACE(button->id());
    const QImage lit = w.shown(*button);
    // Around the caption the panel's light cyan; the caption itself black on it.
    EXPECT_TRUE(isLightCyan(lit.pixelColor(1, 1)));
    EXPECT_GT(pixelsLike(lit, isLightCyan), lit.width() * lit.height() / 2);
    EXPECT_GT(pixelsLike(lit, isBlack), 10);
  }
  EXPECT_TRUE(help.FontBold);

  // Onto the button the mouse is still over the panel: the panel's leave changes nothing.
  QWidget* panel = w.widget(w.form.Label3);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(panel, &leave);
  EXPECT_EQ(w.form.Label3.BackColor, app::kPanelHighlight);
  // Out of the panel onto a control that does not reset the highlight itself.
  QCursor::setPos(panel->mapToGlobal(QPoint(panel->width() + 40, panel->height() / 2)));
  QApplication::sendEvent(panel, &leave);
  EXPECT_EQ(w.form.Label3.BackColor, app::kPanelColor);
  EXPECT_EQ(help.ForeColor, app::kButtonText);
  EXPECT_FALSE(help.FontBold);

  // A dialog comes up while the mouse is on a command.
  send(helpView, QEvent::MouseMove, helpView->rect().center());
  ASSERT_EQ(w.form.Label3.BackColor, app::kPanelHighlight);
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&w.binding.window(), &deactivate);
  EXPECT_EQ(w.form.Label3.BackColor, app::kPanelColor);
  EXPECT_EQ(help.ForeColor, app::kButtonText);
}

// Tab walks the controls the user sees: the enabled commands of the shown tab in their panel's order,
// never the restore panel while it lies below the window's edge.
TEST(Form1Binding, TabReachesTheShownCommandsInOrderAndNothingBelowTheWindowsEdge) {
  Form1Window w;
  app::Form1& f = w.form;
  f.SSTab1.Tab = app::kTabVersionChecker;
  QCoreApplication::processEvents();
  auto walk = [&] {
    std::vector<QWidget*> seen;
    w.widget(f.Label10[app::Label10Index::kCheckSystemFiles])->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 80; ++i) {
      QWidget* focused = QApplication::focusWidget();
      if (focused == nullptr) break;
      if (!seen.empty() && focused == seen.front()) break;
      seen.push_back(focused);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    return seen;
  };
  auto reached = [](const std::vector<QWidget*>& seen, QWidget* widget) {
    return std::find(seen.begin(), seen.end(), widget) != seen.end();
  };

  std::vector<QWidget*> seen = walk();
  EXPECT_FALSE(reached(seen, w.widget(f.Check4)));
  EXPECT_FALSE(reached(seen, w.widget(f.Command2[app::Command2Index::kRestoreUsingWindowsFile])));
  EXPECT_FALSE(reached(seen, w.widget(f.Command2[app::Command2Index::kCancel])));
  EXPECT_TRUE(reached(seen, w.widget(f.Check2)));
  // The enabled commands, top to bottom; the disabled ones are skipped.
  std::vector<QWidget*> commands;
  for (QWidget* widget : seen)
    if (dynamic_cast<LabelView*>(widget) != nullptr) commands.push_back(widget);
  EXPECT_EQ(commands, (std::vector<QWidget*>{w.widget(f.Label10[app::Label10Index::kCheckSystemFiles]),
                                             w.widget(f.Label10[app::Label10Index::kHelp]),
                                             w.widget(f.Label10[app::Label10Index::kExit])}));

  // The tall window shows the restore panel, and Tab reaches it.
  f.Height = app::kTallHeight;
  seen = walk();
  EXPECT_TRUE(reached(seen, w.widget(f.Check4)));
  EXPECT_TRUE(reached(seen, w.widget(f.Command2[app::Command2Index::kRestoreUsingWindowsFile])));
  EXPECT_TRUE(reached(seen, w.widget(f.Command2[app::Command2Index::kCancel])));
  f.Height = app::kNormalHeight;
  seen = walk();
  EXPECT_FALSE(reached(seen, w.widget(f.Check4)));
}

// The changed-files list draws its rows' TABs at the list's tab stops: every column of every row
// begins under its header, nothing is cut short, and the status column is reached by scrolling.
TEST(Form1Binding, ChangedFilesRowsStandInColumnsUnderTheirHeaders) {
  Form1Window w;
  app::Form1& f = w.form;
  f.SSTab1.Tab = app::kTabVersionChecker;
  f.Label1[app::Label1Index::kColumn1].Caption = "File";
  f.Label1[app::Label1Index::kColumn2].Caption = "Current Version";
  f.Label1[app::Label1Index::kColumn3].Caption = "Current Date";
  f.Label1[app::Label1Index::kColumn4].Caption = "Original Version";
  f.Label1[app::Label1Index::kColumn5].Caption = "Original Date";
  struct File {
    const char* name;
    const char* current;
    const char* original;
  };
  // Names of 7 to 12 characters, versions long and short, and a missing one. (A field wider than its
  // two stops, or an unpadded name narrower than one, leaves its column, as in the system's own list
  // boxes: the rows' padding counts characters.)
  for (const File& file :
       {File{"kernel32.dll", "5.0.2195.6717", "5.0.2195.1600"},
        File{"user32.dll", "5.0.2195.1", "5.0.2195.6700"}, File{"msi.dll", "2.0.2600.2", "1.11.2405.0"},
        File{"shell32.dll", database::kUnknown, "5.0.3700.6705"},
        File{"comctl32.dll", "5.80.2014.1", "5.81.2195.1"}}) {
    const database::OriginalVerdict verdict = database::JudgeAgainstOriginal(
        {file.name, file.current, "12/07/1999", file.original, "08/15/2002"}, false);
    ASSERT_TRUE(verdict.row.has_value()) << file.name;
    f.List5[app::List5Index::kChangedFiles].AddItem(*verdict.row);
  }
  // Added files: an 8-character name of narrow letters, a short one.
  f.List5[app::List5Index::kChangedFiles].AddItem(
      *database::OriginalAddedRow("link.exe", database::kUnknown, "12/13/2026"));
  f.List5[app::List5Index::kChangedFiles].AddItem(
      *database::OriginalAddedRow("sfc.dll", "5.0.2195.1", "12/07/1999"));
  auto* list = w.widget<QListWidget>(f.List5[app::List5Index::kChangedFiles]);
  QCoreApplication::processEvents();
  auto* rows = dynamic_cast<TabbedRowDelegate*>(list->itemDelegate());
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->tabStop(), w.binding.px(720));  // eight average characters of 8-point text

  const QFontMetricsF metrics(list->font());
  const int textLeft = list->x() + w.binding.px(ui::ListBox::kTextInset);
  const int headers[] = {app::Label1Index::kColumn1, app::Label1Index::kColumn2, app::Label1Index::kColumn3,
                         app::Label1Index::kColumn4, app::Label1Index::kColumn5};
  int widest = 0;
  for (const std::string& row : f.List5[app::List5Index::kChangedFiles].Items()) {
    SCOPED_TRACE(row);
    const QString shown = displayText(row);
    const std::vector<qreal> starts = tabbedPieceStarts(metrics, shown, rows->tabStop());
    ASSERT_GE(starts.size(), 4U);
    for (std::size_t column = 0; column < std::min<std::size_t>(starts.size(), 5); ++column) {
      SCOPED_TRACE(column);
      EXPECT_NEAR(textLeft + starts[column], w.widget(f.Label1[headers[column]])->x(), 1.0);
    }
    widest = std::max(widest, static_cast<int>(std::ceil(tabbedRowWidth(metrics, shown, rows->tabStop()))));
  }
  // The header labels stand apart.
  for (int column = 0; column + 1 < 5; ++column) {
    QLabel* header = w.widget<QLabel>(f.Label1[headers[column]]);
    EXPECT_LT(header->fontMetrics().horizontalAdvance(header->text()),
              w.widget(f.Label1[headers[column + 1]])->x() - header->x());
  }
  // Rows are drawn whole: as wide as the widest row, the list scrolling sideways to its end.
  EXPECT_GE(rows->rowWidth(), widest);
  EXPECT_GT(widest, list->viewport()->width());
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  f.List5[app::List5Index::kChangedFiles].Clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() == 0; }, 5000));
}

// The explanatory texts of the tabs are one kind of text and read alike: the same font on every tab.
TEST(Form1Binding, ExplanatoryTextsShareOneFont) {
  Form1Window w;
  app::Form1& f = w.form;
  for (ui::Label* text : {&f.Label22, &f.Label14, &f.Label21, &f.Label33, &f.Label34, &f.Label30})
    text->Caption = "A text of several lines that the label wraps at its width, as the tabs' texts are.";
  const QFont font = w.widget(f.Label22)->font();
  for (ui::Label* text : {&f.Label14, &f.Label21, &f.Label33, &f.Label34, &f.Label30}) {
    const QFont other = w.widget(*text)->font();
    EXPECT_EQ(other.family(), font.family()) << text->id();
    EXPECT_EQ(other.pointSizeF(), font.pointSizeF()) << text->id();
    EXPECT_EQ(other.stretch(), font.stretch()) << text->id();
    EXPECT_EQ(other.bold(), font.bold()) << text->id();
  }
}

// The restore panel lies on the window itself: its check box shows the window's colour around its
// caption, with the focus or without, like the check boxes on the tabs.
TEST(Form1Binding, RestorePanelCheckBoxHasTheWindowsColour) {
  Form1Window w;
  app::Form1& f = w.form;
  f.Height = app::kTallHeight;
  QCoreApplication::processEvents();
  auto* check = w.widget<QCheckBox>(f.Check4);
  const QImage window = w.binding.window().grab().toImage();
  const QColor around = window.pixelColor(check->geometry().right() + 2, check->geometry().center().y());
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "with the focus" : "without the focus");
    if (focused) check->setFocus(Qt::TabFocusReason);
    const QImage shown = w.shown(f.Check4);
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() / 2), around);
  }
}

}  // namespace
}  // namespace corvalis::qt
