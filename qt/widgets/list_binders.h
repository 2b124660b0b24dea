#pragma once
// List boxes: the model keeps the items and their order; the widget shows them. A burst of changes
// (a search adding a row per file) is shown once, when the window's events next run, by changing only
// the rows between the unchanged head and tail of the list.
#include <QFont>
#include <string>
#include <vector>

#include "qt/widgets/binder.h"
#include "ui/controls.h"

class QComboBox;
class QListWidget;

namespace corvalis::qt {

class TabbedRowDelegate;

// ListBox, DirListBox and FileListBox as a QListWidget: the selection is ListIndex, the top row shown
// is TopIndex; the user's selection runs Click, a scroll runs Scroll, and a double-click on a folder of
// a DirListBox runs its Change. Rows show their TABs at the list's tab stops (tabbed_rows.h); a row
// wider than the list gives it a horizontal scroll bar.
class ListBinder : public Binder {
 public:
  ListBinder(ui::ListBox& list, QListWidget* widget, double dpi);

  // Shows the model's rows, selection and top row now (the window does so when its events run).
  void showNow();

 protected:
  bool applyOwn(std::string_view property) override;
  void applyAllOwn() override;
  // A new font size moves the tab stops and changes every row's width.
  void refit() override;

 private:
  void showLater();
  void showRows();
  void userSelected(int row);
  void userScrolled(int top);
  int measure(const std::string& row) const;
  void showRowWidth();

  ui::ListBox& list_;
  QListWidget* view_;
  TabbedRowDelegate* rows_;
  std::vector<std::string> shown_;
  // The drawn width of each shown row, and the widest.
  std::vector<int> widths_;
  int widest_ = 0;
  QFont fontShown_;  // the font the widths were measured in
  bool pending_ = false;
  // Set while the binder itself changes the widget, whose signals then are no user action.
  bool updating_ = false;
};

// DriveListBox as a drop-down QComboBox: choosing an entry sets ListIndex and Drive and runs Change.
class DriveBinder : public Binder {
 public:
  DriveBinder(ui::DriveListBox& drives, QComboBox* widget, double dpi);

 protected:
  bool applyOwn(std::string_view property) override;
  void applyAllOwn() override;

 private:
  void showRows();
  void showDrive();
  void userChose(int row);

  ui::DriveListBox& drives_;
  QComboBox* combo_;
  bool updating_ = false;
};

}  // namespace corvalis::qt
