#pragma once
// The window model: plain objects for the kinds of controls the programs use, with the properties the
// handlers set, named as the handlers name them (`Label10[3].Caption = "..."`). A toolkit binding
// listens to each control's changes and forwards the user's actions to its event slots; tests drive
// the same objects without any toolkit.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvalis::ui {

// Windows colour values: 0x00BBGGRR.
using Color = std::uint32_t;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kButtonFace = 0xC0C0C0;
// The colour input fields (text and list boxes) start with; the toolkit shows its own field colour
// for it. A field given another colour, the button face for one, shows that colour.
inline constexpr Color kWindowBackground = 0xFFFFFF;

// Mouse pointers the programs set: the hourglass while the window cannot be used, the arrow with an
// hourglass while it works but can still be used.
enum class MousePointer : int { Default = 0, Arrow = 1, Hourglass = 11, ArrowHourglass = 13 };

class Control;
class Form;

// One property of a control; assigning a different value tells the control's listeners which
// property changed.
template <class T>
class Property {
 public:
  Property(Control* owner, const char* name, T initial = T{})
      : owner_(owner), name_(name), value_(std::move(initial)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  Property& operator=(T value);
  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const char* name() const { return name_; }

 private:
  Control* owner_;
  const char* name_;
  T value_;
};

class Control {
 public:
  // `index` is the element's index in its control array, -1 for a single control.
  Control(std::string name, int index = -1);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  int index() const { return index_; }
  // "Label10[3]" or "List1".
  std::string id() const;
  // The tab page the control sits on (-1: on the form itself).
  int tab = -1;

  Property<bool> Enabled{this, "Enabled", true};
  Property<bool> Visible{this, "Visible", true};
  Property<int> Left{this, "Left", 0};  // twips
  Property<int> Top{this, "Top", 0};
  Property<int> Width{this, "Width", 0};
  Property<int> Height{this, "Height", 0};
  Property<std::string> ToolTipText{this, "ToolTipText"};
  Property<Color> ForeColor{this, "ForeColor", kBlack};
  Property<Color> BackColor{this, "BackColor", kButtonFace};
  Property<bool> FontBold{this, "FontBold", false};
  Property<int> FontSize{this, "FontSize", 8};
  Property<MousePointer> MousePointerShape{this, "MousePointer", MousePointer::Default};

  // Event slots the owner fills and the binding (or a test) calls.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> MouseMove;
  // The mouse left the control's area (not for a control lying on it, which is still inside).
  std::function<void()> MouseExit;
  std::function<void()> MouseUp;
  // Mouse button pressed (1 left, 2 right, 4 middle) with the shift state (1 Shift, 2 Ctrl, 4 Alt).
  std::function<void(int button, int shift)> MouseDown;
  // Key pressed: Windows virtual-key code ('D' is 68) and the shift state.
  std::function<void(int keyCode, int shift)> KeyDown;

  // Gives the control the keyboard focus: it becomes its form's ActiveControl. A hidden or disabled
  // control cannot take the focus; the request then changes nothing and returns false, as does a
  // control that lies on no form.
  bool SetFocus();
  // The form the control lies on (nullptr until a form registers it).
  Form* form() const { return form_; }

  // Listeners are told the name of each property that changed.
  using Listener = std::function<void(Control&, std::string_view property)>;
  void listen(Listener listener) { listeners_.push_back(std::move(listener)); }
  void changed(std::string_view property);

 private:
  friend class Form;
  std::string name_;
  int index_;
  Form* form_ = nullptr;
  std::vector<Listener> listeners_;
};

template <class T>
Property<T>& Property<T>::operator=(T value) {
  if (!(value == value_)) {
    value_ = std::move(value);
    owner_->changed(name_);
  }
  return *this;
}

}  // namespace corvalis::ui
