// Tab 1, "Quick Scan": the main commands, the version and explanatory texts, and the drive exclusion
// editor that shares Frame2 with the text about version conflicts.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

void Form1::createQuickScanTab() {
  const int tab = kTabQuickScan;
  layout::panel(Label3, tab, layout::kStripPanel);
  Label3.MouseMove = [this] { Label3_MouseMove(); };
  own(Label3);
  layout::buttonStrip(
      *this, Label4, tab,
      {{Label4Index::kScanFiles, "Scan files",
        "Find added, deleted, and possible wrong version System files"},
       {Label4Index::kProtectedFiles, "Protected Files"},
       {Label4Index::kViewLogFile, "View Log File"},
       {Label4Index::kHelp, "Help"},
       {Label4Index::kVisitOurSite, "Visit Our Site"},
       {Label4Index::kExit, "Exit"}},
      [this](int i) { Label4_Click(i); }, [this](int i) { Label4_MouseMove(i); });

  place(Label22, tab, {kContentLeft, 120, kContentWidth, 2 * kLineHeight});
  Label22.MouseMove = [this] { ResetHighlights(); };
  own(Label22);

  place(Label15.add(Label15Index::kVersion), tab, {kContentLeft, 660, 2400, kLineHeight});

  const layout::Box frame{kContentLeft, 1020, kContentWidth, 2940};
  place(Frame2, tab, frame);
  own(Frame2);
  const int inLeft = frame.left + 120;
  const int inWidth = frame.width - 240;
  place(Label15.add(Label15Index::kAboutVersionConflicts), tab, {inLeft, frame.top + 180, inWidth, 2220});
  place(Label15.add(Label15Index::kWeeklyCheckAdvice), tab,
        {kContentLeft, frame.top + frame.height + 60, kContentWidth, 3 * kLineHeight});
  Label15.forEach([this](ui::Label& label) {
    const int index = label.index();
    label.DblClick = [this, index] { Label15_DblClick(index); };
    label.MouseUp = [this] { ResetHighlights(); };
  });
  ownAll(Label15);

  // The drive exclusion editor: only "Edit Drives to be search" shows until it is opened.
  place(Label35, tab, {inLeft, frame.top + 180, inWidth, 2 * kLineHeight});
  Label35.Visible = false;
  own(Label35);
  place(Drive5, tab, {inLeft, frame.top + 840, 3000, 315});
  Drive5.Visible = false;
  own(Drive5);
  struct EditorButton {
    int index;
    const char* caption;
    int left;
    int top;
    bool visible;
  };
  // Each caption says what its button does: (1) takes the drive off the list of drives not searched,
  // (2) puts it on.
  const int right = inLeft + 3240;
  for (const EditorButton& b :
       {EditorButton{Command8Index::kEditDrives, "Edit Drives to be search", inLeft, frame.top + 2460, true},
        EditorButton{Command8Index::kSearchThisDrive, "Search this Drive", right, frame.top + 840, false},
        EditorButton{Command8Index::kDoNotSearchThisDrive, "Do not search this Drive", right,
                     frame.top + 1320, false},
        EditorButton{Command8Index::kFinished, "Finished", right, frame.top + 1800, false}}) {
    ui::CommandButton& button = place(Command8.add(b.index), tab, {b.left, b.top, 2400, 375});
    button.Caption = b.caption;
    button.Visible = b.visible;
    const int index = b.index;
    button.Click = [this, index] { Command8_Click(index); };
  }
  ownAll(Command8);
}

}  // namespace corvalis::app
