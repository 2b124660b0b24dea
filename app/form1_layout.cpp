/*
 * Implements the strip helpers. panel places a label and gives it the panel color. buttonStrip
 * adds each ButtonSpec's index to the control array, stacks the buttons down the strip, styles
 * them to match the panel and hands each to the form.
 */
#include "app/form1_layout.h"

namespace corvalis::app::layout {

namespace {
constexpr int kButtonLeft = kStripPanel.left + 120;
constexpr int kButtonWidth = kStripPanel.width - 240;
constexpr int kButtonHeight = 300;
constexpr int kButtonPitch = 420;
constexpr int kFirstButtonTop = kStripPanel.top + 180;
}  // namespace

ui::Label& panel(ui::Label& label, int tab, Box box) {
  place(label, tab, box);
  label.BackColor = kPanelColor;
  return label;
}

void buttonStrip(ui::Form& form, ui::ControlArray<ui::Label>& group, int tab,
                 std::initializer_list<ButtonSpec> buttons, const std::function<void(int)>& click,
                 const std::function<void(int)>& mouseMove) {
  int row = 0;
  for (const ButtonSpec& spec : buttons) {
    ui::Label& button = group.add(spec.index);
    // row counts specs in the order given, not by index. The third spec sits at kFirstButtonTop +
    // 2 * 420 = 300 + 840 = 1140.
    place(button, tab, {kButtonLeft, kFirstButtonTop + row * kButtonPitch, kButtonWidth, kButtonHeight});
    button.Caption = spec.caption;
    button.ToolTipText = spec.toolTip;
    button.Enabled = spec.enabled;
    button.Visible = spec.visible;
    button.ForeColor = kButtonText;
    button.BackColor = kPanelColor;
    button.BackStyle = 0;
    button.TabStop = true;
    button.FontSize = 10;
    const int index = spec.index;
    // index is captured by value, so each button reports its own index to the shared handler.
    button.Click = [click, index] { click(index); };
    button.MouseMove = [mouseMove, index] { mouseMove(index); };
    form.own(button);
    ++row;
  }
}

}  // namespace corvalis::app::layout
