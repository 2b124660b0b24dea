/*
 * Turns Qt input on a watched widget into calls on the control's event slots, each called only
 * when it is set. An instance is installed as an event filter. It never consumes an event, so the
 * widget still handles everything itself. Press, double-click and release keep two flags that
 * decide whether a release counts as a Click. Click is raised here only for ClickFrom::Release.
 * The free functions turn Qt keys, modifiers and buttons into Windows-style codes.
 */
#include "qt/widgets/control_events.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace corvalis::qt {

int virtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Qt's letter and digit key values equal the virtual-key codes, so they pass unchanged; Key_D is
  // 68.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  // Function keys run consecutively in both: F1 gives 0x70 and F5 gives 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab but reports the Tab key; the Shift shows in the shift state
    // instead.
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    default:
      return 0;
  }
}

int shiftStateOf(Qt::KeyboardModifiers modifiers) {
  // The flags add up: Shift with Alt gives 1 | 4 = 5.
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

int mouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

ControlEvents::ControlEvents(ui::Control& control, ClickFrom click, QObject* parent, Watch watch)
    : QObject(parent), control_(control), click_(click), watch_(watch) {}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
  // In Keys mode every event but a key press is left alone, so mouse events are reported only by
  // the rows' own filter.
  if (watch_ == Watch::Keys && event->type() != QEvent::KeyPress) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
      if (control_.MouseMove) control_.MouseMove();
      break;
    case QEvent::Leave:
      // Qt reports a leave also when the mouse moves onto a control lying on this one (a label-button
      // on its panel); the mouse has left only when it is outside the control's rectangle.
      if (auto* widget = qobject_cast<QWidget*>(watched);
          widget && control_.MouseExit && !widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
        control_.MouseExit();
      break;
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      // Only a left press can begin a click; any press clears the double-click mark.
      pressed_ = mouse.button() == Qt::LeftButton;
      afterDoubleClick_ = false;
      if (control_.MouseDown)
        control_.MouseDown(mouseButtonOf(mouse.button()), shiftStateOf(mouse.modifiers()));
      break;
    }
    case QEvent::MouseButtonRelease:
      release(static_cast<const QMouseEvent&>(*event), watched);
      break;
    case QEvent::MouseButtonDblClick:
      // Marks the double click so that the release ending it raises no Click.
      afterDoubleClick_ = true;
      if (control_.DblClick) control_.DblClick();
      break;
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      if (control_.KeyDown) control_.KeyDown(virtualKeyOf(key), shiftStateOf(key.modifiers()));
      break;
    }
    default:
      break;
  }
  return false;
}

void ControlEvents::release(const QMouseEvent& event, QObject* watched) {
  // A click needs a left press, then a left release with no double click in between. Both flags
  // reset on every release, so a second release cannot click again. MouseUp fires for every
  // release before the click checks.
  const bool click = pressed_ && !afterDoubleClick_ && event.button() == Qt::LeftButton;
  pressed_ = false;
  afterDoubleClick_ = false;
  if (control_.MouseUp) control_.MouseUp();
  if (!click || click_ != ClickFrom::Release || !control_.Click) return;
  // A press that slides off the control before the release is no click.
  if (auto* widget = qobject_cast<QWidget*>(watched);
      widget && widget->rect().contains(event.position().toPoint()))
    control_.Click();
}

}  // namespace corvalis::qt
