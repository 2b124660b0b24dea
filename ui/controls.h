#pragma once
// The kinds of controls the programs use.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"

namespace corvalis::ui {

// A label; with a click slot it is a label-button, and a dark label behind a group is its panel.
// Label-buttons lie on their panel without a background of their own (BackStyle 0), so the panel's
// colour shows through, and stop the Tab key (TabStop), so that Space, Enter or the access key marked
// with "&" in the caption presses them as a click does.
class Label : public Control {
 public:
  using Control::Control;
  Property<std::string> Caption{this, "Caption"};
  Property<int> Alignment{this, "Alignment", 0};  // 0 left, 1 right, 2 centred
  Property<int> BackStyle{this, "BackStyle", 1};  // 0 transparent, 1 opaque
  Property<bool> TabStop{this, "TabStop", false};
};

class CommandButton : public Control {
 public:
  using Control::Control;
  Property<std::string> Caption{this, "Caption"};
};

class CheckBox : public Control {
 public:
  using Control::Control;
  Property<std::string> Caption{this, "Caption"};
  Property<int> Value{this, "Value", 0};  // 0 unchecked, 1 checked, 2 grayed
  // False: the keyboard focus never comes to the box, neither by Tab nor by a click (a box that only
  // shows a state).
  Property<bool> TabStop{this, "TabStop", true};
};

class TextBox : public Control {
 public:
  TextBox(std::string name, int index = -1, bool multiLine = false)
      : Control(std::move(name), index), multiLine_(multiLine) {
    BackColor = kWindowBackground;
  }
  Property<std::string> Text{this, "Text"};
  // A locked box shows its text, which can still be selected and copied, but cannot be typed into.
  Property<bool> Locked{this, "Locked", false};
  // 1 a sunken field frame, 0 none: a flat box on its BackColor reads as text of the window.
  Property<int> BorderStyle{this, "BorderStyle", 1};
  // Several lines with a vertical scroll bar (set when the box is made).
  bool MultiLine() const { return multiLine_; }
  // The user changed the text.
  std::function<void()> Change;

 private:
  bool multiLine_;
};

class Frame : public Control {
 public:
  using Control::Control;
  Property<std::string> Caption{this, "Caption"};
};

class Image : public Control {
 public:
  using Control::Control;
  Property<std::string> Picture{this, "Picture"};  // name of the picture resource
};

// A picture box that shows an icon: the bytes of an icon file, drawn at its top left corner; "" shows
// the generic document icon.
class PictureBox : public Control {
 public:
  using Control::Control;
  Property<std::string> Icon{this, "Icon"};
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  Property<int> Min{this, "Min", 0};
  Property<int> Max{this, "Max", 100};
  Property<int> Value{this, "Value", 0};
};

// Plays an animation clip file while busy.
class Animation : public Control {
 public:
  using Control::Control;
  Property<std::string> FileName{this, "FileName"};  // Windows path of the clip
  Property<bool> Playing{this, "Playing", false};
  void Open(const std::string& clip) { FileName = clip; }
  void Play() { Playing = true; }
  void Stop() { Playing = false; }
};

class Timer : public Control {
 public:
  using Control::Control;
  Property<int> Interval{this, "Interval", 0};  // milliseconds
  std::function<void()> Tick;
};

// The average character width of the window's 8-point text, in twips (6 pixels at 96 dpi). The layout
// is measured in it; a list box's tab stops are multiples of it.
inline constexpr int kAverageCharWidth = 90;

// A list box. A sorted list keeps its items in case-insensitive order, a new item going after the
// items equal to it. A TAB in an item moves the rest of the row on to the next tab stop; the stops lie
// every eight average characters of the list's font (32 dialog units, as the system's list boxes set
// them), so rows padded to the same number of characters line up in columns.
class ListBox : public Control {
 public:
  ListBox(std::string name, int index = -1, bool sorted = false)
      : Control(std::move(name), index), sorted_(sorted) {
    BackColor = kWindowBackground;
  }

  // The distance between two tab stops, in twips.
  int TabStopWidth() const { return 8 * kAverageCharWidth * FontSize / 8; }
  // A row's text begins this far inside the list's left edge, in twips (its border and a margin):
  // headers over the columns stand this far right of the stops.
  static constexpr int kTextInset = 60;

  bool Sorted() const { return sorted_; }
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  void SetList(int i, std::string text);
  const std::vector<std::string>& Items() const { return items_; }

  // AddItem(text[, index]); a sorted list ignores the index. Returns the item's place.
  int AddItem(std::string text, int index = -1);
  void RemoveItem(int i);
  void Clear();
  // The selected item's text, "" without a selection.
  std::string Text() const;

  Property<int> ListIndex{this, "ListIndex", -1};
  Property<int> TopIndex{this, "TopIndex", 0};

  // The user scrolled the list (TopIndex already holds the new top item).
  std::function<void()> Scroll;
  // The drive or folder of a drive or folder list changed.
  std::function<void()> Change;

 private:
  bool sorted_;
  std::vector<std::string> items_;
};

// Drive, folder and file list boxes list what the machine holds; their owner fills the items.
class DriveListBox : public ListBox {
 public:
  using ListBox::ListBox;
  Property<std::string> Drive{this, "Drive"};  // entry text of the selected drive, e.g. "c: [SYSTEM]"
};

class DirListBox : public ListBox {
 public:
  using ListBox::ListBox;
  Property<std::string> Path{this, "Path"};
};

class FileListBox : public ListBox {
 public:
  using ListBox::ListBox;
  Property<std::string> Path{this, "Path"};
  Property<std::string> Pattern{this, "Pattern", "*.*"};
  std::string FileName() const { return Text(); }
};

class MenuItem : public Control {
 public:
  using Control::Control;
  Property<std::string> Caption{this, "Caption"};
  Property<bool> Checked{this, "Checked", false};
};

// The tab control: one page per tab, captions and enabled state per tab.
class TabControl : public Control {
 public:
  TabControl(std::string name, int tabs, int tabsPerRow);
  int Tabs() const { return static_cast<int>(captions_.size()); }
  int TabsPerRow() const { return tabsPerRow_; }
  Property<int> Tab{this, "Tab", 0};
  const std::string& TabCaption(int i) const { return captions_.at(static_cast<std::size_t>(i)); }
  void SetTabCaption(int i, std::string caption);
  bool TabEnabled(int i) const { return enabled_.at(static_cast<std::size_t>(i)); }
  void SetTabEnabled(int i, bool enabled);
  // A tab that is not shown has no caption on the strip (a tab strip whose tabs come and go).
  bool TabVisible(int i) const { return visible_.at(static_cast<std::size_t>(i)); }
  void SetTabVisible(int i, bool visible);
  int VisibleTabs() const;
  // The tab change slot gets the previous tab's index.
  std::function<void(int previousTab)> TabClick;

 private:
  int tabsPerRow_;
  std::vector<std::string> captions_;
  std::vector<bool> enabled_;
  std::vector<bool> visible_;
};

// A control array: `Label10[3]`. Elements are made once, when the form is built.
template <class T>
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  template <class... Args>
  T& add(int index, Args&&... args) {
    auto& slot = elements_[index];
    slot = std::make_unique<T>(name_, index, std::forward<Args>(args)...);
    return *slot;
  }
  T& operator[](int index) { return *elements_.at(index); }
  const T& operator[](int index) const { return *elements_.at(index); }
  bool contains(int index) const { return elements_.count(index) != 0; }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  const std::string& name() const { return name_; }
  template <class F>
  void forEach(F&& f) {
    for (auto& [index, element] : elements_) f(*element);
  }

 private:
  std::string name_;
  std::map<int, std::unique_ptr<T>> elements_;
};

// A window: its own properties and every control on it, in creation order, for the binding. The
// order is also the order in which the Tab key goes from control to control.
class Form : public Control {
 public:
  explicit Form(std::string name) : Control(std::move(name)) {}
  Property<std::string> Caption{this, "Caption"};
  // The control with the keyboard focus (nullptr before any took it). A change is told to the form's
  // listeners as "ActiveControl": the binding moves the focus there, and reports the user's moves of
  // the focus (Tab, a click) back through SetFocus.
  Control* ActiveControl() const { return active_; }
  // The window stopped being the active one: a dialog or another window came to the front.
  std::function<void()> Deactivate;
  const std::vector<Control*>& Controls() const { return controls_; }
  // Registers a control of this form (the form keeps no ownership).
  template <class T>
  T& own(T& control) {
    controls_.push_back(&control);
    control.form_ = this;
    return control;
  }
  // Registers every element of a control array.
  template <class T>
  void ownAll(ControlArray<T>& array) {
    array.forEach([this](T& c) { own(c); });
  }
  Control* find(std::string_view id) const;

 private:
  friend class Control;
  void activate(Control& control);

  std::vector<Control*> controls_;
  Control* active_ = nullptr;
};

}  // namespace corvalis::ui
