#pragma once
// The Qt window of a form of the window model: one widget per control, placed in pixels from the
// control's twips on the page of its tab (or on the window itself), kept up to date from the model's
// change listeners (only the property that changed), and the user's actions handed to the control's
// event slots. The model stays the one place of the program's state: a widget shows it and forwards
// clicks, selections, scrolls and typing into it.
//
//   Label           LabelView, a QLabel (a label-button: transparent, on its dark panel, and pressable
//                   from the keyboard)
//   CommandButton   QPushButton          CheckBox     QCheckBox
//   TextBox         QLineEdit (QPlainTextEdit for a box of several lines)      Frame  QGroupBox
//   ListBox, DirListBox, FileListBox     QListWidget  (ListIndex <-> selection, TopIndex <-> scroll)
//   DriveListBox    QComboBox            ProgressBar  QProgressBar
//   Image           QLabel with a picture drawn at start
//   PictureBox      QLabel with the icon (or the generic document icon)
//   Animation       QLabel with a QMovie of the clip file, read through the machine's files
//   TabControl      TabRows (tabs in rows above the pages)
//   Timer           QTimer               MenuItem     an action of PopupMenu's menu
//
// The keyboard focus follows the form's ActiveControl (a handler's SetFocus), and the control the user
// moves it to (Tab, a click) becomes the ActiveControl. Tab goes from control to control in the order
// the form made them. Only what the user can see takes the focus: a control that lies outside the
// window's client area (the restore panel below the normal height) or is hidden is skipped by Tab.
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "qt/widgets/form_window.h"
#include "ui/controls.h"

class QTimer;

namespace corvalis::qt {

class TabRows;

// Twips (1440 an inch) as pixels at the screen's logical resolution: 15 twips a pixel at 96 dpi.
int twipsToPixels(int twips, double logicalDpi);
// The logical resolution of the primary screen (96 without a screen).
double screenDpi();

class FormBinding {
 public:
  // Builds the window. `files` must outlive the binding: animation clips are read from it.
  FormBinding(ui::Form& form, const platform::FileSystem& files, double logicalDpi = screenDpi());
  ~FormBinding();
  FormBinding(const FormBinding&) = delete;
  FormBinding& operator=(const FormBinding&) = delete;

  FormWindow& window() { return *window_; }
  // The widget that shows a control; nullptr for controls without one (timers, menu items).
  QWidget* widgetOf(const ui::Control& control) const;
  QTimer* timerOf(const ui::Timer& timer) const;
  // The tab control's widget of a TabControl.
  TabRows* tabsOf(const ui::TabControl& tabs) const;
  // Shows a menu of the item at the mouse pointer; choosing it runs the item's Click.
  void popupMenu(ui::MenuItem& item);

  int px(int twips) const { return twipsToPixels(twips, dpi_); }

 private:
  struct Bound {
    ui::Control* control;
    QObject* object;  // the widget, or the QTimer of a Timer
  };
  void bind(ui::Control& control);
  QWidget* parentFor(const ui::Control& control) const;
  void stackByArea();
  // Lets each control take the focus as its kind does while it lies in the shown area, and not at all
  // outside it; run after every change of a place or size.
  void focusOnlyInShownArea();
  // Gives the widget of the form's ActiveControl the focus.
  void focusActiveControl();
  // The control a widget shows, or is part of; nullptr for a widget of no control of this form.
  ui::Control* controlOf(const QWidget* widget) const;

  ui::Form& form_;
  const platform::FileSystem& files_;
  double dpi_;
  std::unique_ptr<FormWindow> window_;
  std::vector<Bound> bound_;
  QMetaObject::Connection focusMoves_;
};

}  // namespace corvalis::qt
