#pragma once
// The rows of every list box as the system's list boxes draw them: a TAB moves the rest of the row on
// to the next tab stop, the stops lying at fixed multiples of the list's tab stop width, so that rows
// padded alike stand in columns. Nothing is cut off or shortened with "...": a row wider than the
// list makes the list scroll sideways.
#include <QStyledItemDelegate>
#include <vector>

class QFontMetricsF;

namespace corvalis::qt {

// Where each TAB-separated piece of `row` begins, from the row's start: the first at 0, each later one
// at the first stop past the end of the piece before it (a piece that ends on a stop goes on to the
// next, as the system's tabbed text does).
std::vector<qreal> tabbedPieceStarts(const QFontMetricsF& metrics, const QString& row, qreal tabStop);
// The width of the row drawn with its TABs expanded.
qreal tabbedRowWidth(const QFontMetricsF& metrics, const QString& row, qreal tabStop);

class TabbedRowDelegate : public QStyledItemDelegate {
 public:
  // `inset`: where the row's text begins inside the item (pixels).
  TabbedRowDelegate(qreal tabStop, int inset, QObject* parent);

  qreal tabStop() const { return tabStop_; }
  void setTabStop(qreal tabStop) { tabStop_ = tabStop; }
  int inset() const { return inset_; }
  // Every row is as wide as the widest, so the list scrolls sideways to its end.
  void setRowWidth(int width);
  int rowWidth() const { return rowWidth_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  qreal tabStop_;
  int inset_;
  int rowWidth_ = 0;
};

}  // namespace corvalis::qt
