// Tab 6, "Clean System Folder": command buttons only, the introduction, the running counts and the
// result lists that take the introduction's place at the end of a search.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kLineHeight;
using layout::place;

namespace {
constexpr int kLeft = 120;
constexpr int kWidth = kPageWidth - 240;
// kWidth is 9120, so each of the two columns is 4500 wide with a 120 gap. The right column starts
// at 4740.
constexpr int kHalf = (kWidth - 120) / 2;
constexpr int kRightHalf = kLeft + kHalf + 120;
}  // namespace

void Form1::createCleanSystemFolderTab() {
  const int tab = kTabCleanSystemFolder;
  // Four buttons with three 120 gaps: (9120 - 360) / 4 = 2190. Column 3 starts at 7050 and ends at
  // 9240, the right edge of kWidth.
  const int buttonWidth = (kWidth - 3 * 120) / 4;
  const auto buttonBox = [&](int column) {
    return layout::Box{kLeft + column * (buttonWidth + 120), 120, buttonWidth, 375};
  };
  place(Command4, tab, buttonBox(0)).Caption = "Find Unused DLLs";
  Command4.Click = [this] { Command4_Click(); };
  own(Command4);
  ui::CommandButton& cancel = place(Command5.add(Command5Index::kCancelSearch), tab, buttonBox(1));
  cancel.Caption = "Cancel Search";
  // Cancel Search, Archive Files and Restore a File start disabled. Only Find Unused DLLs is
  // enabled when the tab first shows.
  cancel.Enabled = false;
  place(Command7, tab, buttonBox(2)).Caption = "Archive Files";
  Command7.Enabled = false;
  Command7.Click = [this] { Command7_Click(); };
  ui::CommandButton& restore = place(Command5.add(Command5Index::kRestoreAFile), tab, buttonBox(3));
  restore.Caption = "Restore a File";
  restore.Enabled = false;
  // Bound after both elements are added, so each Command5 button passes its own index to the
  // shared handlers.
  Command5.forEach([this](ui::CommandButton& button) {
    const int index = button.index();
    button.Click = [this, index] { Command5_Click(index); };
    button.MouseMove = [this, index] { Command5_MouseMove(index); };
  });
  own(Command5[Command5Index::kCancelSearch]);
  own(Command7);
  own(Command5[Command5Index::kRestoreAFile]);

  // The frame holding the introduction, and at the end of a search the space the result lists take
  // over.
  const layout::Box results{kLeft, 600, kWidth, 1620};
  place(Frame3, tab, results);
  own(Frame3);
  place(Label33, tab, {results.left + 120, results.top + 240, results.width - 240, results.height - 360});
  own(Label33);

  // At the end of a search the two result lists with their headings replace the introduction.
  const int listTop = results.top + kLineHeight + 60;
  // The lists start one line plus 60 below the frame's top and end at its bottom edge.
  const int listHeight = results.height - kLineHeight - 60;
  ui::Label& heading32 =
      place(Label28.add(Label28Index::k32BitHeading), tab, {kLeft, results.top, kHalf, kLineHeight});
  heading32.Caption = "32 Bit DLLs";
  heading32.Visible = false;
  ui::Label& heading16 =
      place(Label28.add(Label28Index::k16BitHeading), tab, {kRightHalf, results.top, kHalf, kLineHeight});
  heading16.Caption = "16 Bit DLLs";
  heading16.Visible = false;
  ui::ListBox& dlls32 = place(List4.add(List4Index::kDlls32), tab, {kLeft, listTop, kHalf, listHeight});
  dlls32.ToolTipText = "Right Click for Properties";
  dlls32.Visible = false;
  ui::ListBox& dlls16 = place(List7.add(List7Index::kDlls16), tab, {kRightHalf, listTop, kHalf, listHeight});
  dlls16.Visible = false;
  // The hidden pass list and List8 occupy the same boxes as the 16-bit and 32-bit lists.
  place(List7.add(List7Index::kPassList), tab, {kRightHalf, listTop, kHalf, listHeight}).Visible = false;
  place(List8, tab, {kLeft, listTop, kHalf, listHeight}).Visible = false;
  // Only the two visible result lists forward their click, double-click and mouse-down events.
  dlls32.Click = [this] { List4_Click(List4Index::kDlls32); };
  dlls32.DblClick = [this] { List4_DblClick(List4Index::kDlls32); };
  dlls32.MouseDown = [this](int button, int shift) { List4_MouseDown(List4Index::kDlls32, button, shift); };
  dlls16.Click = [this] { List7_Click(List7Index::kDlls16); };
  dlls16.DblClick = [this] { List7_DblClick(List7Index::kDlls16); };
  dlls16.MouseDown = [this](int button, int shift) { List7_MouseDown(List7Index::kDlls16, button, shift); };
  ownAll(List4);
  ownAll(List7);
  own(List8);

  // The count rows start 120 below the frame.
  int top = results.top + results.height + 120;
  place(Label28.add(Label28Index::kSystemDllCount), tab, {kLeft, top, kHalf, kLineHeight});
  place(Label28.add(Label28Index::k16BitCount), tab, {kRightHalf, top, kHalf, kLineHeight});
  top += kLineHeight + 60;
  place(Label25, tab, {kLeft, top, kHalf, kLineHeight});
  place(Label26, tab, {kRightHalf, top, kHalf, kLineHeight});
  top += kLineHeight + 60;
  place(Label27, tab, {kLeft, top, kWidth, kLineHeight});
  top += kLineHeight + 120;
  place(ProgressBar1, tab, {kLeft, top, kWidth, kLineHeight});
  top += kLineHeight + 120;
  // Description and copyright of a clicked DLL.
  for (int index : {Label28Index::kDllDescription, Label28Index::kDllCopyright}) {
    ui::Label& line = place(Label28.add(index), tab, {kLeft, top, kWidth, kLineHeight});
    line.ForeColor = ui::kRed;
    line.Alignment = 2;
    line.Visible = false;
    top += kLineHeight + 60;
  }
  ownAll(Label28);
  own(Label25);
  own(Label26);
  own(Label27);
  own(ProgressBar1);
}

}  // namespace corvalis::app
