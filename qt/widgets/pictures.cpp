/*
 * Draws the program's pictures with QPainter into transparent, antialiased pixmaps. busyPicture
 * clamps the phase and size and hands the whole pixmap to paintHourglass as its box, and the
 * hourglass is placed by fractions of that box. genericIcon draws a page on a 32-unit grid scaled
 * down to fit the box.
 */
#include "qt/widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace corvalis::qt {

namespace {

// An hourglass whose sand has run from the top bulb to the bottom in `phase` of three steps.
void paintHourglass(QPainter& p, QRectF box, int phase) {
  const qreal w = box.width();
  const qreal h = box.height();
  const QPointF topLeft = box.topLeft() + QPointF(w * 0.2, h * 0.1);
  const QPointF topRight = box.topLeft() + QPointF(w * 0.8, h * 0.1);
  const QPointF bottomLeft = box.topLeft() + QPointF(w * 0.2, h * 0.9);
  const QPointF bottomRight = box.topLeft() + QPointF(w * 0.8, h * 0.9);
  const QPointF waist = box.center();

  QPainterPath glass;
  glass.moveTo(topLeft);
  glass.lineTo(topRight);
  glass.lineTo(waist);
  glass.lineTo(bottomRight);
  glass.lineTo(bottomLeft);
  glass.lineTo(waist);
  glass.closeSubpath();
  p.setPen(QPen(QColor(40, 40, 40), std::max<qreal>(1.0, w / 16)));
  p.setBrush(QColor(230, 240, 255));
  p.drawPath(glass);

  // Sand: the upper bulb empties as the lower one fills.
  const qreal upper = (2 - phase % 3) / 2.0;
  const qreal lower = 1.0 - upper;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 170, 60));
  if (upper > 0) {
    // The sand's surface drops toward the waist as upper shrinks. At upper 1 it lies on the glass
    // top, and its half-width of 0.3w spans 0.2w to 0.8w, the glass's own edges.
    const qreal y = waist.y() - (waist.y() - topLeft.y()) * upper;
    const qreal half = (w * 0.3) * upper;
    p.drawPolygon(QPolygonF{QPointF(waist.x() - half, y), QPointF(waist.x() + half, y), waist});
  }
  if (lower > 0) {
    const qreal y = bottomLeft.y() - (bottomLeft.y() - waist.y()) * lower;
    const qreal half = (w * 0.3) * lower;
    p.drawPolygon(QPolygonF{QPointF(waist.x() - half, y), QPointF(waist.x() + half, y),
                            QPointF(bottomRight.x(), bottomRight.y()),
                            QPointF(bottomLeft.x(), bottomLeft.y())});
    p.drawLine(waist, QPointF(waist.x(), y));
  }
  p.setPen(QPen(QColor(214, 170, 60), std::max<qreal>(1.0, w / 24)));
  // The falling stream is drawn only in the middle phase, when both bulbs hold sand.
  if (upper > 0 && lower > 0) p.drawLine(waist, QPointF(waist.x(), bottomLeft.y() - 1));
}

}  // namespace

QPixmap busyPicture(int phase, QSize size) {
  // expandedTo gives at least 1 x 1 pixels, so a zero or negative size still yields a pixmap to
  // paint on.
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paintHourglass(p, QRectF(QPointF(0, 0), QSizeF(pixmap.size())), phase < 0 ? 0 : phase);
  return pixmap;
}

QPixmap genericIcon(QSize box) {
  // Example: a 20 x 48 box gives side 20 and s = 0.625, while a 64 x 64 box stays at 32.
  const int side = std::max(1, std::min({32, box.width(), box.height()}));
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = side / 32.0;
  const qreal fold = 8 * s;
  QPainterPath page;
  page.moveTo(6 * s, 2 * s);
  page.lineTo(26 * s - fold, 2 * s);
  page.lineTo(26 * s, 2 * s + fold);
  page.lineTo(26 * s, 30 * s);
  page.lineTo(6 * s, 30 * s);
  page.closeSubpath();
  p.setPen(QPen(QColor(64, 64, 64), std::max<qreal>(1.0, s)));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.setBrush(QColor(200, 200, 200));
  p.drawPolygon(QPolygonF{QPointF(26 * s - fold, 2 * s), QPointF(26 * s - fold, 2 * s + fold),
                          QPointF(26 * s, 2 * s + fold)});
  p.setPen(QPen(QColor(150, 150, 150), std::max<qreal>(1.0, s)));
  // The four grey text lines lie at 14, 18, 22 and 26 units down the page.
  for (int line = 0; line < 4; ++line)
    p.drawLine(QPointF(10 * s, (14 + 4 * line) * s), QPointF(22 * s, (14 + 4 * line) * s));
  return pixmap;
}

}  // namespace corvalis::qt
