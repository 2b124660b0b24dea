// Tab 4, "Extension Association": the extension list, the four value lines, the association
// save and restore, and the hidden lists of the file search.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::place;

// The main key's buttons name up to 27 characters of it ("Delete " and the key), so this tab's strip
// of label-buttons is wider than the other tabs' and its content starts further right.
constexpr int kStripWidth = layout::kStripPanel.width + 480;
// Content starts past the widened strip: with kStripPanel's left of 120 and width of 2160,
// kStripWidth is 2640 and this is 120 + 2640 + 120 = 2880.
constexpr int kContentLeft = layout::kStripPanel.left + kStripWidth + 120;
constexpr int kContentWidth = kPageWidth - kContentLeft - 120;

void Form1::createExtensionsTab() {
  const int tab = kTabExtensions;
  layout::panel(Label17, tab, layout::kStripPanel);
  Label17.MouseMove = [this] { Label17_MouseMove(); };
  own(Label17);
  layout::buttonStrip(
      *this, Label20, tab,
      {{Label20Index::kLoadExtensions, "Load Extensions", "View all registered file extensions"},
       {Label20Index::kGoToKey, "Go to Key", "Open RegEdit to the file extension Key", false},
       {Label20Index::kGoToMainKey, "Go to Main Key",
        "Open RegEdit to the Key that thefileextension points to", false},
       {Label20Index::kFindFiles, "Find Files",
        "Find files with the selected file extension on your hard drives", false},
       {Label20Index::kDeleteKey, "Delete Key", "Delete the Regisered extension Registry Key", false},
       {Label20Index::kDeleteMainKey, "Delete Main Key",
        "Delete the Registry Key that the file extension Key points to", false},
       {Label20Index::kHelp, "Help"},
       {Label20Index::kExit, "Exit"}},
      [this](int i) { Label20_Click(i); }, [this](int i) { Label20_MouseMove(i); });
  // buttonStrip sized the panel and buttons for the standard strip, so both are widened
  // afterwards. Each button grows by the same 480 as the panel.
  Label17.Width = kStripWidth;
  Label20.forEach(
      [](ui::Label& button) { button.Width = button.Width + (kStripWidth - layout::kStripPanel.width); });

  const int listWidth = 1800;
  const int listHeight = 3300;
  place(List2, tab, {kContentLeft, 120, listWidth, listHeight});
  List2.Click = [this] { List2_Click(); };
  List2.MouseMove = [this] { ResetHighlights(); };
  own(List2);

  const int valuesLeft = kContentLeft + listWidth + 120;
  const int valuesWidth = kPageWidth - 120 - valuesLeft;
  // The loop uses each Label5 index as its row number, placing row i at 120 + i * 420. This
  // requires kExtensionValue to kOpensWith to be consecutive, and foundTop below allows for four
  // rows.
  for (int i = Label5Index::kExtensionValue; i <= Label5Index::kOpensWith; ++i) {
    ui::Label& line = place(Label5.add(i), tab, {valuesLeft, 120 + i * 420, valuesWidth, 375});
    line.ForeColor = kValueText;
    line.BackColor = ui::kBlack;
    line.ToolTipText = "Click here to edit this value";
    // Each line captures its own i, so Label5_Click receives the row that was clicked.
    line.Click = [this, i] { Label5_Click(i); };
  }
  ownAll(Label5);

  // List1 starts 60 below the fourth value row (120 + 4 * 420 + 60 = 1860). Its bottom is level
  // with List2's at 120 + listHeight = 3420, which gives a height of 1560.
  const int foundTop = 120 + 4 * 420 + 60;
  place(List1, tab, {valuesLeft, foundTop, valuesWidth, 120 + listHeight - foundTop});
  List1.Visible = false;
  List1.MouseMove = [this] { ResetHighlights(); };
  own(List1);

  const int commandsTop = 120 + listHeight + 120;
  // Two equal command buttons with a 120 gap fill the content width.
  const int commandWidth = (kContentWidth - 120) / 2;
  ui::CommandButton& save = place(Command3.add(Command3Index::kSaveAssociations), tab,
                                  {kContentLeft, commandsTop, commandWidth, 375});
  save.Caption = "Save Current Extensions Associations";
  ui::CommandButton& restore = place(Command3.add(Command3Index::kRestoreAssociations), tab,
                                     {kContentLeft + commandWidth + 120, commandsTop, commandWidth, 375});
  restore.Caption = "Restore File Associations";
  Command3.forEach([this](ui::CommandButton& button) {
    const int index = button.index();
    button.Click = [this, index] { Command3_Click(index); };
  });
  ownAll(Command3);

  // The file search walks these lists without showing them.
  const int searchTop = commandsTop + 495;
  place(Drive2, tab, {kContentLeft, searchTop, 2160, 315}).Visible = false;
  place(Dir2, tab, {kContentLeft + 2280, searchTop, 2160, 315}).Visible = false;
  place(File3, tab, {kContentLeft + 4560, searchTop, 1440, 315}).Visible = false;
  Dir2.Change = [this] { Dir2_Change(); };
  own(Drive2);
  own(Dir2);
  own(File3);
  place(Player3, tab, {kPageWidth - 120 - 720, searchTop, 720, 720}).Visible = false;
  own(Player3);
}

}  // namespace corvalis::app
