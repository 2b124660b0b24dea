// Tab 0, "Inflate a File": the label-buttons, the instructions and the destination lists.
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

using layout::Box;
using layout::kContentLeft;
using layout::kContentWidth;
using layout::kLineHeight;
using layout::place;

void Form1::createInflateTab() {
  const int tab = kTabInflate;
  // Label19(0) is the panel of its own control array.
  ui::Label& panel = layout::panel(Label19.add(Label19Index::kPanel), tab, layout::kStripPanel);
  panel.MouseMove = [this] { Label19_MouseMove(Label19Index::kPanel); };
  own(panel);
  // buttonStrip adds the remaining indexes to the same Label19 array as the panel.
  // Label19_MouseMove therefore receives kPanel for the panel and a button's own index for each
  // button.
  layout::buttonStrip(
      *this, Label19, tab,
      {{Label19Index::kFileToInflate, "File to Inflate", "Locate a file to expand"},
       {Label19Index::kDestinationFolder, "Destination Folder", "Locate the destination folder", false},
       {Label19Index::kInflateTheFile, "Inflate the File", "Expand the selected file", false},
       {Label19Index::kExit, "Exit"}},
      [this](int i) { Label19_Click(i); }, [this](int i) { Label19_MouseMove(i); });

  // Each row has a fixed-width caption. The value column starts 120 past it and runs to the page's
  // right margin.
  const int captionWidth = 1440;
  const int valueLeft = kContentLeft + captionWidth + 120;
  const int valueWidth = kPageWidth - 120 - valueLeft;
  struct Row {
    int captionIndex;
    const char* caption;
    int top;
  };
  // The row tops 120, 720 and 1140 match the value controls placed below, so captions and values
  // line up.
  for (const Row& row : {Row{Label24Index::kFileToInflate, "File to inflate:", 120},
                         Row{Label24Index::kNewFileName, "New file name:", 720},
                         Row{Label24Index::kInstallTo, "Install file to:", 1140}}) {
    ui::Label& label =
        place(Label24.add(row.captionIndex), tab, {kContentLeft, row.top, captionWidth, kLineHeight});
    label.Caption = row.caption;
  }
  ownAll(Label24);

  // Label18 holds the shown values for rows one and three. Text2 takes row two's place at 720 and
  // starts hidden.
  place(Label18.add(Label18Index::kFileToInflate), tab, {valueLeft, 120, valueWidth, 2 * kLineHeight});
  place(Text2, tab, {valueLeft, 720, 3000, 315});
  Text2.Visible = false;
  Text2.Change = [this] { Text2_Change(); };
  place(Label18.add(Label18Index::kInstallTo), tab, {valueLeft, 1140, valueWidth, 2 * kLineHeight});
  // Kept for the handlers, never shown.
  place(Label18.add(Label18Index::kShortPath), tab, {valueLeft, 1740, valueWidth, kLineHeight}).Visible =
      false;
  place(Label18.add(Label18Index::kStagedCopy), tab, {valueLeft, 1740, valueWidth, kLineHeight}).Visible =
      false;
  ownAll(Label18);
  own(Text2);

  // lower fills the page below the rows, from 1740 down to 120 above the bottom, so its height is
  // kPageHeight - 1860.
  const Box lower{kContentLeft, 1740, kContentWidth, kPageHeight - 120 - 1740};
  place(Frame4, tab, lower);
  own(Frame4);
  place(Label21, tab, {lower.left + 120, lower.top + 240, lower.width - 240, lower.height - 360});
  own(Label21);

  // The destination lists take Frame4's place once Destination Folder is clicked.
  place(Drive4, tab, {lower.left, lower.top, 3000, 315});
  Drive4.Visible = false;
  Drive4.Change = [this] { Drive4_Change(); };
  own(Drive4);
  // Dir4 sits 420 under Drive4 (its 315 height plus a 105 gap) and takes the rest of lower's
  // height.
  place(Dir4, tab, {lower.left, lower.top + 420, 3000, lower.height - 420});
  Dir4.Visible = false;
  Dir4.Change = [this] { Dir4_Change(); };
  Dir4.Click = [this] { Dir4_Click(); };
  own(Dir4);
}

}  // namespace corvalis::app
