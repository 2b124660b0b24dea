#include "qt/widgets/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace corvalis::qt {

namespace {

// The program's forms take turns being active: remember which was active last, so that coming back
// from a dialog (a message box) is no new activation while coming back from another form is.
QPointer<QWidget>& lastActiveForm() {
  static QPointer<QWidget> form;
  return form;
}

bool isForm(const QWidget* widget) {
  return widget != nullptr && widget->property(FormWindow::kFormProperty).toBool();
}

}  // namespace

FormWindow::FormWindow() {
  setProperty(kFormProperty, true);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  setMouseTracking(true);
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    QWidget* previous = lastActiveForm();
    if (previous != this && isForm(previous) && !previous->isActiveWindow()) activateLater();
    lastActiveForm() = this;
  }
  return QWidget::event(event);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: not a new activation
  if (!centred_) {
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      const QSize frame = frameGeometry().size().expandedTo(size());
      move(area.left() + (area.width() - frame.width()) / 2,
           area.top() + (area.height() - frame.height()) / 2);
    }
  }
  lastActiveForm() = this;
  activateLater();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (closing && !closing()) {
    event->ignore();
    return;
  }
  event->accept();
}

void FormWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (painted)
    QTimer::singleShot(0, this, [this] {
      if (painted) painted();
    });
}

void FormWindow::activateLater() {
  QTimer::singleShot(0, this, [this] {
    if (activated && isVisible()) activated();
  });
}

}  // namespace corvalis::qt
