// Label-buttons light up under the mouse: over a panel the panel turns light cyan and its buttons
// black; over a button the same, with that button bold and the rest of its group normal weight; over
// the body of a tab every group returns to dark red on black.
#include <array>

#include "app/form1.h"

namespace corvalis::app {

namespace {

enum class PanelWeight {
  Normal,  // the panel's buttons lose their bold
  Keep,    // the bold a button had stays
};

struct ButtonGroup {
  ui::Label& panel;
  ui::ControlArray<ui::Label>& buttons;
  int first;
  int last;
  int firstLitByPanel;  // Label20(0) keeps its own look while the mouse is over Label17
  PanelWeight panelWeight;
  ui::Label* otherPanel;  // tabs 7 and 8 share Command6: lighting one panel darkens the other
};

enum Group : int {
  kInflateGroup,
  kQuickScanGroup,
  kCrcGroup,
  kRedundantDllGroup,
  kExtensionsGroup,
  kVersionCheckerGroup,
  kDependenciesGroup,
  kImportsExportsGroup,
  kGroupCount
};

std::array<ButtonGroup, kGroupCount> groupsOf(Form1& f) {
  using W = PanelWeight;
  return {{
      {f.Label19[Label19Index::kPanel], f.Label19, Label19Index::kFileToInflate,
       Label19Index::kInflateTheFile, Label19Index::kFileToInflate, W::Keep, nullptr},
      {f.Label3, f.Label4, Label4Index::kExit, Label4Index::kViewLogFile, Label4Index::kExit, W::Keep,
       nullptr},
      {f.Label7, f.Label8, Label8Index::kExit, Label8Index::kCheckAFile, Label8Index::kExit, W::Keep,
       nullptr},
      {f.Label11, f.Label12, Label12Index::kExit, Label12Index::kFindNewerVersions, Label12Index::kExit,
       W::Keep, nullptr},
      {f.Label17, f.Label20, Label20Index::kLoadExtensions, Label20Index::kDeleteMainKey, Label20Index::kExit,
       W::Normal, nullptr},
      {f.Label6, f.Label10, Label10Index::kExit, Label10Index::kAbortSearch, Label10Index::kExit, W::Normal,
       nullptr},
      {f.Label32, f.Command6, Command6Index::kFindFileToView, Command6Index::kImportsExports,
       Command6Index::kFindFileToView, W::Normal, &f.Label31},
      {f.Label31, f.Command6, Command6Index::kHelpOfImports, Command6Index::kTasks,
       Command6Index::kHelpOfImports, W::Normal, &f.Label32},
  }};
}

template <class F>
void forEachButton(const ButtonGroup& group, int from, F&& f) {
  for (int i = from; i <= group.last; ++i)
    if (group.buttons.contains(i)) f(i, group.buttons[i]);
}

void lightPanel(const ButtonGroup& group) {
  group.panel.BackColor = kPanelHighlight;
  if (group.otherPanel) group.otherPanel->BackColor = kPanelColor;
}

void overPanel(Form1& form, Group which) {
  const ButtonGroup group = groupsOf(form)[which];
  lightPanel(group);
  forEachButton(group, group.firstLitByPanel, [&](int, ui::Label& button) {
    button.ForeColor = ui::kBlack;
    if (group.panelWeight == PanelWeight::Normal) button.FontBold = false;
  });
  form.events().processEvents();
}

void overButton(Form1& form, Group which, int index) {
  const ButtonGroup group = groupsOf(form)[which];
  lightPanel(group);
  forEachButton(group, group.first, [&](int i, ui::Label& button) {
    button.ForeColor = ui::kBlack;
    button.FontBold = i == index;
  });
  form.events().processEvents();
}

Group dependencyGroupOf(int command6Index) {
  return command6Index <= Command6Index::kImportsExports ? kDependenciesGroup : kImportsExportsGroup;
}

}  // namespace

void Form1::Label19_MouseMove(int index) {
  if (index == Label19Index::kPanel) {
    overPanel(*this, kInflateGroup);
  } else {
    overButton(*this, kInflateGroup, index);
  }
}
void Form1::Label3_MouseMove() { overPanel(*this, kQuickScanGroup); }
void Form1::Label4_MouseMove(int index) { overButton(*this, kQuickScanGroup, index); }
void Form1::Label7_MouseMove() { overPanel(*this, kCrcGroup); }
void Form1::Label8_MouseMove(int index) { overButton(*this, kCrcGroup, index); }
void Form1::Label11_MouseMove() { overPanel(*this, kRedundantDllGroup); }
void Form1::Label12_MouseMove(int index) { overButton(*this, kRedundantDllGroup, index); }
void Form1::Label17_MouseMove() { overPanel(*this, kExtensionsGroup); }
void Form1::Label20_MouseMove(int index) { overButton(*this, kExtensionsGroup, index); }
void Form1::Label6_MouseMove() { overPanel(*this, kVersionCheckerGroup); }
void Form1::Label10_MouseMove(int index) { overButton(*this, kVersionCheckerGroup, index); }
void Form1::Label32_MouseMove() { overPanel(*this, kDependenciesGroup); }
void Form1::Label31_MouseMove() { overPanel(*this, kImportsExportsGroup); }
void Form1::Command6_MouseMove(int index) { overButton(*this, dependencyGroupOf(index), index); }

void Form1::ResetHighlights() {
  const auto groups = groupsOf(*this);
  for (const ButtonGroup& group : groups) group.panel.BackColor = kPanelColor;
  events().processEvents();
  for (const ButtonGroup& group : groups) {
    forEachButton(group, group.first, [](int, ui::Label& button) {
      button.ForeColor = kButtonText;
      button.FontBold = false;
    });
  }
}

void Form1::HighlightsOutOnExit() {
  for (const ButtonGroup& group : groupsOf(*this)) group.panel.MouseExit = [this] { ResetHighlights(); };
  MouseExit = [this] { ResetHighlights(); };
  Deactivate = [this] { ResetHighlights(); };
}

void Form1::Label11_Click() { Label11.BackColor = kPanelHighlight; }

// While the Clean System Folder tab's search shows the hourglass, its Cancel button still looks clickable.
void Form1::Command5_MouseMove(int /*index*/) { MousePointerShape = ui::MousePointer::Default; }

}  // namespace corvalis::app
