/*
 * Implements the controls' identifiers, change notices, focus, list box item keeping and tab
 * state. Each setter that alters state ends by calling changed with a property name, which hands
 * the control and that name to every registered listener in the order they were added. SetFocus
 * goes through the owning form's activate, which records the active control and reports
 * "ActiveControl" on the form itself. ListBox moves ListIndex and TopIndex on each insertion and
 * removal, so the selection stays on the same item.
 */
#include "ui/controls.h"

#include "codepage/codepage.h"

namespace corvalis::ui {

Control::Control(std::string name, int index) : name_(std::move(name)), index_(index) {}

// A negative index marks a control outside any array: "List1" stays bare, while index 3 of
// "Label10" gives "Label10[3]", the form Form::find matches against.
std::string Control::id() const { return index_ < 0 ? name_ : name_ + "[" + std::to_string(index_) + "]"; }

void Control::changed(std::string_view property) {
  for (auto& listener : listeners_) listener(*this, property);
}

bool Control::SetFocus() {
  // A control never registered through Form::own has no form; a hidden or disabled control refuses
  // the focus and leaves the current one in place.
  if (form_ == nullptr || !Visible || !Enabled) return false;
  form_->activate(*this);
  return true;
}

void ListBox::SetList(int i, std::string text) {
  items_.at(static_cast<std::size_t>(i)) = std::move(text);
  changed("List");
}

int ListBox::AddItem(std::string text, int index) {
  std::size_t at = items_.size();
  if (sorted_) {
    // The sorted scan walks past every item that compares less or equal, so "Kernel32.dll" lands
    // after an existing "kernel32.dll". An unsorted list uses the index only when it lies in
    // 0..size, else appends.
    at = 0;
    while (at < items_.size() && codepage::ansiCompareNoCase(items_[at], text) <= 0) ++at;
  } else if (index >= 0 && static_cast<std::size_t>(index) <= items_.size()) {
    at = static_cast<std::size_t>(index);
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
  // A selection after the new item moves with its item, as the list box keeps it.
  if (ListIndex >= static_cast<int>(at)) ListIndex = ListIndex + 1;
  changed("List");
  return static_cast<int>(at);
}

void ListBox::RemoveItem(int i) {
  // Negative or too large indexes change nothing and send no notice.
  if (i < 0 || i >= ListCount()) return;
  items_.erase(items_.begin() + i);
  if (ListIndex == i) {
    ListIndex = -1;
  } else if (ListIndex > i) {
    ListIndex = ListIndex - 1;
  }
  // After the last rows are removed, TopIndex is pulled back to the last remaining item, or to 0
  // when the list is empty.
  if (TopIndex >= ListCount() && TopIndex > 0) TopIndex = ListCount() > 0 ? ListCount() - 1 : 0;
  changed("List");
}

void ListBox::Clear() {
  items_.clear();
  ListIndex = -1;
  TopIndex = 0;
  changed("List");
}

std::string ListBox::Text() const {
  const int i = ListIndex;
  return i >= 0 && i < ListCount() ? items_[static_cast<std::size_t>(i)] : std::string();
}

TabControl::TabControl(std::string name, int tabs, int tabsPerRow)
    : Control(std::move(name)),
      tabsPerRow_(tabsPerRow),
      captions_(static_cast<std::size_t>(tabs)),
      enabled_(static_cast<std::size_t>(tabs), true),
      visible_(static_cast<std::size_t>(tabs), true) {}

void TabControl::SetTabCaption(int i, std::string caption) {
  // Unlike the enabled and visible setters, a caption change is reported even when the caption
  // stays the same.
  captions_.at(static_cast<std::size_t>(i)) = std::move(caption);
  changed("TabCaption");
}

void TabControl::SetTabEnabled(int i, bool enabled) {
  if (enabled_.at(static_cast<std::size_t>(i)) == enabled) return;
  enabled_[static_cast<std::size_t>(i)] = enabled;
  changed("TabEnabled");
}

void TabControl::SetTabVisible(int i, bool visible) {
  if (visible_.at(static_cast<std::size_t>(i)) == visible) return;
  visible_[static_cast<std::size_t>(i)] = visible;
  changed("TabVisible");
}

int TabControl::VisibleTabs() const {
  int count = 0;
  for (bool visible : visible_) count += visible ? 1 : 0;
  return count;
}

void Form::activate(Control& control) {
  // Activating the control that already has the focus returns early, so a repeated SetFocus sends
  // no second "ActiveControl".
  if (active_ == &control) return;
  active_ = &control;
  changed("ActiveControl");
}

Control* Form::find(std::string_view id) const {
  // The search follows registration order and returns the first control whose id matches.
  for (auto* c : controls_)
    if (c->id() == id) return c;
  return nullptr;
}

}  // namespace corvalis::ui
