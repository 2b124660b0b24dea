#pragma once
// A tab control whose tabs stand in rows above one page area: tabs 0 to perRow-1 in the top row, the
// next perRow below them, and so on. Clicking a tab asks its owner; the owner decides which page
// shows (a click on the tab already shown counts as a click too).
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace corvalis::qt {

class TabRows : public QWidget {
 public:
  TabRows(int tabs, int perRow, int rowHeight, QWidget* parent = nullptr);

  int count() const { return static_cast<int>(buttons_.size()); }
  int rows() const;
  // The row and column a tab stands in.
  int rowOf(int tab) const { return tab / perRow_; }
  int columnOf(int tab) const { return tab % perRow_; }

  QWidget* page(int tab) const { return pages_.at(static_cast<std::size_t>(tab)); }
  QPushButton* tabButton(int tab) const { return buttons_.at(static_cast<std::size_t>(tab)); }
  int current() const;
  void setCurrent(int tab);
  void setCaption(int tab, const QString& caption);
  void setTabEnabled(int tab, bool enabled);
  // A tab that is not shown leaves its place on the strip empty.
  void setTabVisible(int tab, bool visible);

  // Places the tab captions and the page area in the widget's size (also done on each resize, which a
  // hidden widget gets only when shown).
  void arrange();

  // Called with the clicked tab's index.
  std::function<void(int tab)> tabClicked;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int perRow_;
  int rowHeight_;
  std::vector<QPushButton*> buttons_;
  std::vector<QWidget*> pages_;
  QStackedWidget* stack_;
};

}  // namespace corvalis::qt
