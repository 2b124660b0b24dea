/*
 * A tab strip of checkable push buttons, perRow to a row, above a QStackedWidget that holds one
 * page per tab. A click never switches pages itself: it puts the check marks back on the shown
 * page and calls tabClicked, and the owner then calls setCurrent. arrange places the buttons and
 * gives the stack the height below the last row.
 */
#include "qt/widgets/tab_rows.h"

#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>

namespace corvalis::qt {

TabRows::TabRows(int tabs, int perRow, int rowHeight, QWidget* parent)
    : QWidget(parent),
      perRow_(perRow > 0 ? perRow : tabs),
      rowHeight_(rowHeight),
      stack_(new QStackedWidget(this)) {
  stack_->setFrameShape(QFrame::Panel);
  stack_->setFrameShadow(QFrame::Raised);
  for (int i = 0; i < tabs; ++i) {
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, [this, i] {
      // The owner's answer decides the checked tab; until then the old one stays marked.
      setCurrent(current());
      if (tabClicked) tabClicked(i);
    });
    buttons_.push_back(button);

    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    stack_->addWidget(page);
    pages_.push_back(page);
  }
  setCurrent(0);
}

// Rounds up: 7 tabs at 3 per row make (7 + 2) / 3 = 3 rows.
int TabRows::rows() const { return (count() + perRow_ - 1) / perRow_; }

int TabRows::current() const { return stack_->currentIndex(); }

void TabRows::setCurrent(int tab) {
  if (tab < 0 || tab >= count()) return;
  stack_->setCurrentIndex(tab);
  for (int i = 0; i < count(); ++i) buttons_[static_cast<std::size_t>(i)]->setChecked(i == tab);
}

void TabRows::setCaption(int tab, const QString& caption) { tabButton(tab)->setText(caption); }

void TabRows::setTabEnabled(int tab, bool enabled) { tabButton(tab)->setEnabled(enabled); }

void TabRows::setTabVisible(int tab, bool visible) { tabButton(tab)->setVisible(visible); }

void TabRows::resizeEvent(QResizeEvent* /*event*/) { arrange(); }

void TabRows::arrange() {
  const int w = width();
  for (int i = 0; i < count(); ++i) {
    // Columns share the width; the last one takes what the division leaves.
    const int left = columnOf(i) * w / perRow_;
    const int right = (columnOf(i) + 1) * w / perRow_;
    tabButton(i)->setGeometry(left, rowOf(i) * rowHeight_, right - left, rowHeight_);
  }
  const int top = rows() * rowHeight_;
  stack_->setGeometry(0, top, w, height() - top);
}

}  // namespace corvalis::qt
