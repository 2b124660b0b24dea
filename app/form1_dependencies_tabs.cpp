// Tabs 7, "Find Dependencies", and 8, "Imports/Exports": one control array of label-buttons on two
// panels, and the four lists the two pages hand to each other.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

namespace {
// Tab change gives the lists this height.
constexpr int kListTop = 1020;
// Both pages' four lists share kListTop and this height, so they line up on either tab.
constexpr int kListHeight = 3570;
}  // namespace

void Form1::createDependenciesTabs() {
  // Both pages share the Command6 control array, so this one pair of handlers receives the index
  // of every button from both strips.
  const auto click = [this](int i) { Command6_Click(i); };
  const auto mouseMove = [this](int i) { Command6_MouseMove(i); };

  layout::panel(Label32, kTabDependencies, layout::kStripPanel);
  Label32.MouseMove = [this] { Label32_MouseMove(); };
  own(Label32);
  layout::buttonStrip(*this, Command6, kTabDependencies,
                      {{Command6Index::kFindFileToView, "Find File to View"},
                       {Command6Index::kShowSubDependencies, "Show Sub Dependencies", "", false},
                       {Command6Index::kDllInfo, "DLL Info", "", false},
                       {Command6Index::kImportsExports, "Imports/Exports", "", false},
                       {Command6Index::kHelp, "Help"}},
                      click, mouseMove);
  place(Label29, kTabDependencies, {kContentLeft, 120, kContentWidth, 3 * kLineHeight});
  own(Label29);
  // Label34 lies at the same top as the dependency lists, which start hidden.
  place(Label34, kTabDependencies, {kContentLeft, kListTop, kContentWidth, 6 * kLineHeight});
  own(Label34);
  const int subWidth = 2640;
  // The dependency list gets the width left after the sub-dependency list and a 120 gap. The
  // sub-dependency list is right-aligned to the page's 120 margin.
  place(List6.add(List6Index::kDependencies), kTabDependencies,
        {kContentLeft, kListTop, kContentWidth - subWidth - 120, kListHeight});
  place(List6.add(List6Index::kSubDependencies), kTabDependencies,
        {kPageWidth - 120 - subWidth, kListTop, subWidth, kListHeight});

  layout::panel(Label31, kTabImportsExports, layout::kStripPanel);
  Label31.MouseMove = [this] { Label31_MouseMove(); };
  own(Label31);
  // Verify Calls starts disabled. Go Back is created enabled but hidden through the fifth
  // ButtonSpec field.
  layout::buttonStrip(*this, Command6, kTabImportsExports,
                      {{Command6Index::kTasks, "Tasks"},
                       {Command6Index::kVerifyCalls, "Verify Calls", "", false},
                       {Command6Index::kRestoreAFile, "Restore a File"},
                       {Command6Index::kGoBack, "Go Back", "", true, false},
                       {Command6Index::kHelpOfImports, "Help"},
                       {Command6Index::kExit, "Exit"}},
                      click, mouseMove);
  place(Label30, kTabImportsExports, {kContentLeft, 120, kContentWidth, 3 * kLineHeight});
  own(Label30);
  // The two lists are equal halves with a 120 gap between them. half is (kContentWidth - 120) / 2,
  // rounded down by integer division.
  const int half = (kContentWidth - 120) / 2;
  place(List6.add(List6Index::kImports), kTabImportsExports, {kContentLeft, kListTop, half, kListHeight});
  place(List6.add(List6Index::kExports), kTabImportsExports,
        {kContentLeft + half + 120, kListTop, half, kListHeight});

  // Each list captures its own index so List6_Click can tell the four apart. All of them start
  // hidden, whichever page they are on.
  List6.forEach([this](ui::ListBox& list) {
    const int index = list.index();
    list.Visible = false;
    list.Click = [this, index] { List6_Click(index); };
    list.MouseMove = [this] { ResetHighlights(); };
  });
  ownAll(List6);
}

}  // namespace corvalis::app
