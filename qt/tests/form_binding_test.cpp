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
#include <QTimer>
#include <iostream>

#include "app/form1.h"
#include "qt/widgets/tab_rows.h"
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
      button.Caption = i == 0 ? "Exit" : "Scan files";
      button.ForeColor = kDarkRed;
      button.BackColor = ui::kBlack;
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
    auto* w = qobject_cast<W*>(binding_.widgetOf(c));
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

}  // namespace
}  // namespace corvalis::qt
