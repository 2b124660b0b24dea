// Tab 2, "Cyclic Redundancy Check".
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

void Form1::createCrcTab() {
  const int tab = kTabCrc;
  layout::panel(Label7, tab, layout::kStripPanel);
  Label7.MouseMove = [this] { Label7_MouseMove(); };
  own(Label7);
  layout::buttonStrip(
      *this, Label8, tab,
      {{Label8Index::kCheckSystemFiles, "Check System Files", "Set or check Checksums for System files"},
       {Label8Index::kCheckAFile, "Check A File", "Set or check CheckSums for files other than System files"},
       {Label8Index::kHelp, "Help"},
       {Label8Index::kExit, "Exit"}},
      [this](int i) { Label8_Click(i); }, [this](int i) { Label8_MouseMove(i); });

  // Activation sets the caption and tick from the saved CRCs.
  place(Check3, tab, {kContentLeft, 120, 3600, kLineHeight});
  Check3.Caption = "Save CRCs for System Files";
  Check3.Click = [this] { Check3_Click(); };
  Check3.MouseMove = [this] { ResetHighlights(); };
  own(Check3);
  // animationSize is the side of Player1's square box. Label9 is narrowed by it plus a 120 gap, so
  // Label9 ends 120 short of Player1's left edge even though their tops overlap.
  const int animationSize = 720;
  place(Label9, tab, {kContentLeft, 480, kContentWidth - animationSize - 120, kLineHeight});
  Label9.MouseMove = [this] { ResetHighlights(); };
  own(Label9);
  // Player1 is right-aligned to the page's 120 margin and stays hidden until other code shows it.
  place(Player1, tab, {kPageWidth - 120 - animationSize, 0, animationSize, animationSize});
  Player1.Visible = false;
  Player1.MouseMove = [this] { ResetHighlights(); };
  own(Player1);

  // The frame runs from 840 down to 120 above the page bottom, which gives a height of kPageHeight
  // - 960.
  const layout::Box frame{kContentLeft, 840, kContentWidth, kPageHeight - 120 - 840};
  place(Frame1, tab, frame);
  Frame1.Caption = "About CRCs";
  Frame1.MouseMove = [this] { ResetHighlights(); };
  own(Frame1);
  // The text begins below the frame's caption and border.
  place(Label14, tab, {frame.left + 120, frame.top + 360, frame.width - 240, frame.height - 480});
  Label14.MouseMove = [this] { ResetHighlights(); };
  own(Label14);
}

}  // namespace corvalis::app
