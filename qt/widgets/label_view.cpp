#include "qt/widgets/label_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>

namespace corvalis::qt {

QString withoutMnemonic(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QChar('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QChar('&'))
        ++i;
      else
        continue;
    }
    shown += caption[i];
  }
  return shown;
}

LabelView::LabelView(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
}

void LabelView::setCaption(const QString& caption) {
  caption_ = caption;
  setText(withoutMnemonic(caption));
  updateAccessKey();
  update();
}

void LabelView::setPressable(bool pressable) {
  pressable_ = pressable;
  // Only the keyboard moves the focus here: a click on a label-button acts at once, as before.
  setFocusPolicy(pressable ? Qt::TabFocus : Qt::NoFocus);
  updateAccessKey();
}

void LabelView::updateAccessKey() {
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (!pressable_ || key.isEmpty()) {
    delete accessKey_;
    accessKey_ = nullptr;
    return;
  }
  if (accessKey_ == nullptr) {
    // A window-wide key that Qt offers only while the label is visible and enabled: the access keys
    // of the other tabs' commands are asleep.
    accessKey_ = new QShortcut(this);
    accessKey_->setContext(Qt::WindowShortcut);
    QObject::connect(accessKey_, &QShortcut::activated, this, [this] {
      setFocus(Qt::ShortcutFocusReason);
      if (pressed) pressed();
    });
  }
  accessKey_->setKey(key);
}

int LabelView::textFlags() const {
  return static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
}

void LabelView::paintEvent(QPaintEvent* event) {
  const bool marked = caption_ != text();
  // As the system's controls do, the mark shows once the keyboard has moved the focus in the window.
  const bool focusMark = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
  if (!marked && !focusMark) {
    QLabel::paintEvent(event);
    return;
  }
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, area, textFlags(), palette(), isEnabled(), caption_, foregroundRole());
  if (focusMark) {
    // The system's dotted focus mark around the caption, in the caption's colour so that it shows on
    // a dark panel as on a light one.
    const QRect text = fontMetrics().boundingRect(area, textFlags(), caption_).adjusted(-2, -1, 2, 1);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(text.intersected(rect().adjusted(0, 0, -1, -1)));
  }
}

void LabelView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (pressable_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    if (pressed) pressed();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

}  // namespace corvalis::qt
