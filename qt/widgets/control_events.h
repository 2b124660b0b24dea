#pragma once
// The user's mouse and keys on a widget, handed to the event slots of the control it shows: Click,
// DblClick, MouseMove, MouseExit, MouseDown, MouseUp and KeyDown with Windows' button, shift and key
// codes.
#include <QObject>

#include "ui/control.h"

class QKeyEvent;
class QMouseEvent;

namespace corvalis::qt {

// Windows' virtual-key code of a key (68 for D, 46 for Delete); 0 for a key without one.
int virtualKeyOf(const QKeyEvent& event);
// 1 Shift, 2 Ctrl, 4 Alt, added.
int shiftStateOf(Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle.
int mouseButtonOf(Qt::MouseButton button);

class ControlEvents : public QObject {
 public:
  // Widgets whose own signal says when they were clicked (buttons, check boxes, lists) pass
  // ClickFrom::Signal; passive widgets (labels, pictures, frames) are clicked by a press and a release
  // over them.
  enum class ClickFrom { Release, Signal };

  // A list's rows take the mouse and the list itself the keys: each is watched for its own events only,
  // so that an event passed on from one to the other is not reported twice.
  enum class Watch { MouseAndKeys, Keys };

  ControlEvents(ui::Control& control, ClickFrom click, QObject* parent, Watch watch = Watch::MouseAndKeys);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release(const QMouseEvent& event, QObject* watched);

  ui::Control& control_;
  ClickFrom click_;
  Watch watch_;
  bool pressed_ = false;
  // Windows sends no Click for the release that ends a double click.
  bool afterDoubleClick_ = false;
};

}  // namespace corvalis::qt
