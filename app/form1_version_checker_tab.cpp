// Tab 5, "System Version Checker": the commands, the changed-files list with its column headers, the
// busy animation, and the restore panel below the tab control.
#include <algorithm>

#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

void Form1::createVersionCheckerTab() {
  const int tab = kTabVersionChecker;
  layout::panel(Label6, tab, layout::kStripPanel);
  Label6.MouseMove = [this] { Label6_MouseMove(); };
  own(Label6);
  layout::buttonStrip(
      *this, Label10, tab,
      {{Label10Index::kCheckSystemFiles, "Check System Files",
        "Check the System folder for changed and added files"},
       {Label10Index::kSaveTheseFiles, "Save These Files",
        "Save all added and changed files that are in the list above", false},
       {Label10Index::kRemoveFromList, "Remove From List",
        "Remove a file from the list above, so you do not save it", false},
       {Label10Index::kRestoreAFile, "Restore a File",
        "Restore a file from the Windows Cabinet files or the Last Save Files list", false},
       {Label10Index::kAbortSearch, "Abort Search", "Abort Searching for changed files", false},
       {Label10Index::kHelp, "Help"},
       {Label10Index::kExit, "Exit"}},
      [this](int i) { Label10_Click(i); }, [this](int i) { Label10_MouseMove(i); });

  const int listTop = 420;
  const int listHeight = 2700;
  ui::ListBox& changed = place(List5.add(List5Index::kChangedFiles, true), tab,
                               {kContentLeft, listTop, kContentWidth, listHeight});
  changed.Click = [this] { List5_Click(List5Index::kChangedFiles); };
  changed.MouseMove = [this] { ResetHighlights(); };

  // The columns of a row stand in this order on screen, each two tab stops wide (names, versions and
  // dates are padded past the first stop); a header stands over the stop where its column begins.
  // The status column's header, always empty, would begin past the list's right edge: it is kept at
  // the page's edge, one pixel wide.
  const int column = 2 * changed.TabStopWidth();
  const int statusLeft = kContentLeft + kContentWidth - 15;
  int k = 0;
  for (int index : {Label1Index::kColumn1, Label1Index::kColumn2, Label1Index::kColumn3,
                    Label1Index::kColumn4, Label1Index::kColumn5, Label1Index::kColumn6}) {
    const int left = std::min(kContentLeft + ui::ListBox::kTextInset + k++ * column, statusLeft);
    const int width = index == Label1Index::kColumn6 ? 15 : std::min(column, statusLeft - left);
    place(Label1.add(index), tab, {left, 120, width, kLineHeight}).BackStyle = 0;
  }
  ownAll(Label1);
  ownAll(List5);

  const int statusTop = listTop + listHeight + 60;
  const int busyLeft = kPageWidth - 120 - 720;
  place(Label2, tab, {kContentLeft, statusTop, busyLeft - 120 - kContentLeft, 3 * kLineHeight + 60});
  Label2.ForeColor = ui::kRed;
  Label2.MouseMove = [this] { ResetHighlights(); };
  own(Label2);
  place(Player, tab, {busyLeft, statusTop, 720, 720});
  Player.Visible = false;
  Player.DblClick = [this] { Player_DblClick(); };
  Player.MouseMove = [this] { ResetHighlights(); };
  own(Player);
  // The save's busy pictures lie on one spot and take turns.
  for (int i = Image1Index::kFirstPicture; i <= Image1Index::kLastPicture; ++i)
    place(Image1.add(i), tab, {busyLeft + 120, statusTop + 120, 480, 480}).Visible = false;
  ownAll(Image1);

  const int optionTop = statusTop + 3 * kLineHeight + 180;
  place(Check2, tab, {kContentLeft, optionTop, 3600, kLineHeight});
  Check2.Caption = "Do not show me date changes";
  Check2.Click = [this] { Check2_Click(); };
  Check2.MouseMove = [this] { ResetHighlights(); };
  own(Check2);
  place(Text1, tab, {kContentLeft + 3720, optionTop, 1440, kLineHeight}).Visible = false;
  Text1.MouseMove = [this] { ResetHighlights(); };
  own(Text1);

  // The restore panel sits in the strip the tall window height uncovers.
  const int panelTop = SSTab1.Top + SSTab1.Height + 60;
  place(Check4, -1, {120, panelTop + 60, 2760, kLineHeight});
  Check4.Caption = "Backup file before replacing";
  Check4.Value = 1;
  own(Check4);
  struct PanelButton {
    int index;
    const char* caption;
    int left;
    int width;
  };
  for (const PanelButton& b :
       {PanelButton{Command2Index::kRestoreUsingWindowsFile, "Restore using Windows file", 3000, 2640},
        PanelButton{Command2Index::kRestoreUsingLastSaveFile, "Restore using last save file", 5760, 2640},
        PanelButton{Command2Index::kCancel, "Cancel", 8520, 840}}) {
    ui::CommandButton& button = place(Command2.add(b.index), -1, {b.left, panelTop, b.width, 375});
    button.Caption = b.caption;
    const int index = b.index;
    button.Click = [this, index] { Command2_Click(index); };
  }
  // "Restore a File" decides it from the last-save cabinet each time it opens the panel.
  Command2[Command2Index::kRestoreUsingLastSaveFile].Enabled = false;
  ownAll(Command2);
}

}  // namespace corvalis::app
