/*
 * Expands the TABs in list rows to tab stops, both for measuring and for painting.
 * tabbedPieceStarts gives the x of each TAB-separated piece, and tabbedRowWidth adds the last
 * piece's width to the last start. The delegate lets the style draw the item without its text,
 * then draws each piece at its start plus the inset, and reports the width given to setRowWidth
 * for every row.
 */
#include "qt/widgets/tabbed_rows.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace corvalis::qt {

std::vector<qreal> tabbedPieceStarts(const QFontMetricsF& metrics, const QString& row, qreal tabStop) {
  std::vector<qreal> starts{0};
  qreal x = 0;
  qsizetype from = 0;
  for (qsizetype tab = row.indexOf(QChar('\t')); tab >= 0; tab = row.indexOf(QChar('\t'), from)) {
    x += metrics.horizontalAdvance(row.mid(from, tab - from));
    // Example with tabStop 32: a piece ending at x 40 starts the next piece at (floor(1.25) + 1) *
    // 32 = 64, and one ending at exactly 64 goes on to 96. A tabStop of 0 or less adds no gap.
    x = tabStop > 0 ? (std::floor(x / tabStop) + 1) * tabStop : x;
    starts.push_back(x);
    from = tab + 1;
  }
  return starts;
}

qreal tabbedRowWidth(const QFontMetricsF& metrics, const QString& row, qreal tabStop) {
  // With no TAB, lastIndexOf gives -1, so mid(0) is the whole row and the only start is 0.
  const qsizetype lastTab = row.lastIndexOf(QChar('\t'));
  const qreal lastStart = tabbedPieceStarts(metrics, row, tabStop).back();
  return lastStart + metrics.horizontalAdvance(row.mid(lastTab + 1));
}

TabbedRowDelegate::TabbedRowDelegate(qreal tabStop, int inset, QObject* parent)
    : QStyledItemDelegate(parent), tabStop_(tabStop), inset_(inset) {}

void TabbedRowDelegate::setRowWidth(int width) { rowWidth_ = width; }

void TabbedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString row = item.text;
  // The style draws the row's background, selection and focus; the text is drawn here, piece by piece.
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const QFontMetricsF metrics(item.font);
  const std::vector<qreal> starts = tabbedPieceStarts(metrics, row, tabStop_);
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  painter->save();
  painter->setFont(item.font);
  painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  // The clip keeps pieces past the item's edge from spilling outside it.
  painter->setClipRect(option.rect);
  const qreal baseline = option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
  qsizetype from = 0;
  // starts has one more entry than the row has TABs, so each start pairs with one piece. The last
  // piece has no TAB after it and runs to the row's end.
  for (const qreal start : starts) {
    qsizetype tab = row.indexOf(QChar('\t'), from);
    if (tab < 0) tab = row.size();
    painter->drawText(QPointF(option.rect.left() + inset_ + start, baseline), row.mid(from, tab - from));
    from = tab + 1;
  }
  painter->restore();
}

QSize TabbedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The height comes from the base delegate; the width is at least 1 even before setRowWidth is
  // called.
  size.setWidth(std::max(rowWidth_, 1));
  return size;
}

}  // namespace corvalis::qt
