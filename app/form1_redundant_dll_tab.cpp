// Tab 3, "Redundant DLL Checker": the search commands, the two-column result list and the options.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

void Form1::createRedundantDllTab() {
  const int tab = kTabRedundantDll;
  layout::panel(Label11, tab, layout::kStripPanel);
  // Unlike the other strip panels, this one also has a Click handler.
  Label11.Click = [this] { Label11_Click(); };
  Label11.MouseMove = [this] { Label11_MouseMove(); };
  own(Label11);
  // Cancel Search is the only button of this strip created disabled.
  layout::buttonStrip(
      *this, Label12, tab,
      {{Label12Index::kSearchForDuplicates, "Search for Duplicates",
        "Locate all duplicate name dll files on your hard drive"},
       {Label12Index::kFindNewerVersions, "Find Newer Versions",
        "Locate newerversion of System files that maybe on your hard drive"},
       {Label12Index::kCancelSearch, "Ca&ncel Search", "", false},
       {Label12Index::kCopyToSystem, "Copy to &System",
        "Copy all the files in the list to the System folder"},
       {Label12Index::kDeleteFile, "&Delete File", "Delete to file selected"},
       {Label12Index::kRemoveFromList, "&Remove from list",
        "Remove a file from the list sothatifyou use Delete All or Copy All they are omitted"},
       {Label12Index::kAllFiles, "Delete all Files",
        "Delete all duplicate files, in secondmode  you can copy all newer files to System folder"},
       {Label12Index::kHelp, "Help"},
       {Label12Index::kExit, "Exit"}},
      [this](int i) { Label12_Click(i); }, [this](int i) { Label12_MouseMove(i); });

  place(Label16, tab, {kContentLeft, 120, kContentWidth, kLineHeight});
  Label16.Caption = "Locate dupilcate or newer version DLLs and OCX files on all you local hard drives.";
  own(Label16);

  // Folders on the left, names on the right; entry k of one belongs to entry k of the other.
  const int namesWidth = 2400;
  const int listTop = 420;
  // With kLineHeight at 255 this is 2145, so the lists end at 420 + 2145 = 2565.
  const int listHeight = 2400 - kLineHeight;
  // The folders list gets the width left after the fixed 2400 names column. Together the two lists
  // span the content width with no gap.
  place(List3.add(List3Index::kFolders), tab,
        {kContentLeft, listTop, kContentWidth - namesWidth, listHeight});
  place(List3.add(List3Index::kNames), tab,
        {kContentLeft + kContentWidth - namesWidth, listTop, namesWidth, listHeight});
  // Both lists send their own index with Click, Scroll and KeyDown, so one set of handlers serves
  // both columns.
  List3.forEach([this](ui::ListBox& list) {
    const int index = list.index();
    list.Click = [this, index] { List3_Click(index); };
    list.Scroll = [this, index] { List3_Scroll(index); };
    list.KeyDown = [this, index](int keyCode, int shift) { List3_KeyDown(index, keyCode, shift); };
    list.MouseMove = [this] { ResetHighlights(); };
  });
  ownAll(List3);

  // The first status line takes two lines: a search shows "Please wait" on the second.
  const int statusTop = listTop + listHeight + 60;
  place(Label13.add(Label13Index::kSummary), tab, {kContentLeft, statusTop, kContentWidth, 2 * kLineHeight});
  // Each line's top is (i + 1) * kLineHeight below statusTop, taken from its index. These indexes
  // must therefore follow kSummary for the lines to clear its two lines.
  for (int i : {Label13Index::kMessage, Label13Index::kCompared})
    place(Label13.add(i), tab, {kContentLeft, statusTop + (i + 1) * kLineHeight, kContentWidth, kLineHeight});
  ownAll(Label13);

  // Start-up adds the backup folder to the caption of Check1(2).
  const int optionsTop = statusTop + 4 * kLineHeight + 120;
  ui::CheckBox& backups = place(Check1.add(Check1Index::kMakeBackups), tab,
                                {kContentLeft, optionsTop, kContentWidth, kLineHeight});
  backups.Caption = "Make backups before overwriting";
  // Backups and logging start ticked with Value 1.
  backups.Value = 1;
  ui::CheckBox& noPrompt =
      place(Check1.add(Check1Index::kDoNotPrompt), tab, {kContentLeft, optionsTop + 300, 2400, kLineHeight});
  noPrompt.Caption = "Do not prompt";
  // Log actions sits beside Do not prompt on the second option row, 2520 to the right (the 2400
  // width plus a 120 gap).
  ui::CheckBox& log = place(Check1.add(Check1Index::kLogActions), tab,
                            {kContentLeft + 2520, optionsTop + 300, 2400, kLineHeight});
  log.Caption = "Log actions";
  log.Value = 1;
  Check1.forEach([this](ui::CheckBox& box) { box.MouseMove = [this] { ResetHighlights(); }; });
  ownAll(Check1);

  // Player2 is right-aligned on the second option row and starts hidden.
  place(Player2, tab, {kPageWidth - 120 - 720, optionsTop + 300, 720, 720});
  Player2.Visible = false;
  own(Player2);
}

}  // namespace corvalis::app
