/*
 * Turns model values into Qt ones and keeps each control's widget in step with its control.
 * start() pushes every property once, then registers a listener that passes each changed property
 * name to apply(). apply() calls only the setter that name affects, and sends names it does not
 * know to the kind's applyOwn. The listener holds a QPointer, so a change that arrives after the
 * binder is gone does nothing.
 */
#include "qt/widgets/binder.h"

#include <QApplication>
#include <QWidget>

#include "qt/ansi_text.h"
#include "qt/form_binding.h"

namespace corvalis::qt {

// The low byte is red: 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives blue.
QColor colorOf(ui::Color color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

QString displayText(std::string_view text) {
  QString shown = fromAnsi(text);
  // Pairs are folded before lone returns, so "a\r\nb" gives one line break, not two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}

Binder::Binder(ui::Control& control, QWidget* widget, ColorRoles colors, double dpi)
    : QObject(widget), control_(control), widget_(widget), colors_(colors), dpi_(dpi) {}

void Binder::start() {
  applyGeometry();
  // A window shows when its program shows it; a control shows with its window.
  if (!widget_->isWindow()) widget_->setVisible(control_.Visible);
  widget_->setEnabled(control_.Enabled);
  widget_->setToolTip(displayText(control_.ToolTipText.get()));
  applyColors();
  applyFont();
  applyPointer();
  applyAllOwn();
  control_.listen([self = QPointer<Binder>(this)](ui::Control&, std::string_view property) {
    if (self) self->apply(property);
  });
}

int Binder::px(int twips) const { return twipsToPixels(twips, dpi_); }

void Binder::applyGeometry() {
  widget_->setGeometry(px(control_.Left), px(control_.Top), px(control_.Width), px(control_.Height));
}

void Binder::apply(std::string_view property) {
  if (property == "Left" || property == "Top" || property == "Width" || property == "Height") {
    applyGeometry();
    // Size changes go through refit so a kind that fits its text to its size redoes it.
    refit();
  } else if (property == "Visible") {
    widget_->setVisible(control_.Visible);
  } else if (property == "Enabled") {
    widget_->setEnabled(control_.Enabled);
  } else if (property == "ToolTipText") {
    widget_->setToolTip(displayText(control_.ToolTipText.get()));
  } else if (property == "ForeColor" || property == "BackColor") {
    applyColors();
  } else if (property == "FontBold" || property == "FontSize") {
    applyFont();
    refit();
  } else if (property == "MousePointer") {
    applyPointer();
  } else {
    applyOwn(property);
  }
}

void Binder::applyColors() {
  QPalette palette = widget_->palette();
  // Disabled text keeps the style's grey, as Windows greys a disabled control's caption.
  for (auto group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, colors_.fore, colorOf(control_.ForeColor));
  // Field kinds keep the style's own colour for this role while BackColor is still
  // kWindowBackground; any other value shows as given.
  const bool fieldDefault = colors_.keepDefaultField && control_.BackColor == ui::kWindowBackground;
  palette.setColor(colors_.back, fieldDefault ? QApplication::palette(widget_).color(colors_.back)
                                              : colorOf(control_.BackColor));
  widget_->setPalette(palette);
}

void Binder::applyFont() {
  QFont font = widget_->font();
  // A FontSize of zero or below falls back to 8 points.
  font.setPointSize(control_.FontSize > 0 ? control_.FontSize.get() : 8);
  font.setBold(control_.FontBold);
  // The stretch follows the parent's font, so a control matches its window; a widget without a
  // parent keeps its own.
  font.setStretch(widget_->parentWidget() ? widget_->parentWidget()->font().stretch() : font.stretch());
  widget_->setFont(font);
}

void Binder::applyPointer() {
  switch (control_.MousePointerShape.get()) {
    case ui::MousePointer::Hourglass:
      widget_->setCursor(Qt::WaitCursor);
      break;
    case ui::MousePointer::ArrowHourglass:
      widget_->setCursor(Qt::BusyCursor);
      break;
    case ui::MousePointer::Arrow:
      widget_->setCursor(Qt::ArrowCursor);
      break;
    case ui::MousePointer::Default:
      // Drops any cursor set here, so the widget shows its parent's again.
      widget_->unsetCursor();
      break;
  }
}

}  // namespace corvalis::qt
