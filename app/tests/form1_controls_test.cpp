// The main window as built: captions, tool tips and initial states of the tabs' controls, the lists'
// sorting, the layout without overlaps, and the routing of the tools' events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/form1.h"
#include "testkit/window_machine.h"

namespace corvalis::app {
namespace {

// The window as built: nothing of start-up has run.
class Form1Controls : public ::testing::Test, protected testkit::WindowMachine<> {
 protected:
  // Uses the default machine description and passes Folders::LeftToStartUp. gtest builds a new
  // fixture for each test, so control state set in one test never reaches another.
  Form1Controls()
      : WindowMachine(testkit::TempMachineOptions::defaultDescription(), testkit::Folders::LeftToStartUp) {}

  // Looks a control up by its id string, such as "Label19[1]" for element 1 of an array or "Text1"
  // for a single control. It throws rather than returning null, so a mistyped or removed id fails
  // the test with the id in the message instead of dereferencing null.
  ui::Control& control(const std::string& id) {
    ui::Control* c = form.find(id);
    if (c == nullptr) throw std::runtime_error("no control " + id);
    return *c;
  }
};

// The casts are tried in turn and the first match wins. Only labels, command buttons, check boxes,
// frames and menu items have a caption here. Every other kind (lists, drives, timers, images,
// players) gives "", which is why the table expects "" for those.
std::string captionOf(const ui::Control& c) {
  if (auto* label = dynamic_cast<const ui::Label*>(&c)) return label->Caption;
  if (auto* button = dynamic_cast<const ui::CommandButton*>(&c)) return button->Caption;
  if (auto* box = dynamic_cast<const ui::CheckBox*>(&c)) return box->Caption;
  if (auto* frame = dynamic_cast<const ui::Frame*>(&c)) return frame->Caption;
  if (auto* item = dynamic_cast<const ui::MenuItem*>(&c)) return item->Caption;
  return "";
}

// One row of the table below: the control's id, its expected caption, its Enabled and Visible
// states, and its tab page. A tab of -1 marks a control that belongs to no page, such as the
// restore panel and the menu item.
struct Expected {
  const char* id;
  const char* caption;
  bool enabled;
  bool visible;
  int tab;
};

// Checks caption, Enabled, Visible and tab together for each listed control. Controls missing from
// the table are not checked by this test.
TEST_F(Form1Controls, ControlsHaveTheirCaptionsStatesAndTabs) {
  const Expected cases[] = {
      // Inflate a File
      {"Label19[1]", "File to Inflate", true, true, 0},
      {"Label19[2]", "Exit", true, true, 0},
      {"Label19[3]", "Destination Folder", false, true, 0},
      {"Label19[4]", "Inflate the File", false, true, 0},
      {"Label24[0]", "New file name:", true, true, 0},
      {"Label24[1]", "File to inflate:", true, true, 0},
      {"Label24[2]", "Install file to:", true, true, 0},
      {"Label18[2]", "", true, false, 0},
      {"Label18[3]", "", true, false, 0},
      {"Text2", "", true, false, 0},
      {"Drive4", "", true, false, 0},
      {"Dir4", "", true, false, 0},
      {"Frame4", "", true, true, 0},
      // Quick Scan
      {"Label4[0]", "Exit", true, true, 1},
      {"Label4[1]", "Scan files", true, true, 1},
      {"Label4[2]", "Visit Our Site", true, true, 1},
      {"Label4[3]", "Help", true, true, 1},
      {"Label4[4]", "Protected Files", true, true, 1},
      {"Label4[5]", "View Log File", true, true, 1},
      {"Command8[0]", "Edit Drives to be search", true, true, 1},
      {"Command8[1]", "Search this Drive", true, false, 1},
      {"Command8[2]", "Do not search this Drive", true, false, 1},
      {"Command8[3]", "Finished", true, false, 1},
      {"Drive5", "", true, false, 1},
      {"Label35", "", true, false, 1},
      // Cyclic Redundancy Check
      {"Label8[0]", "Exit", true, true, 2},
      {"Label8[1]", "Check System Files", true, true, 2},
      {"Label8[2]", "Help", true, true, 2},
      {"Label8[3]", "Check A File", true, true, 2},
      {"Frame1", "About CRCs", true, true, 2},
      {"Player1", "", true, false, 2},
      // Redundant DLL Checker
      {"Label12[0]", "Exit", true, true, 3},
      {"Label12[1]", "Search for Duplicates", true, true, 3},
      {"Label12[2]", "Ca&ncel Search", false, true, 3},
      {"Label12[3]", "Copy to &System", true, true, 3},
      {"Label12[4]", "&Remove from list", true, true, 3},
      {"Label12[5]", "&Delete File", true, true, 3},
      {"Label12[6]", "Delete all Files", true, true, 3},
      {"Label12[7]", "Help", true, true, 3},
      {"Label12[8]", "Find Newer Versions", true, true, 3},
      {"Label16", "Locate dupilcate or newer version DLLs and OCX files on all you local hard drives.", true,
       true, 3},
      {"Check1[0]", "Log actions", true, true, 3},
      {"Check1[1]", "Do not prompt", true, true, 3},
      {"Check1[2]", "Make backups before overwriting", true, true, 3},
      {"Player2", "", true, false, 3},
      // Extension Association
      {"Label20[0]", "Load Extensions", true, true, 4},
      {"Label20[1]", "Exit", true, true, 4},
      {"Label20[2]", "Help", true, true, 4},
      {"Label20[3]", "Go to Key", false, true, 4},
      {"Label20[4]", "Go to Main Key", false, true, 4},
      {"Label20[5]", "Find Files", false, true, 4},
      {"Label20[6]", "Delete Key", false, true, 4},
      {"Label20[7]", "Delete Main Key", false, true, 4},
      {"Command3[0]", "Save Current Extensions Associations", true, true, 4},
      {"Command3[1]", "Restore File Associations", true, true, 4},
      {"List1", "", true, false, 4},
      {"Drive2", "", true, false, 4},
      {"Dir2", "", true, false, 4},
      {"File3", "", true, false, 4},
      {"Player3", "", true, false, 4},
      // System Version Checker
      {"Label10[0]", "Exit", true, true, 5},
      {"Label10[1]", "Save These Files", false, true, 5},
      {"Label10[2]", "Remove From List", false, true, 5},
      {"Label10[3]", "Check System Files", true, true, 5},
      {"Label10[4]", "Restore a File", false, true, 5},
      {"Label10[5]", "Help", true, true, 5},
      {"Label10[6]", "Abort Search", false, true, 5},
      {"Label1[0]", "", true, true, 5},
      {"Label1[5]", "", true, true, 5},
      {"Check2", "Do not show me date changes", true, true, 5},
      {"Player", "", true, false, 5},
      {"Image1[0]", "", true, false, 5},
      {"Image1[1]", "", true, false, 5},
      {"Image1[2]", "", true, false, 5},
      // The restore panel below the tabs
      {"Check4", "Backup file before replacing", true, true, -1},
      {"Command2[0]", "Cancel", true, true, -1},
      {"Command2[1]", "Restore using Windows file", true, true, -1},
      {"Command2[2]", "Restore using last save file", false, true, -1},
      // Clean System Folder
      {"Command4", "Find Unused DLLs", true, true, 6},
      {"Command5[0]", "Cancel Search", false, true, 6},
      {"Command5[1]", "Restore a File", false, true, 6},
      {"Command7", "Archive Files", false, true, 6},
      {"Frame3", "", true, true, 6},
      {"Label28[2]", "16 Bit DLLs", true, false, 6},
      {"Label28[3]", "32 Bit DLLs", true, false, 6},
      {"Label28[4]", "", true, false, 6},
      {"Label28[5]", "", true, false, 6},
      {"List4[0]", "", true, false, 6},
      {"List7[0]", "", true, false, 6},
      {"List7[1]", "", true, false, 6},
      {"List8", "", true, false, 6},
      {"ProgressBar1", "", true, true, 6},
      // Find Dependencies
      {"Command6[0]", "Find File to View", true, true, 7},
      {"Command6[1]", "Help", true, true, 7},
      {"Command6[2]", "Show Sub Dependencies", false, true, 7},
      {"Command6[3]", "DLL Info", false, true, 7},
      {"Command6[4]", "Imports/Exports", false, true, 7},
      {"List6[0]", "", true, false, 7},
      {"List6[2]", "", true, false, 7},
      // Imports/Exports
      {"Command6[5]", "Help", true, true, 8},
      {"Command6[6]", "Go Back", true, false, 8},
      {"Command6[7]", "Exit", true, true, 8},
      {"Command6[8]", "Restore a File", true, true, 8},
      {"Command6[9]", "Verify Calls", false, true, 8},
      {"Command6[10]", "Tasks", true, true, 8},
      {"List6[1]", "", true, false, 8},
      {"List6[3]", "", true, false, 8},
      // Window-wide
      {"mnuProperties", "Properties", true, false, -1},
  };
  // SCOPED_TRACE attaches the id to every failure raised inside this iteration, so a failing row
  // names its control. control() throws on an unknown id, which ends the test at that row.
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.id);
    const ui::Control& c = control(e.id);
    EXPECT_EQ(captionOf(c), e.caption);
    EXPECT_EQ(c.Enabled.get(), e.enabled);
    EXPECT_EQ(c.Visible.get(), e.visible);
    // The tab is compared as a raw page index, so a control moved to another page fails here even
    // when its caption and states still match.
    EXPECT_EQ(c.tab, e.tab);
  }
}

// Each ToolTipText is compared exactly, so the expected strings must match the form's text
// character for character, including spacing and spelling.
TEST_F(Form1Controls, ToolTipsAreTheProgramsOwn) {
  const std::pair<const char*, const char*> cases[] = {
      {"Label19[1]", "Locate a file to expand"},
      {"Label19[3]", "Locate the destination folder"},
      {"Label19[4]", "Expand the selected file"},
      {"Label4[1]", "Find added, deleted, and possible wrong version System files"},
      {"Label8[1]", "Set or check Checksums for System files"},
      {"Label8[3]", "Set or check CheckSums for files other than System files"},
      {"Label12[1]", "Locate all duplicate name dll files on your hard drive"},
      {"Label12[8]", "Locate newerversion of System files that maybe on your hard drive"},
      {"Label12[3]", "Copy all the files in the list to the System folder"},
      {"Label12[5]", "Delete to file selected"},
      {"Label12[4]", "Remove a file from the list sothatifyou use Delete All or Copy All they are omitted"},
      {"Label12[6]",
       "Delete all duplicate files, in secondmode  you can copy all newer files to System folder"},
      {"Label20[0]", "View all registered file extensions"},
      {"Label20[3]", "Open RegEdit to the file extension Key"},
      {"Label20[4]", "Open RegEdit to the Key that thefileextension points to"},
      {"Label20[5]", "Find files with the selected file extension on your hard drives"},
      {"Label20[6]", "Delete the Regisered extension Registry Key"},
      {"Label20[7]", "Delete the Registry Key that the file extension Key points to"},
      {"Label5[0]", "Click here to edit this value"},
      {"Label5[3]", "Click here to edit this value"},
      {"Label10[1]", "Save all added and changed files that are in the list above"},
      {"Label10[2]", "Remove a file from the list above, so you do not save it"},
      {"Label10[3]", "Check the System folder for changed and added files"},
      {"Label10[4]", "Restore a file from the Windows Cabinet files or the Last Save Files list"},
      {"Label10[6]", "Abort Searching for changed files"},
      {"List4[0]", "Right Click for Properties"},
      // Commands without a tool tip show none.
      {"Label12[2]", ""},
      {"Label12[7]", ""},
      {"Label4[0]", ""},
  };
  // The structured binding splits each pair into id and tip. The id is streamed into the failure
  // message because this loop has no SCOPED_TRACE.
  for (const auto& [id, tip] : cases) EXPECT_EQ(control(id).ToolTipText.get(), tip) << id;
}

// Tab indexes run 0 to 8 in the order of the captions below. At three per row, the nine tabs fill
// three rows.
TEST_F(Form1Controls, TabsStandInThreeRowsWithTheirCaptionsAndStartOnQuickScan) {
  // ASSERT rather than EXPECT: with a different tab count, the caption loop below would read
  // indexes 0-8 against a strip of another size.
  ASSERT_EQ(form.SSTab1.Tabs(), 9);
  EXPECT_EQ(form.SSTab1.TabsPerRow(), 3);
  const std::vector<std::string> expected = {"Inflate a File",          "Quick Scan",
                                             "Cyclic Redundancy Check", "Redundant DLL Checker",
                                             "Extension Association",   "System Version Checker",
                                             "Clean System Folder",     "Find Dependencies",
                                             "Imports/Exports"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(form.SSTab1.TabCaption(i), expected[static_cast<std::size_t>(i)]);
  // The form is built showing the Quick Scan page at its normal height. Timer1 has an Interval of
  // 700 and stays off until something enables it.
  EXPECT_EQ(form.SSTab1.Tab.get(), kTabQuickScan);
  EXPECT_EQ(form.Height.get(), kNormalHeight);
  EXPECT_EQ(form.Timer1.Interval.get(), 700);
  EXPECT_FALSE(form.Timer1.Enabled.get());
}

TEST_F(Form1Controls, OnlyTheExtensionAndChangedFilesListsAreSorted) {
  // Collects the ids of every list box that reports Sorted(), whatever its tab.
  std::set<std::string> sorted;
  for (ui::Control* c : form.Controls())
    if (auto* list = dynamic_cast<ui::ListBox*>(c); list != nullptr && list->Sorted()) sorted.insert(c->id());
  // Set equality: any other list box becoming sorted, or either of these becoming unsorted, fails
  // the test.
  EXPECT_EQ(sorted, (std::set<std::string>{"List2", "List5[0]"}));
  // The two result columns of the DLL search keep the order of the walk.
  form.List3[List3Index::kNames].AddItem("b.dll");
  form.List3[List3Index::kNames].AddItem("a.dll");
  EXPECT_EQ(form.List3[List3Index::kNames].List(0), "b.dll");
}

TEST_F(Form1Controls, LabelButtonsAreDarkRedOnBlackPanels) {
  // Each pair is a panel label and the control array of label-buttons drawn on it. Label31 and
  // Label32 both map to Command6, because the two dependency pages share that array.
  const std::pair<ui::Label*, ui::ControlArray<ui::Label>*> groups[] = {
      {&form.Label19[Label19Index::kPanel], &form.Label19},
      {&form.Label3, &form.Label4},
      {&form.Label7, &form.Label8},
      {&form.Label11, &form.Label12},
      {&form.Label17, &form.Label20},
      {&form.Label6, &form.Label10},
      {&form.Label32, &form.Command6},
      {&form.Label31, &form.Command6}};
  for (auto [panel, buttons] : groups) {
    EXPECT_EQ(panel->BackColor.get(), kPanelColor) << panel->id();
    buttons->forEach([&](ui::Label& button) {
      // The Inflate panel is element 0 of Label19 itself, so it is skipped when walking its own
      // buttons.
      if (&button == panel) return;
      EXPECT_EQ(button.ForeColor.get(), kButtonText) << button.id();
      EXPECT_FALSE(button.FontBold.get()) << button.id();
      // Click and MouseMove are handler slots. Converting one to bool checks that a handler is
      // attached, which each label-button needs to act on clicks and hovering.
      EXPECT_TRUE(static_cast<bool>(button.Click)) << button.id();
      EXPECT_TRUE(static_cast<bool>(button.MouseMove)) << button.id();
    });
  }
  // Label5's extension value is not a button: it uses the value text colour on plain black instead
  // of the button scheme.
  EXPECT_EQ(form.Label5[Label5Index::kExtensionValue].ForeColor.get(), kValueText);
  EXPECT_EQ(form.Label5[Label5Index::kExtensionValue].BackColor.get(), ui::kBlack);
}

// Edges use the controls' own units. Right and bottom are exclusive (left + width, top + height),
// so two controls that only touch do not overlap.
struct Rect {
  int left, top, right, bottom;
};

Rect rectOf(const ui::Control& c) { return {c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}; }

// The comparisons are strict on exclusive edges. A control at left 0 with width 100 and another at
// left 100 both reach x = 100, yet 100 < 100 is false, so they do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The comparisons are not strict, so an inner rectangle may share any edge with the outer one. A
// button flush with its panel's border still counts as inside.
bool contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Frames hold their texts and panels hold their label-buttons: those lie wholly inside them.
bool isContainer(const Form1& form, const ui::Control& c) {
  // Every Frame counts as a container. The only other containers are the panel labels listed
  // below, matched by address rather than by id.
  if (dynamic_cast<const ui::Frame*>(&c) != nullptr) return true;
  const ui::Control* const panels[] = {&form.Label19[Label19Index::kPanel],
                                       &form.Label3,
                                       &form.Label7,
                                       &form.Label11,
                                       &form.Label17,
                                       &form.Label6,
                                       &form.Label32,
                                       &form.Label31};
  for (const ui::Control* panel : panels)
    if (panel == &c) return true;
  return false;
}

TEST_F(Form1Controls, VisibleControlsOfATabNeitherOverlapNorLeaveThePage) {
  std::vector<const ui::Control*> placed;
  // Keeps only visible controls that sit on a page. Controls with tab -1 (the restore panel and
  // the menu item) are checked by other tests.
  for (const ui::Control* c : form.Controls())
    if (c->Visible && c->tab >= 0) placed.push_back(c);
  // Guards against a filter that keeps almost nothing, which would let every check below pass
  // without testing anything.
  ASSERT_GT(placed.size(), 100u);
  for (const ui::Control* c : placed) {
    const Rect r = rectOf(*c);
    // A page spans 0..kPageWidth across and 0..kPageHeight down in the control's coordinates.
    // Right and bottom may equal those limits.
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kPageWidth && r.bottom <= kPageHeight)
        << c->id() << " leaves its page";
    EXPECT_GT(c->Width.get(), 0) << c->id();
    EXPECT_GT(c->Height.get(), 0) << c->id();
  }
  // Starting j after i checks each unordered pair of controls once.
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const ui::Control& a = *placed[i];
      const ui::Control& b = *placed[j];
      // Controls on different pages are never shown together, so only overlaps within the same tab
      // matter.
      if (a.tab != b.tab || !overlaps(rectOf(a), rectOf(b))) continue;
      // An overlap is allowed only when one side is a container that wholly encloses the other.
      // Both orders are tried, because the pair's order comes from Controls() and says nothing
      // about which one is the container.
      const bool held = (isContainer(form, a) && contains(rectOf(a), rectOf(b))) ||
                        (isContainer(form, b) && contains(rectOf(b), rectOf(a)));
      EXPECT_TRUE(held) << a.id() << " overlaps " << b.id();
    }
}

TEST_F(Form1Controls, RestorePanelShowsOnlyInTheTallWindow) {
  // This is the bottom of the tab strip in client coordinates. Every restore-panel control must
  // start at or below it.
  const int clientBottomNormal = form.SSTab1.Top + form.SSTab1.Height;
  const ui::Control* const restorePanel[] = {&form.Check4, &form.Command2[Command2Index::kCancel],
                                             &form.Command2[Command2Index::kRestoreUsingWindowsFile],
                                             &form.Command2[Command2Index::kRestoreUsingLastSaveFile]};
  for (const ui::Control* c : restorePanel) {
    EXPECT_GE(c->Top.get(), clientBottomNormal) << c->id();
    // The tall window's client area ends about 465 twips above its outer height.
    EXPECT_LE(c->Top + c->Height, kTallHeight - 465) << c->id();
    EXPECT_LE(c->Left + c->Width, kWindowWidth - 120) << c->id();
  }
  // Together with the first check in the loop, this gives clientBottomNormal <= kNormalHeight -
  // 465 and every panel Top >= clientBottomNormal. So the panel lies outside the normal window's
  // client area and is only seen in the tall one.
  EXPECT_LE(clientBottomNormal, kNormalHeight - 465);
}

TEST_F(Form1Controls, EveryControlIsRegisteredOnceUnderItsId) {
  std::set<std::string> ids;
  // insert's .second is false for an id already present, so a duplicate registration fails with
  // that id.
  for (const ui::Control* c : form.Controls()) EXPECT_TRUE(ids.insert(c->id()).second) << c->id();
  // Spot-checks controls that the tables above never look up through control(): each must be
  // registered under exactly this id.
  for (const char* id :
       {"Label19[0]", "Label15[1]", "Label15[2]", "Label15[3]", "Label13[2]", "Label1[4]", "Label28[0]",
        "Label28[1]", "Label29",    "Label30",    "Label33",    "Label34",    "Label21",   "Label22",
        "Label14",    "Label9",     "Label2",     "Label25",    "Label26",    "Label27",   "Text1",
        "Timer1",     "SSTab1",     "Frame2",     "List2",      "List5[0]",   "List3[0]",  "List3[1]"})
    EXPECT_TRUE(ids.count(id)) << id;
}

TEST_F(Form1Controls, ToolEventsDoNothingUntilAToolAttaches) {
  // No handler is assigned yet, so these events must pass harmlessly through the empty handler
  // slots.
  form.Label10[Label10Index::kCheckSystemFiles].Click();
  form.List3[List3Index::kFolders].KeyDown('D', 0);
  form.List4[List4Index::kDlls32].MouseDown(2, 0);

  std::vector<std::string> seen;
  // Array handlers get the element index first. The recorded strings keep the index plus the key
  // or mouse button, so the routing shows in the result.
  form.Label10_Click = [&](int index) { seen.push_back("Label10 " + std::to_string(index)); };
  form.Command6_Click = [&](int index) { seen.push_back("Command6 " + std::to_string(index)); };
  form.List3_KeyDown = [&](int index, int key, int) {
    seen.push_back("List3 " + std::to_string(index) + " " + std::to_string(key));
  };
  form.List4_MouseDown = [&](int index, int button, int) {
    seen.push_back("List4 " + std::to_string(index) + " " + std::to_string(button));
  };
  form.Dir4_Change = [&] { seen.emplace_back("Dir4"); };
  form.mnuProperties_Click = [&] { seen.emplace_back("Properties"); };
  form.Label10[Label10Index::kCheckSystemFiles].Click();
  form.Command6[Command6Index::kVerifyCalls].Click();
  form.List3[List3Index::kNames].KeyDown('S', 0);
  form.List4[List4Index::kDlls32].MouseDown(2, 0);
  form.Dir4.Change();
  form.mnuProperties.Click();
  // Nothing is recorded from the three events fired before the handlers were attached. The strings
  // fix the indexes: kCheckSystemFiles is 3, kVerifyCalls is 9, kNames is 1 and kDlls32 is 0. The
  // key 'S' arrives as its character code, 83.
  EXPECT_EQ(seen, (std::vector<std::string>{"Label10 3", "Command6 9", "List3 1 83", "List4 0 2", "Dir4",
                                            "Properties"}));
}

TEST_F(Form1Controls, ExplanatoryTextsBreakLinesWithCarriageReturnsAndNameTheProgram) {
  // There are no line feeds at all: the texts below break their lines with bare carriage returns.
  EXPECT_EQ(AboutVersionConflictsText().find('\n'), std::string::npos);
  // rfind returning size minus the phrase's length means the text ends with this phrase.
  EXPECT_EQ(AboutVersionConflictsText().rfind("how to use NT Corvalis"),
            AboutVersionConflictsText().size() - std::string("how to use NT Corvalis").size());
  EXPECT_NE(InflateInstructionsText().find(".\r\r1) To inflate"), std::string::npos);
  EXPECT_NE(AboutCrcText().find("the letter \"A\" to \"a\" the CRC changes"), std::string::npos);
  // rfind starting at position 0 can only match at the very start, so a result of 0 is a
  // starts-with test.
  EXPECT_EQ(WeeklyCheckAdviceText().rfind("It is recommended that \rNT Corvalis be used", 0), 0u);
  EXPECT_NE(CleanSystemFolderIntroText().find("dependencies it has. \r\rOnce"), std::string::npos);
}

}  // namespace
}  // namespace corvalis::app
