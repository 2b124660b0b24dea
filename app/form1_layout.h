#pragma once
// The building blocks of Form1's layout: placing a control on a tab page, and a tab's label-buttons
// as a vertical strip on their dark panel at the left edge of the page.
#include <functional>
#include <initializer_list>
#include <string>

#include "app/form1.h"

namespace corvalis::app::layout {

struct Box {
  int left;
  int top;
  int width;
  int height;
};

// The content area of a page beside the button strip.
inline constexpr int kContentLeft = 2400;
inline constexpr int kContentWidth = kPageWidth - kContentLeft - 120;
inline constexpr int kLineHeight = 255;  // one line of 8-point text

template <class C>
C& place(C& control, int tab, Box box) {
  control.tab = tab;
  control.Left = box.left;
  control.Top = box.top;
  control.Width = box.width;
  control.Height = box.height;
  return control;
}

// One label-button of a strip, in the order it appears from the top.
struct ButtonSpec {
  int index;
  const char* caption;
  const char* toolTip = "";
  bool enabled = true;
  bool visible = true;
};

// The dark panel behind a group of label-buttons.
ui::Label& panel(ui::Label& label, int tab, Box box);

// Creates the buttons of `group` on a panel made with `panel`, top to bottom in the order given, and
// wires their Click and MouseMove to the handlers with the button's index.
void buttonStrip(ui::Form& form, ui::ControlArray<ui::Label>& group, int tab,
                 std::initializer_list<ButtonSpec> buttons, const std::function<void(int)>& click,
                 const std::function<void(int)>& mouseMove);

// The panel box of a strip at the page's left edge.
inline constexpr Box kStripPanel{120, 120, 2160, 4740};

}  // namespace corvalis::app::layout
