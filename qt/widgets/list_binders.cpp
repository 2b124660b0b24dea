#include "qt/widgets/list_binders.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "codepage/codepage.h"
#include "qt/widgets/tabbed_rows.h"

namespace corvalis::qt {

ListBinder::ListBinder(ui::ListBox& list, QListWidget* widget, double dpi)
    : Binder(list, widget, kFieldColors, dpi),
      list_(list),
      view_(widget),
      rows_(new TabbedRowDelegate(px(list.TabStopWidth()),
                                  std::max(0, px(ui::ListBox::kTextInset) - widget->frameWidth()), widget)) {
  view_->setItemDelegate(rows_);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Every row has the same size, the widest row's, which the delegate answers for all.
  view_->setUniformItemSizes(true);
  QObject::connect(view_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!updating_) userSelected(row);
  });
  QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (!updating_) userScrolled(top);
  });
  // A double-click on a folder of a folder list opens it: the folder's row is selected and Change runs,
  // for the owner to set Path and list the folder's own subfolders.
  if (auto* folders = dynamic_cast<ui::DirListBox*>(&list)) {
    QObject::connect(view_, &QListWidget::itemDoubleClicked, this, [this, folders](QListWidgetItem* item) {
      if (pending_) return;
      folders->ListIndex = view_->row(item);
      if (folders->Change) folders->Change();
    });
  }
}

void ListBinder::showNow() {
  if (pending_) showRows();
}

bool ListBinder::applyOwn(std::string_view property) {
  if (property != "List" && property != "ListIndex" && property != "TopIndex") return false;
  showLater();
  return true;
}

void ListBinder::applyAllOwn() {
  refit();
  pending_ = true;
  showRows();
}

void ListBinder::refit() {
  // Rows are text in columns, not captions fitted to a width: the list shows its font at its full
  // width, whose capitals carry names past the first tab stop as the system font's do.
  QFont font = view_->font();
  if (font.stretch() != QFont::Unstretched) {
    font.setStretch(QFont::Unstretched);
    view_->setFont(font);
  }
  const qreal tabStop = px(list_.TabStopWidth());
  if (tabStop == rows_->tabStop() && font == fontShown_) return;
  rows_->setTabStop(tabStop);
  fontShown_ = font;
  for (std::size_t i = 0; i < shown_.size(); ++i) widths_[i] = measure(shown_[i]);
  widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
  showRowWidth();
}

int ListBinder::measure(const std::string& row) const {
  return static_cast<int>(
      std::ceil(tabbedRowWidth(QFontMetricsF(view_->font()), displayText(row), rows_->tabStop())));
}

void ListBinder::showRowWidth() {
  const int width = widest_ + 2 * rows_->inset();
  if (width == rows_->rowWidth()) return;
  rows_->setRowWidth(width);
  if (view_->count() > 0) emit rows_->sizeHintChanged(view_->model()->index(0, 0));
}

void ListBinder::showLater() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] { showNow(); });
}

void ListBinder::showRows() {
  pending_ = false;
  updating_ = true;
  const std::vector<std::string>& items = list_.Items();
  if (items.empty()) {
    view_->clear();
    shown_.clear();
    widths_.clear();
    widest_ = 0;
  } else {
    // Rows before the first and after the last difference stay as they are.
    std::size_t head = 0;
    while (head < shown_.size() && head < items.size() && shown_[head] == items[head]) ++head;
    std::size_t tail = 0;
    while (tail < shown_.size() - head && tail < items.size() - head &&
           shown_[shown_.size() - 1 - tail] == items[items.size() - 1 - tail])
      ++tail;
    const std::size_t goneEnd = shown_.size() - tail;
    const std::size_t newEnd = items.size() - tail;
    if (head == 0 && tail == 0) {
      view_->clear();
    } else {
      for (std::size_t row = goneEnd; row-- > head;) delete view_->takeItem(static_cast<int>(row));
    }
    for (std::size_t row = head; row < newEnd; ++row)
      view_->insertItem(static_cast<int>(row), displayText(items[row]));
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(head),
                 shown_.begin() + static_cast<std::ptrdiff_t>(goneEnd));
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(head),
                  items.begin() + static_cast<std::ptrdiff_t>(head),
                  items.begin() + static_cast<std::ptrdiff_t>(newEnd));
    // Only the widths of the rows that came are measured; the widest is looked for again only when it
    // went.
    const auto goneFrom = widths_.begin() + static_cast<std::ptrdiff_t>(head);
    const auto goneTo = widths_.begin() + static_cast<std::ptrdiff_t>(goneEnd);
    const bool widestWent = std::find(goneFrom, goneTo, widest_) != goneTo;
    widths_.erase(goneFrom, goneTo);
    std::vector<int> came;
    for (std::size_t row = head; row < newEnd; ++row) came.push_back(measure(items[row]));
    widths_.insert(widths_.begin() + static_cast<std::ptrdiff_t>(head), came.begin(), came.end());
    if (widestWent) {
      widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
    } else {
      for (const int width : came) widest_ = std::max(widest_, width);
    }
  }
  showRowWidth();

  const int row = list_.ListIndex;
  if (row >= 0 && row < view_->count()) {
    if (view_->currentRow() != row) view_->setCurrentRow(row);
  } else {
    view_->setCurrentRow(-1);
    view_->clearSelection();
  }
  const int top = list_.TopIndex;
  if (top >= 0 && top < view_->count())
    view_->scrollToItem(view_->item(top), QAbstractItemView::PositionAtTop);
  updating_ = false;
}

void ListBinder::userSelected(int row) {
  if (pending_) return;  // rows the widget still shows from before may not match the model
  list_.ListIndex = row;
  if (list_.Click) list_.Click();
}

void ListBinder::userScrolled(int top) {
  if (pending_) return;
  list_.TopIndex = top;
  if (list_.Scroll) list_.Scroll();
}

DriveBinder::DriveBinder(ui::DriveListBox& drives, QComboBox* widget, double dpi)
    : Binder(drives, widget, kFieldColors, dpi), drives_(drives), combo_(widget) {
  QObject::connect(combo_, &QComboBox::activated, this, [this](int row) {
    if (!updating_) userChose(row);
  });
}

bool DriveBinder::applyOwn(std::string_view property) {
  if (property == "List") {
    showRows();
  } else if (property == "ListIndex" || property == "Drive") {
    showDrive();
  } else {
    return false;
  }
  return true;
}

void DriveBinder::applyAllOwn() { showRows(); }

void DriveBinder::showRows() {
  updating_ = true;
  combo_->clear();
  for (const std::string& item : drives_.Items()) combo_->addItem(displayText(item));
  updating_ = false;
  showDrive();
}

void DriveBinder::showDrive() {
  // Drive may name just the letter ("c:") of an entry that also shows the label ("c: [SYSTEM]").
  int row = drives_.ListIndex;
  const std::string& drive = drives_.Drive.get();
  if (drive.size() >= 2) {
    for (int i = 0; i < drives_.ListCount(); ++i) {
      const std::string& entry = drives_.List(i);
      if (entry.size() >= 2 && codepage::ansiCompareNoCase(entry.substr(0, 2), drive.substr(0, 2)) == 0) {
        row = i;
        break;
      }
    }
  }
  updating_ = true;
  combo_->setCurrentIndex(row >= 0 && row < combo_->count() ? row : -1);
  updating_ = false;
}

void DriveBinder::userChose(int row) {
  if (row < 0 || row >= drives_.ListCount()) return;
  drives_.ListIndex = row;
  drives_.Drive = drives_.List(row);
  if (drives_.Change) drives_.Change();
}

}  // namespace corvalis::qt
