#include "qt/form_binding.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>

#include "qt/ansi_text.h"
#include "qt/widgets/binder.h"
#include "qt/widgets/control_events.h"
#include "qt/widgets/label_view.h"
#include "qt/widgets/list_binders.h"
#include "qt/widgets/pictures.h"
#include "qt/widgets/tab_rows.h"

namespace corvalis::qt {

int twipsToPixels(int twips, double logicalDpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * logicalDpi / 1440.0));
}

double screenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

namespace {

// DejaVu Sans, the sans serif every Debian system has, is wider than the fonts the window's layout was
// measured with; slightly condensed, captions keep to the widths the layout gives them.
constexpr int kFontStretch = 88;
constexpr int kNarrowestStretch = 60;
// One row of tab captions in 8-point text.
constexpr int kTabRowTwips = 330;
// A form's Width and Height are its outer size, as Windows measures a window: the border and the
// caption bar take 8 x 33 pixels at 96 dpi.
constexpr double kFrameWidthPx = 8;
constexpr double kFrameHeightPx = 33;

// The focus policy a widget's kind gives it, kept while the binding takes the focus away outside the
// shown area.
constexpr const char* kOwnFocusPolicy = "corvalisOwnFocusPolicy";

class LabelBinder : public Binder {
 public:
  LabelBinder(ui::Label& label, LabelView* widget, double dpi)
      : Binder(label, widget, kLabelColors, dpi), label_(label), view_(widget) {
    view_->pressed = [this] {
      if (label_.Click) label_.Click();
    };
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "Caption") {
      view_->setCaption(displayText(label_.Caption.get()));
      refit();
    } else if (property == "BackStyle") {
      // A transparent label shows what lies behind it: a label-button its panel.
      view_->setAutoFillBackground(label_.BackStyle != 0);
      view_->update();
    } else if (property == "TabStop") {
      view_->setPressable(label_.TabStop);
    } else if (property == "Alignment") {
      const int a = label_.Alignment;
      view_->setAlignment(Qt::AlignTop | (a == 1   ? Qt::AlignRight
                                          : a == 2 ? Qt::AlignHCenter
                                                   : Qt::AlignLeft));
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override {
    applyOwn("Caption");
    applyOwn("Alignment");
    applyOwn("BackStyle");
    applyOwn("TabStop");
  }
  // A label one line high shows its caption on that line, narrowed where it would not fit (a
  // label-button turns bold under the mouse); a taller label wraps its text.
  void refit() override {
    QFont font = view_->font();
    const int base = view_->parentWidget() ? view_->parentWidget()->font().stretch() : kFontStretch;
    font.setStretch(base);
    const QFontMetrics metrics(font);
    const QString text = view_->text();
    const bool oneLine = view_->height() < 2 * metrics.lineSpacing() && !text.contains(QChar('\n'));
    view_->setWordWrap(!oneLine);
    if (oneLine) {
      const int needed = metrics.horizontalAdvance(text) + 2 * view_->margin() + 2;
      if (needed > view_->width() && needed > 0)
        font.setStretch(std::max(kNarrowestStretch, base * view_->width() / needed));
    }
    view_->setFont(font);
  }

 private:
  ui::Label& label_;
  LabelView* view_;
};

class ButtonBinder : public Binder {
 public:
  ButtonBinder(ui::CommandButton& button, QPushButton* widget, double dpi)
      : Binder(button, widget, kButtonColors, dpi), button_(button), view_(widget) {
    QObject::connect(view_, &QPushButton::clicked, this, [this] {
      if (button_.Click) button_.Click();
    });
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property != "Caption") return false;
    view_->setText(displayText(button_.Caption.get()));
    return true;
  }
  void applyAllOwn() override { applyOwn("Caption"); }

 private:
  ui::CommandButton& button_;
  QPushButton* view_;
};

class CheckBinder : public Binder {
 public:
  CheckBinder(ui::CheckBox& check, QCheckBox* widget, double dpi)
      : Binder(check, widget, kLabelColors, dpi), check_(check), view_(widget) {
    // A check box fills its area with the role its BackColor is shown in, not the button colour its
    // kind would take: on the window it has the window's colour.
    view_->setBackgroundRole(kLabelColors.back);
    view_->setAutoFillBackground(true);
    // A user's click checks or clears the box; only the program greys it.
    QObject::connect(view_, &QCheckBox::clicked, this, [this](bool checked) {
      check_.Value = checked ? 1 : 0;
      if (check_.Click) check_.Click();
    });
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "Caption") {
      view_->setText(displayText(check_.Caption.get()));
    } else if (property == "Value") {
      const int value = check_.Value;
      view_->setTristate(value == 2);
      view_->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (property == "TabStop") {
      const Qt::FocusPolicy policy = check_.TabStop ? Qt::StrongFocus : Qt::NoFocus;
      // The policy the shown area lets the box have from now on.
      view_->setProperty(kOwnFocusPolicy, static_cast<int>(policy));
      view_->setFocusPolicy(policy);
      if (policy == Qt::NoFocus && view_->hasFocus()) view_->clearFocus();
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override {
    applyOwn("Caption");
    applyOwn("Value");
    applyOwn("TabStop");
  }

 private:
  ui::CheckBox& check_;
  QCheckBox* view_;
};

// The two kinds of text box differ only in their widget: one line in a QLineEdit, several in a
// QPlainTextEdit that scrolls up and down. Each kind says how its widget shows, reads and reports text.
struct OneLine {
  using View = QLineEdit;
  static void prepare(QLineEdit*) {}
  // Typing alone reports (the program's own setText does not), and each report is a change.
  static constexpr auto kTyped = &QLineEdit::textEdited;
  static constexpr bool kReportsOwnChanges = false;
  static QString read(const QLineEdit* view) { return view->text(); }
  static QString shown(const std::string& text) { return fromAnsi(text); }
  static void show(QLineEdit* view, const QString& text) { view->setText(text); }
  // A read-only line edit keeps its text selectable as it is.
  static void lock(QLineEdit* view, bool locked) { view->setReadOnly(locked); }
  static void frame(QLineEdit* view, bool framed) { view->setFrame(framed); }
};

struct SeveralLines {
  using View = QPlainTextEdit;
  static void prepare(QPlainTextEdit* view) { view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); }
  // Reports the program's own changes too: a text the box already holds is no change.
  static constexpr auto kTyped = &QPlainTextEdit::textChanged;
  static constexpr bool kReportsOwnChanges = true;
  static QString read(const QPlainTextEdit* view) { return view->toPlainText(); }
  static QString shown(const std::string& text) { return displayText(text); }
  static void show(QPlainTextEdit* view, const QString& text) { view->setPlainText(text); }
  // Read only, the text can still be selected with the mouse or the keyboard and copied.
  static void lock(QPlainTextEdit* view, bool locked) {
    view->setReadOnly(locked);
    if (locked) view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  static void frame(QPlainTextEdit* view, bool framed) {
    view->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
  }
};

template <class Kind>
class TextBinder : public Binder {
 public:
  using View = typename Kind::View;
  TextBinder(ui::TextBox& text, View* widget, double dpi)
      : Binder(text, widget, kFieldColors, dpi), text_(text), view_(widget) {
    Kind::prepare(view_);
    QObject::connect(view_, Kind::kTyped, this, [this] {
      const std::string typed = toAnsi(Kind::read(view_));
      if (Kind::kReportsOwnChanges && typed == text_.Text.get()) return;
      text_.Text = typed;
      if (text_.Change) text_.Change();
    });
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "Text") {
      const QString shown = Kind::shown(text_.Text.get());
      if (Kind::read(view_) != shown) Kind::show(view_, shown);
    } else if (property == "Locked") {
      Kind::lock(view_, text_.Locked);
    } else if (property == "BorderStyle") {
      Kind::frame(view_, text_.BorderStyle != 0);
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override {
    applyOwn("Text");
    applyOwn("Locked");
    applyOwn("BorderStyle");
  }

 private:
  ui::TextBox& text_;
  View* view_;
};

class FrameBinder : public Binder {
 public:
  FrameBinder(ui::Frame& frame, QGroupBox* widget, double dpi)
      : Binder(frame, widget, kLabelColors, dpi), frame_(frame), view_(widget) {
    view_->setAutoFillBackground(true);
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property != "Caption") return false;
    view_->setTitle(displayText(frame_.Caption.get()));
    return true;
  }
  void applyAllOwn() override { applyOwn("Caption"); }

 private:
  ui::Frame& frame_;
  QGroupBox* view_;
};

class ImageBinder : public Binder {
 public:
  ImageBinder(ui::Image& image, QLabel* widget, double dpi)
      : Binder(image, widget, kLabelColors, dpi), view_(widget) {
    view_->setAlignment(Qt::AlignCenter);
  }

 protected:
  bool applyOwn(std::string_view) override { return false; }
  void applyAllOwn() override {}
  void applyGeometry() override {
    Binder::applyGeometry();
    view_->setPixmap(busyPicture(control_.index(), view_->size()));
  }

 private:
  QLabel* view_;
};

// The icon at the top left corner of its box, in its own size (a 32 x 32 box shows it whole).
class PictureBinder : public Binder {
 public:
  PictureBinder(ui::PictureBox& picture, QLabel* widget, double dpi)
      : Binder(picture, widget, kLabelColors, dpi), picture_(picture), view_(widget) {
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property != "Icon") return false;
    draw();
    return true;
  }
  void applyAllOwn() override { draw(); }
  void applyGeometry() override {
    Binder::applyGeometry();
    draw();
  }

 private:
  void draw() {
    const std::string& data = picture_.Icon.get();
    QPixmap icon;
    if (data.empty() || !icon.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                                           static_cast<uint>(data.size()), "ICO"))
      icon = genericIcon(view_->size());
    view_->setPixmap(icon);
  }

  ui::PictureBox& picture_;
  QLabel* view_;
};

class ProgressBinder : public Binder {
 public:
  ProgressBinder(ui::ProgressBar& bar, QProgressBar* widget, double dpi)
      : Binder(bar, widget, kLabelColors, dpi), bar_(bar), view_(widget) {
    view_->setTextVisible(false);
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "Min" || property == "Max") {
      view_->setRange(bar_.Min, std::max(bar_.Min.get(), bar_.Max.get()));
      view_->setValue(bar_.Value);
    } else if (property == "Value") {
      view_->setValue(bar_.Value);
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override { applyOwn("Min"); }

 private:
  ui::ProgressBar& bar_;
  QProgressBar* view_;
};

// The clip is read whole through the machine's files, so a clip is found wherever the machine keeps
// its drives, and the movie plays from memory.
class AnimationBinder : public Binder {
 public:
  AnimationBinder(ui::Animation& animation, QLabel* widget, const platform::FileSystem& files, double dpi)
      : Binder(animation, widget, kLabelColors, dpi), animation_(animation), view_(widget), files_(files) {
    view_->setAlignment(Qt::AlignCenter);
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "FileName") {
      open();
    } else if (property == "Playing") {
      play();
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override { open(); }

 private:
  void open() {
    view_->setMovie(nullptr);
    view_->clear();
    movie_.reset();
    buffer_.reset();
    std::string data;
    if (animation_.FileName.get().empty() || files_.readFile(animation_.FileName.get(), data) != 0) return;
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(data.data(), static_cast<qsizetype>(data.size()));
    buffer_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(buffer_.get());
    if (!movie_->isValid()) {
      movie_.reset();
      buffer_.reset();
      return;
    }
    view_->setMovie(movie_.get());
    movie_->jumpToFrame(0);
    play();
  }
  void play() {
    if (!movie_) return;
    if (animation_.Playing) {
      movie_->start();
    } else {
      movie_->setPaused(true);
    }
  }

  ui::Animation& animation_;
  QLabel* view_;
  const platform::FileSystem& files_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QMovie> movie_;
};

class TabBinder : public Binder {
 public:
  TabBinder(ui::TabControl& tabs, TabRows* widget, double dpi)
      : Binder(tabs, widget, kButtonColors, dpi), tabs_(tabs), view_(widget) {
    view_->tabClicked = [this](int tab) {
      const int previous = tabs_.Tab;
      tabs_.Tab = tab;
      if (tabs_.TabClick) tabs_.TabClick(previous);
    };
  }

 protected:
  bool applyOwn(std::string_view property) override {
    if (property == "Tab") {
      view_->setCurrent(tabs_.Tab);
    } else if (property == "TabCaption" || property == "TabEnabled" || property == "TabVisible") {
      for (int i = 0; i < tabs_.Tabs(); ++i) {
        view_->setCaption(i, displayText(tabs_.TabCaption(i)));
        view_->setTabEnabled(i, tabs_.TabEnabled(i));
        view_->setTabVisible(i, tabs_.TabVisible(i));
      }
    } else {
      return false;
    }
    return true;
  }
  void applyAllOwn() override {
    applyOwn("TabCaption");
    applyOwn("Tab");
  }
  void applyGeometry() override {
    Binder::applyGeometry();
    view_->arrange();
  }

 private:
  ui::TabControl& tabs_;
  TabRows* view_;
};

class FormBinder : public Binder {
 public:
  FormBinder(ui::Form& form, FormWindow* window, double dpi)
      : Binder(form, window, kLabelColors, dpi), form_(form), window_(window), dpi_(dpi) {}

 protected:
  bool applyOwn(std::string_view property) override {
    if (property != "Caption") return false;
    window_->setWindowTitle(displayText(form_.Caption.get()));
    return true;
  }
  void applyAllOwn() override { applyOwn("Caption"); }
  // The user cannot resize the window; the program's handlers do (the restore panel makes it taller).
  void applyGeometry() override {
    const double scale = dpi_ / 96.0;
    window_->setFixedSize(px(form_.Width) - static_cast<int>(std::lround(kFrameWidthPx * scale)),
                          px(form_.Height) - static_cast<int>(std::lround(kFrameHeightPx * scale)));
    // A handler that sets only Top (the start-up's fit to a 640 x 480 screen) moves the window only up
    // or down: the centred left edge stays.
    if (started_ && (form_.Left != left_ || form_.Top != top_)) {
      const QPoint at = window_->pos();
      window_->move(form_.Left != left_ ? px(form_.Left) : at.x(),
                    form_.Top != top_ ? px(form_.Top) : at.y());
    }
    left_ = form_.Left;
    top_ = form_.Top;
    started_ = true;
  }

 private:
  ui::Form& form_;
  FormWindow* window_;
  double dpi_;
  // The window starts centred; a handler that moves the form moves the window from then on.
  bool started_ = false;
  int left_ = 0;
  int top_ = 0;
};

// Timer: Enabled with an Interval above 0 runs it; each timeout is a Tick.
void bindTimer(ui::Timer& timer, QTimer* qtimer) {
  auto apply = [&timer, qtimer] {
    if (timer.Enabled && timer.Interval > 0) {
      if (!qtimer->isActive() || qtimer->interval() != timer.Interval) qtimer->start(timer.Interval);
    } else {
      qtimer->stop();
    }
  };
  apply();
  QObject::connect(qtimer, &QTimer::timeout, qtimer, [&timer] {
    if (timer.Tick) timer.Tick();
  });
  timer.listen([guard = QPointer<QTimer>(qtimer), apply](ui::Control&, std::string_view property) {
    if (guard && (property == "Enabled" || property == "Interval")) apply();
  });
}

// Mouse moves over the bare area of a widget (no control under the mouse) are moves over `target`:
// the tab control's pages and captions, or the form itself.
class BareAreaMoves : public QObject {
 public:
  BareAreaMoves(ui::Control& target, QWidget* area, bool wholeArea)
      : QObject(area), target_(target), area_(area), wholeArea_(wholeArea) {
    area->setMouseTracking(true);
    area->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == area_ && event->type() == QEvent::MouseMove && target_.MouseMove) {
      const auto& move = static_cast<const QMouseEvent&>(*event);
      if (wholeArea_ || area_->childAt(move.position().toPoint()) == nullptr) target_.MouseMove();
    }
    return false;
  }

 private:
  ui::Control& target_;
  QWidget* area_;
  bool wholeArea_;
};

// The window's own events for its form: the mouse leaving the window, and the window giving way to a
// dialog or another window.
class WindowEvents : public QObject {
 public:
  WindowEvents(ui::Form& form, QWidget* window) : QObject(window), form_(form), window_(window) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::Leave && form_.MouseExit &&
        !window_->rect().contains(window_->mapFromGlobal(QCursor::pos())))
      form_.MouseExit();
    if (event->type() == QEvent::WindowDeactivate && form_.Deactivate) form_.Deactivate();
    return false;
  }

 private:
  ui::Form& form_;
  QWidget* window_;
};

template <class W>
W* track(W* widget, ui::Control& control, ControlEvents::ClickFrom click) {
  widget->setMouseTracking(true);
  widget->installEventFilter(new ControlEvents(control, click, widget));
  return widget;
}

}  // namespace

FormBinding::FormBinding(ui::Form& form, const platform::FileSystem& files, double logicalDpi)
    : form_(form), files_(files), dpi_(logicalDpi), window_(std::make_unique<FormWindow>()) {
  QFont font = window_->font();
  font.setStretch(kFontStretch);
  window_->setFont(font);
  (new FormBinder(form, window_.get(), dpi_))->start();
  new BareAreaMoves(form, window_.get(), false);
  new WindowEvents(form, window_.get());
  // The tab control first: its pages are the parents of the controls on them.
  for (ui::Control* control : form.Controls())
    if (dynamic_cast<ui::TabControl*>(control) != nullptr) bind(*control);
  for (ui::Control* control : form.Controls())
    if (dynamic_cast<ui::TabControl*>(control) == nullptr) bind(*control);
  stackByArea();
  focusOnlyInShownArea();
  // The binders listen first, so the widgets have their new places when this runs.
  // The form may outlive its binding (a window made again for the same form): a change after the
  // window has gone reaches nobody.
  auto placed = [this, guard = QPointer<FormWindow>(window_.get())](ui::Control&, std::string_view property) {
    if (guard && (property == "Left" || property == "Top" || property == "Width" || property == "Height"))
      focusOnlyInShownArea();
  };
  form.listen(placed);
  for (ui::Control* control : form.Controls()) control->listen(placed);

  // The focus: the model's ActiveControl is given the focus, and the user's moves of it are told to the
  // model. A window that is not the active one keeps the widget as its focus for when it becomes so.
  form.listen([this, guard = QPointer<FormWindow>(window_.get())](ui::Control&, std::string_view property) {
    if (guard && property == "ActiveControl") focusActiveControl();
  });
  focusActiveControl();
  focusMoves_ =
      QObject::connect(qApp, &QApplication::focusChanged, window_.get(), [this](QWidget*, QWidget* now) {
        if (ui::Control* control = controlOf(now)) control->SetFocus();
      });
}

void FormBinding::focusActiveControl() {
  ui::Control* active = form_.ActiveControl();
  if (active == nullptr) return;
  QWidget* widget = widgetOf(*active);
  if (widget == nullptr || widget == QApplication::focusWidget()) return;
  widget->setFocus(Qt::OtherFocusReason);
}

ui::Control* FormBinding::controlOf(const QWidget* widget) const {
  // The widget itself or the control's widget it is part of (the view of a list, a tab's caption).
  for (const QWidget* w = widget; w != nullptr && w != window_.get(); w = w->parentWidget())
    for (const Bound& b : bound_)
      if (b.object == w) return b.control;
  return nullptr;
}

// The window's widgets go after the list of them: no move of the focus may be looked up meanwhile.
FormBinding::~FormBinding() { QObject::disconnect(focusMoves_); }

QWidget* FormBinding::widgetOf(const ui::Control& control) const {
  for (const Bound& b : bound_)
    if (b.control == &control) return qobject_cast<QWidget*>(b.object);
  return nullptr;
}

QTimer* FormBinding::timerOf(const ui::Timer& timer) const {
  for (const Bound& b : bound_)
    if (b.control == &timer) return qobject_cast<QTimer*>(b.object);
  return nullptr;
}

TabRows* FormBinding::tabsOf(const ui::TabControl& tabs) const {
  return dynamic_cast<TabRows*>(widgetOf(tabs));
}

void FormBinding::popupMenu(ui::MenuItem& item) {
  QMenu menu(window_.get());
  QAction* action = menu.addAction(displayText(item.Caption.get()));
  action->setEnabled(item.Enabled);
  action->setCheckable(item.Checked);
  action->setChecked(item.Checked);
  if (menu.exec(QCursor::pos()) == action && item.Click) item.Click();
}

QWidget* FormBinding::parentFor(const ui::Control& control) const {
  if (control.tab >= 0) {
    for (const Bound& b : bound_) {
      auto* tabs = dynamic_cast<TabRows*>(b.object);
      if (tabs != nullptr && control.tab < tabs->count()) return tabs->page(control.tab);
    }
  }
  return window_.get();
}

void FormBinding::bind(ui::Control& control) {
  using Click = ControlEvents::ClickFrom;
  QWidget* parent = parentFor(control);
  Binder* binder = nullptr;
  QObject* object = nullptr;
  if (auto* tabs = dynamic_cast<ui::TabControl*>(&control)) {
    auto* widget = new TabRows(tabs->Tabs(), tabs->TabsPerRow(), px(kTabRowTwips), parent);
    for (int i = 0; i < widget->count(); ++i) {
      new BareAreaMoves(*tabs, widget->page(i), false);
      new BareAreaMoves(*tabs, widget->tabButton(i), true);
    }
    binder = new TabBinder(*tabs, widget, dpi_);
  } else if (auto* drives = dynamic_cast<ui::DriveListBox*>(&control)) {
    binder = new DriveBinder(*drives, track(new QComboBox(parent), control, Click::Signal), dpi_);
  } else if (auto* list = dynamic_cast<ui::ListBox*>(&control)) {
    auto* widget = new QListWidget(parent);
    track(widget->viewport(), control, Click::Signal);
    widget->installEventFilter(new ControlEvents(control, Click::Signal, widget, ControlEvents::Watch::Keys));
    binder = new ListBinder(*list, widget, dpi_);
  } else if (auto* label = dynamic_cast<ui::Label*>(&control)) {
    binder = new LabelBinder(*label, track(new LabelView(parent), control, Click::Release), dpi_);
  } else if (auto* button = dynamic_cast<ui::CommandButton*>(&control)) {
    binder = new ButtonBinder(*button, track(new QPushButton(parent), control, Click::Signal), dpi_);
  } else if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) {
    binder = new CheckBinder(*check, track(new QCheckBox(parent), control, Click::Signal), dpi_);
  } else if (auto* text = dynamic_cast<ui::TextBox*>(&control)) {
    if (text->MultiLine())
      binder = new TextBinder<SeveralLines>(*text, track(new QPlainTextEdit(parent), control, Click::Release),
                                            dpi_);
    else
      binder = new TextBinder<OneLine>(*text, track(new QLineEdit(parent), control, Click::Release), dpi_);
  } else if (auto* frame = dynamic_cast<ui::Frame*>(&control)) {
    binder = new FrameBinder(*frame, track(new QGroupBox(parent), control, Click::Release), dpi_);
  } else if (auto* image = dynamic_cast<ui::Image*>(&control)) {
    binder = new ImageBinder(*image, track(new QLabel(parent), control, Click::Release), dpi_);
  } else if (auto* picture = dynamic_cast<ui::PictureBox*>(&control)) {
    binder = new PictureBinder(*picture, track(new QLabel(parent), control, Click::Release), dpi_);
  } else if (auto* bar = dynamic_cast<ui::ProgressBar*>(&control)) {
    binder = new ProgressBinder(*bar, track(new QProgressBar(parent), control, Click::Release), dpi_);
  } else if (auto* animation = dynamic_cast<ui::Animation*>(&control)) {
    binder =
        new AnimationBinder(*animation, track(new QLabel(parent), control, Click::Release), files_, dpi_);
  } else if (auto* timer = dynamic_cast<ui::Timer*>(&control)) {
    auto* qtimer = new QTimer(window_.get());
    bindTimer(*timer, qtimer);
    object = qtimer;
  }
  // Menu items have no widget of their own: PopupMenu shows them.
  if (binder != nullptr) {
    binder->start();
    object = binder->parent();
  }
  if (object != nullptr) bound_.push_back({&control, object});
}

void FormBinding::focusOnlyInShownArea() {
  const QRect shown = window_->rect();
  for (const Bound& b : bound_) {
    auto* widget = qobject_cast<QWidget*>(b.object);
    if (widget == nullptr) continue;
    QVariant own = widget->property(kOwnFocusPolicy);
    if (!own.isValid()) {
      own = static_cast<int>(widget->focusPolicy());
      widget->setProperty(kOwnFocusPolicy, own);
    }
    // The part of the control that its page and the window leave in sight; it is shown when its
    // centre is.
    QRect seen = widget->rect();
    QPoint centre = seen.center();
    for (QWidget* w = widget; w != window_.get() && w->parentWidget() != nullptr; w = w->parentWidget()) {
      seen = seen.translated(w->pos()) & w->parentWidget()->rect();
      centre += w->pos();
    }
    const bool inside = seen.contains(centre) && shown.contains(centre);
    widget->setFocusPolicy(inside ? static_cast<Qt::FocusPolicy>(own.toInt()) : Qt::NoFocus);
    if (!inside && widget->hasFocus()) widget->clearFocus();
  }
}

void FormBinding::stackByArea() {
  // A control drawn over a larger one lies in front of it: a label-button before its panel, a label
  // before the frame around it. Equal areas keep the order in which the form made them.
  std::vector<QWidget*> widgets;
  for (const Bound& b : bound_)
    if (auto* widget = qobject_cast<QWidget*>(b.object)) widgets.push_back(widget);
  std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
    return a->width() * a->height() > b->width() * b->height();
  });
  for (QWidget* widget : widgets) widget->raise();
}

}  // namespace corvalis::qt
