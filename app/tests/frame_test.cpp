// The frame of the main window on temporary machines: the tab change, the highlighting of the
// label-buttons, the busy animation, the Quick Scan tab's own commands, the hidden switches and the
// exit. Programs the window starts are our real tools (the batch runner and csu) or launcher_probe.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tests/frame_machine.h"

namespace corvalis::app {
namespace {

using testing::FrameMachine;
using testing::kApp;
using testing::kSystem;
using testing::kWindows;
using ui::MsgResult;

// Works the way the tab strip does: Tab is set to the new page first, then SSTab1_Click is raised
// with the page being left. The handler therefore sees both the previous and the current index.
void changeTab(FrameMachine& m, int tab) {
  const int previous = m.form.SSTab1.Tab;
  m.form.SSTab1.Tab = tab;
  m.form.SSTab1_Click(previous);
}

// Writes placeholder Link.exe, Dumpbin.exe and mspdb60.dll into system32, skipping the one whose
// backslash-prefixed name equals except. The default "" matches none of them, so all three are
// written.
void writeDependencyTools(FrameMachine& m, const std::string& except = "") {
  for (const char* tool : {"\\Link.exe", "\\Dumpbin.exe", "\\mspdb60.dll"})
    if (tool != except) m.machine.writeFile(std::string(kSystem) + tool, "tool");
}

// ---- Tab change --------------------------------------------------------------------------------

TEST(TabChange, AMissingDependencyToolIsReportedAndDisablesTheCommandsThatNeedIt) {
  struct Case {
    const char* missing;
    int tab;
    const char* message;
  };
  // Each case leaves out one tool. A missing mspdb60.dll is reported on entering the dependency
  // page, the same as Link.exe; only Dumpbin.exe is tried through the imports page.
  const Case cases[] = {
      {"\\Link.exe", kTabDependencies, "Unable to load Link.exe. Missing from "},
      {"\\Dumpbin.exe", kTabImportsExports, "Unable to load Dumpbin.exe. Missing from "},
      {"\\mspdb60.dll", kTabDependencies, "Unable to load Mspdb60.dll. Missing from "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FrameMachine m;
    writeDependencyTools(m, c.missing);
    // Queues the exact text, buttons and answer of the one message expected. The text ends with
    // the system folder's path.
    m.dialogs.expectMessage(std::string(c.message) + kSystem, ui::kOkOnly, MsgResult::Ok);

    changeTab(m, c.tab);
    // The commands that run the tools are disabled. Help, exit, restore and tasks stay enabled.
    for (int i : {Command6Index::kFindFileToView, Command6Index::kShowSubDependencies,
                  Command6Index::kDllInfo, Command6Index::kImportsExports, Command6Index::kGoBack})
      EXPECT_FALSE(m.form.Command6[i].Enabled) << i;
    for (int i : {Command6Index::kHelp, Command6Index::kHelpOfImports, Command6Index::kExit,
                  Command6Index::kRestoreAFile, Command6Index::kTasks})
      EXPECT_TRUE(m.form.Command6[i].Enabled) << i;
    // When a tool is missing no Run.bat is written, so the kernel checksum is not started.
    EXPECT_FALSE(m.exists(std::string(kApp) + "\\Run.bat"));
  }
}

TEST(TabChange, OnlyLinkIsReportedWhenEveryToolIsMissing) {
  FrameMachine m;
  // Only one message is queued, so with all three tools missing the test expects the Link.exe
  // report and no other.
  m.dialogs.expectMessage(std::string("Unable to load Link.exe. Missing from ") + kSystem, ui::kOkOnly,
                          MsgResult::Ok);
  changeTab(m, kTabDependencies);
}

// With the tools present and a CRC line of Kernel32.dll already there, tabs 7 and 8 start nothing.
struct DependencyTabsMachine : FrameMachine {
  DependencyTabsMachine() {
    // All three tools are present. ~sum.tmp already holds a CR LF-terminated line, so these tab
    // changes write no batch file and start no program.
    writeDependencyTools(*this);
    machine.writeFile(std::string(kApp) + "\\~sum.tmp", "line\r\n");
  }
  void fillLists() {
    // Puts one item into each List6 element from kDependencies through kExports, which makes four
    // lists, as listSizes' expectations show.
    for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i)
      form.List6[i].AddItem("KERNEL32.dll " + std::to_string(i));
  }
  std::vector<int> listSizes() {
    std::vector<int> sizes;
    for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i)
      sizes.push_back(form.List6[i].ListCount());
    return sizes;
  }
};

TEST(TabChange, TabsSevenAndEightHandTheirListsOverWhileDoNotChangeIsSet) {
  DependencyTabsMachine m;
  changeTab(m, kTabDependencies);
  m.fillLists();
  // DoNotChange is set only after the lists are filled, so the moves that follow must keep them.
  m.form.DoNotChange = true;

  changeTab(m, kTabImportsExports);
  // After moving to page 8, each of the four lists still holds its one item, and the same holds
  // after moving back to 7.
  EXPECT_EQ(m.listSizes(), (std::vector<int>{1, 1, 1, 1}));
  // Page 8 shows the imports list, and returning to page 7 hides it again.
  EXPECT_TRUE(m.form.List6[List6Index::kImports].Visible);
  changeTab(m, kTabDependencies);
  EXPECT_EQ(m.listSizes(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_FALSE(m.form.List6[List6Index::kImports].Visible);
  EXPECT_TRUE(m.form.DoNotChange);

  // Leaving for Quick Scan clears DoNotChange and empties and hides all four lists.
  changeTab(m, kTabQuickScan);
  EXPECT_FALSE(m.form.DoNotChange);
  EXPECT_EQ(m.listSizes(), (std::vector<int>{0, 0, 0, 0}));
  for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i)
    EXPECT_FALSE(m.form.List6[i].Visible) << i;
}

TEST(TabChange, WithoutDoNotChangeEveryChangeEmptiesTheDependencyLists) {
  DependencyTabsMachine m;
  changeTab(m, kTabDependencies);
  m.fillLists();
  // Dirties each piece of page-7 state the change must reset: the file caption, Verify Calls, Go
  // Back and Label30.
  m.form.Label29.Caption = "KERNEL32.DLL";
  m.form.Command6[Command6Index::kVerifyCalls].Enabled = true;
  m.form.Command6[Command6Index::kGoBack].Visible = true;
  m.form.Label30.Visible = false;

  changeTab(m, kTabImportsExports);
  EXPECT_EQ(m.listSizes(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(m.form.Label29.Caption.get(), "");
  EXPECT_FALSE(m.form.Command6[Command6Index::kVerifyCalls].Enabled);
  EXPECT_FALSE(m.form.Command6[Command6Index::kGoBack].Visible);
  EXPECT_TRUE(m.form.Label30.Visible);
  EXPECT_FALSE(m.form.List6[List6Index::kImports].Visible);

  // After a resetting change, the imports list is shown on page 7 and the dependencies list is
  // hidden, as these checks fix.
  changeTab(m, kTabDependencies);
  EXPECT_TRUE(m.form.List6[List6Index::kImports].Visible);
  EXPECT_FALSE(m.form.List6[List6Index::kDependencies].Visible);
}

TEST(TabChange, EnteringTabSixTwiceLeavesOneImportListingWithNull) {
  FrameMachine m;
  const std::string listing = std::string(kApp) + "\\~eds.tmp";
  // Entering page 6 writes ~eds.tmp holding NULL. Entering it twice still leaves a single NULL
  // line, not two.
  changeTab(m, kTabCleanSystemFolder);
  changeTab(m, kTabCleanSystemFolder);
  EXPECT_EQ(m.read(listing), "NULL\r\n");

  // A listing the unused-DLL search has written is its own.
  m.machine.writeFile(listing, "KERNEL32.dll\r\n");
  // A listing with other content is kept exactly as it is.
  changeTab(m, kTabCleanSystemFolder);
  EXPECT_EQ(m.read(listing), "KERNEL32.dll\r\n");
}

TEST(TabChange, PutsEveryToolsTransientStateBack) {
  FrameMachine m;
  Form1& f = m.form;
  // Gives a non-default value to each piece of state a tab change resets, including a tall window,
  // pages 6-8 disabled and a leftover Run.bat.
  f.Label5[Label5Index::kIcon].Caption = "value";
  f.Label25.Caption = "25";
  f.Label28[Label28Index::kDllDescription].Caption = "28";
  f.Label28[Label28Index::kDllCopyright].Caption = "28";
  f.HelpCyclic = true;
  f.HelpMissingCab = true;
  f.Depend = true;
  f.Command7.Enabled = true;
  f.ProgressBar1.Value = 40;
  f.List6[List6Index::kSubDependencies].Height = 1000;
  f.Command6[Command6Index::kTasks].Caption = "Cancel";
  f.Frame3.Visible = false;
  f.UnusedSearchRunning = true;
  f.Height = kTallHeight;
  f.List1.AddItem("C:\\found.txt");
  f.List1.Visible = true;
  f.List2.AddItem(".txt");
  f.Label20[Label20Index::kFindFiles].Enabled = true;
  f.Label20[Label20Index::kFindFiles].Caption = "Cancel";
  f.Command6[Command6Index::kDllInfo].Enabled = true;
  for (int tab : {kTabCleanSystemFolder, kTabDependencies, kTabImportsExports})
    f.SSTab1.SetTabEnabled(tab, false);
  m.machine.writeFile(std::string(kApp) + "\\Run.bat", "@ECHO OFF\r\n");

  // One change to the CRC page is enough to put every one of them back.
  changeTab(m, kTabCrc);
  EXPECT_EQ(f.Label5[Label5Index::kIcon].Caption.get(), "");
  EXPECT_EQ(f.Label25.Caption.get(), "");
  EXPECT_EQ(f.Label28[Label28Index::kDllDescription].Caption.get(), "");
  EXPECT_EQ(f.Label28[Label28Index::kDllCopyright].Caption.get(), "");
  EXPECT_FALSE(f.HelpCyclic);
  EXPECT_FALSE(f.HelpMissingCab);
  EXPECT_FALSE(f.Depend);
  EXPECT_FALSE(f.Command7.Enabled);
  EXPECT_EQ(f.ProgressBar1.Value.get(), 0);
  EXPECT_EQ(f.List6[List6Index::kSubDependencies].Height.get(), 3570);
  EXPECT_EQ(f.Command6[Command6Index::kTasks].Caption.get(), "Tasks");
  EXPECT_TRUE(f.Frame3.Visible);
  EXPECT_FALSE(f.UnusedSearchRunning);
  EXPECT_EQ(f.Height.get(), kNormalHeight);
  EXPECT_EQ(f.List1.ListCount(), 0);
  EXPECT_FALSE(f.List1.Visible);
  EXPECT_EQ(f.List2.ListCount(), 0);
  EXPECT_FALSE(f.Label20[Label20Index::kFindFiles].Enabled);
  EXPECT_EQ(f.Label20[Label20Index::kFindFiles].Caption.get(), "Find Files");
  EXPECT_FALSE(f.Command6[Command6Index::kDllInfo].Enabled);
  for (int tab : {kTabCleanSystemFolder, kTabDependencies, kTabImportsExports})
    EXPECT_TRUE(f.SSTab1.TabEnabled(tab));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\Run.bat"));
  // ~eds.tmp was never written in this test. Its absence shows that a change to the CRC page
  // leaves no import listing behind, unlike a change to page 6.
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~eds.tmp"));
}

TEST(TabChange, DependencyTabStartsTheKernelChecksumThroughRunBat) {
  FrameMachine m;
  writeDependencyTools(m);
  // The stub Kernel32.dll gives csu a file to checksum. The real csu tool is installed as Csu.exe
  // in the program folder.
  m.machine.writeFile(std::string(kSystem) + "\\Kernel32.dll", "MZ kernel");
  m.install("csu", std::string(kApp) + "\\Csu.exe");

  changeTab(m, kTabDependencies);
  // Run.bat calls Csu.exe on the kernel with its output redirected to ~sum.tmp. Every line ends in
  // CR LF.
  EXPECT_EQ(m.read(std::string(kApp) + "\\Run.bat"),
            "@ECHO OFF\r\nCsu.exe C:\\WINNT\\system32\\Kernel32.dll > ~sum.tmp\r\ncls\r\n");
  // The batch runs beside the window, so the test polls ~sum.tmp for up to 60 seconds until csu
  // has written a complete line.
  const std::string sum = m.waitForLine(std::string(kApp) + "\\~sum.tmp");
  EXPECT_NE(sum.find("Kernel32.dll"), std::string::npos) << sum;

  // With the line there the next change only deletes the batch file.
  changeTab(m, kTabImportsExports);
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\Run.bat"));
}

// ---- Highlighting ------------------------------------------------------------------------------

TEST(Highlight, HelpOnTheQuickScanTabAndBackOnTheTabBody) {
  FrameMachine m;
  Form1& f = m.form;
  // Hovering a button lights its panel, turns every button of that group black, and makes only the
  // hovered one bold.
  f.Label4[Label4Index::kHelp].MouseMove();
  EXPECT_EQ(f.Label3.BackColor.get(), kPanelHighlight);
  for (int i = Label4Index::kExit; i <= Label4Index::kViewLogFile; ++i) {
    EXPECT_EQ(f.Label4[i].ForeColor.get(), ui::kBlack) << i;
    EXPECT_EQ(f.Label4[i].FontBold.get(), i == Label4Index::kHelp) << i;
  }

  // Moving over other pages' buttons and then over the tab strip's body returns every panel and
  // button to the dark-red, non-bold look.
  f.Label10[Label10Index::kRemoveFromList].MouseMove();
  f.Command6[Command6Index::kExit].MouseMove();
  f.SSTab1.MouseMove();
  for (ui::Label* panel : {&f.Label3, &f.Label6, &f.Label31, &f.Label32})
    EXPECT_EQ(panel->BackColor.get(), kPanelColor) << panel->id();
  for (auto* group : {&f.Label4, &f.Label10, &f.Command6, &f.Label20, &f.Label8, &f.Label12}) {
    group->forEach([](ui::Label& button) {
      EXPECT_EQ(button.ForeColor.get(), kButtonText) << button.id();
      EXPECT_FALSE(button.FontBold) << button.id();
    });
  }
}

// The scheme reads only when the panel's colour shows around a button's caption: every label-button
// is transparent on its panel, and is a Tab stop so that the keyboard reaches it.
TEST(Highlight, LabelButtonsLieTransparentOnTheirPanelsAndStopTheTabKey) {
  FrameMachine m;
  Form1& f = m.form;
  int buttons = 0;
  for (auto* group : {&f.Label19, &f.Label4, &f.Label8, &f.Label12, &f.Label20, &f.Label10, &f.Command6}) {
    group->forEach([&](ui::Label& button) {
      // Label19's element 0 is the Inflate panel itself. It stays opaque and is not counted as a
      // button.
      if (group == &f.Label19 && button.index() == 0) {
        EXPECT_EQ(button.BackStyle.get(), 1) << "the Inflate panel";
        return;
      }
      EXPECT_EQ(button.BackStyle.get(), 0) << button.id();
      EXPECT_TRUE(button.TabStop) << button.id();
      ++buttons;
    });
  }
  // The button counts per array are: Label19 4 (elements 1-4), Label4 6, Label8 4, Label12 9,
  // Label20 8, Label10 7, Command6 11.
  EXPECT_EQ(buttons, 4 + 6 + 4 + 9 + 8 + 7 + 11);
  // A BackStyle of 1 is opaque, which is what the panels are. Panels are not Tab stops.
  for (ui::Label* panel : {&f.Label3, &f.Label6, &f.Label7, &f.Label11, &f.Label17, &f.Label31, &f.Label32}) {
    EXPECT_EQ(panel->BackStyle.get(), 1) << panel->id();
    EXPECT_FALSE(panel->TabStop) << panel->id();
  }
}

// The light goes out when the mouse leaves a panel or the window, or a dialog takes the window's place.
TEST(Highlight, LeavingThePanelOrTheWindowOrADialogPutsTheLightOut) {
  FrameMachine m;
  Form1& f = m.form;
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  for (const Case& c :
       {Case{"Label3", [&] { f.Label3.MouseExit(); }}, Case{"Label6", [&] { f.Label6.MouseExit(); }},
        Case{"Label19(0)", [&] { f.Label19[Label19Index::kPanel].MouseExit(); }},
        Case{"the window", [&] { f.MouseExit(); }}, Case{"a dialog", [&] { f.Deactivate(); }}}) {
    SCOPED_TRACE(c.what);
    // Lights two panels in a row: Label3 through Quick Scan's Help and then Label6 through the
    // System Version page's Help. The ASSERT makes sure Label6 is lit before the way out is taken.
    f.Label4[Label4Index::kHelp].MouseMove();
    f.Label10[Label10Index::kHelp].MouseMove();
    ASSERT_EQ(f.Label6.BackColor.get(), kPanelHighlight);
    c.leave();
    // Whichever way the light goes out, both panels return to the panel colour, not just the one
    // that was left.
    for (ui::Label* panel : {&f.Label3, &f.Label6}) EXPECT_EQ(panel->BackColor.get(), kPanelColor);
    EXPECT_EQ(f.Label10[Label10Index::kHelp].ForeColor.get(), kButtonText);
    EXPECT_FALSE(f.Label10[Label10Index::kHelp].FontBold);
  }
}

TEST(Highlight, PanelsKeepOrClearTheBoldOfTheirButtons) {
  struct Case {
    const char* panel;
    std::function<void(Form1&)> overButton;
    std::function<void(Form1&)> overPanel;
    std::function<ui::Label&(Form1&)> boldButton;
    bool staysBold;
  };
  // After a button is hovered, moving onto its panel keeps that button bold only for Label3 and
  // Label7. In all six cases the button stays black.
  const Case cases[] = {
      {"Label3", [](Form1& f) { f.Label4_MouseMove(Label4Index::kVisitOurSite); },
       [](Form1& f) { f.Label3_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Label4[Label4Index::kVisitOurSite]; }, true},
      {"Label7", [](Form1& f) { f.Label8_MouseMove(Label8Index::kCheckSystemFiles); },
       [](Form1& f) { f.Label7_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Label8[Label8Index::kCheckSystemFiles]; }, true},
      {"Label6", [](Form1& f) { f.Label10_MouseMove(Label10Index::kRestoreAFile); },
       [](Form1& f) { f.Label6_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Label10[Label10Index::kRestoreAFile]; }, false},
      {"Label17", [](Form1& f) { f.Label20_MouseMove(Label20Index::kGoToKey); },
       [](Form1& f) { f.Label17_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Label20[Label20Index::kGoToKey]; }, false},
      {"Label32", [](Form1& f) { f.Command6_MouseMove(Command6Index::kHelp); },
       [](Form1& f) { f.Label32_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Command6[Command6Index::kHelp]; }, false},
      {"Label31", [](Form1& f) { f.Command6_MouseMove(Command6Index::kRestoreAFile); },
       [](Form1& f) { f.Label31_MouseMove(); },
       [](Form1& f) -> ui::Label& { return f.Command6[Command6Index::kRestoreAFile]; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Each case gets a new machine, so highlight state from one panel cannot carry into the next
    // case.
    FrameMachine m;
    c.overButton(m.form);
    ASSERT_TRUE(c.boldButton(m.form).FontBold);
    c.overPanel(m.form);
    EXPECT_EQ(c.boldButton(m.form).FontBold.get(), c.staysBold);
    EXPECT_EQ(c.boldButton(m.form).ForeColor.get(), ui::kBlack);
  }
}

TEST(Highlight, LoadExtensionsKeepsItsLookUnderTheExtensionPanel) {
  FrameMachine m;
  Form1& f = m.form;
  // Hovering the extension panel turns every Label20 button black except Load Extensions, which
  // keeps the button colour.
  f.Label17_MouseMove();
  EXPECT_EQ(f.Label17.BackColor.get(), kPanelHighlight);
  EXPECT_EQ(f.Label20[Label20Index::kLoadExtensions].ForeColor.get(), kButtonText);
  for (int i = Label20Index::kExit; i <= Label20Index::kDeleteMainKey; ++i)
    EXPECT_EQ(f.Label20[i].ForeColor.get(), ui::kBlack) << i;

  // Hovering Load Extensions itself then gives it the usual black, bold look.
  f.Label20_MouseMove(Label20Index::kLoadExtensions);
  EXPECT_EQ(f.Label20[Label20Index::kLoadExtensions].ForeColor.get(), ui::kBlack);
  EXPECT_TRUE(f.Label20[Label20Index::kLoadExtensions].FontBold);
}

TEST(Highlight, TheTwoDependencyPanelsShareCommand6) {
  FrameMachine m;
  Form1& f = m.form;
  // Command6 buttons light Label31 or Label32 according to their index: Exit lights Label31, while
  // Show Sub Dependencies lights Label32 and puts Label31 out.
  f.Command6_MouseMove(Command6Index::kExit);
  EXPECT_EQ(f.Label31.BackColor.get(), kPanelHighlight);
  f.Command6_MouseMove(Command6Index::kShowSubDependencies);
  EXPECT_EQ(f.Label32.BackColor.get(), kPanelHighlight);
  EXPECT_EQ(f.Label31.BackColor.get(), kPanelColor);
  // Only the buttons of tab 7 take part.
  EXPECT_TRUE(f.Command6[Command6Index::kExit].FontBold);
  EXPECT_TRUE(f.Command6[Command6Index::kShowSubDependencies].FontBold);

  // Hovering a panel directly lights it and puts the other dependency panel out.
  f.Label31_MouseMove();
  EXPECT_EQ(f.Label31.BackColor.get(), kPanelHighlight);
  EXPECT_EQ(f.Label32.BackColor.get(), kPanelColor);
}

TEST(Highlight, InflatePanelIsElementZeroOfItsOwnArray) {
  FrameMachine m;
  Form1& f = m.form;
  f.Label19_MouseMove(Label19Index::kExit);
  EXPECT_EQ(f.Label19[Label19Index::kPanel].BackColor.get(), kPanelHighlight);
  EXPECT_TRUE(f.Label19[Label19Index::kExit].FontBold);
  EXPECT_FALSE(f.Label19[Label19Index::kPanel].FontBold);
  // ResetHighlights returns both the panel colour and the button text colour to their resting
  // values.
  f.ResetHighlights();
  EXPECT_EQ(f.Label19[Label19Index::kPanel].BackColor.get(), kPanelColor);
  EXPECT_EQ(f.Label19[Label19Index::kExit].ForeColor.get(), kButtonText);
}

TEST(Highlight, ClickOnTheRedundantDllPanelLightsIt) {
  FrameMachine m;
  // A click, and not only a hover, lights this panel.
  m.form.Label11_Click();
  EXPECT_EQ(m.form.Label11.BackColor.get(), kPanelHighlight);
}

TEST(Highlight, Command5RestoresTheDefaultPointer) {
  FrameMachine m;
  m.form.MousePointerShape = ui::MousePointer::Hourglass;
  // Hovering Cancel Search puts the pointer back even when it was an hourglass.
  m.form.Command5_MouseMove(Command5Index::kCancelSearch);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

// ---- Busy animation ----------------------------------------------------------------------------

int visiblePicture(Form1& f) {
  // Returns the index of the one visible picture, or -1 if none is shown. A second visible picture
  // fails the test on the spot, and the later index is returned.
  int shown = -1;
  for (int i = Image1Index::kFirstPicture; i <= Image1Index::kLastPicture; ++i) {
    if (!f.Image1[i].Visible) continue;
    EXPECT_EQ(shown, -1) << "two pictures shown";
    shown = i;
  }
  return shown;
}

TEST(BusyAnimation, StepsZeroOneTwoOneZero) {
  FrameMachine m;
  m.form.Image1[Image1Index::kFirstPicture].Visible = true;
  std::vector<int> shown{visiblePicture(m.form)};
  // Six ticks after starting on the first picture give first, middle, last, middle, first, middle,
  // last. The direction reverses at each end, with the middle picture between them.
  for (int tick = 0; tick < 6; ++tick) {
    m.form.Timer1_Timer();
    shown.push_back(visiblePicture(m.form));
  }
  constexpr int kFirst = Image1Index::kFirstPicture;
  constexpr int kMiddle = Image1Index::kMiddlePicture;
  constexpr int kLast = Image1Index::kLastPicture;
  EXPECT_EQ(shown, (std::vector<int>{kFirst, kMiddle, kLast, kMiddle, kFirst, kMiddle, kLast}));
}

TEST(BusyAnimation, ATickWithNoPictureShownDoesNothing) {
  FrameMachine m;
  m.form.Timer1_Timer();
  EXPECT_EQ(visiblePicture(m.form), -1);
  // The tick also leaves GoBack false.
  EXPECT_FALSE(m.form.GoBack);
}

// ---- Quick Scan commands -----------------------------------------------------------------------

TEST(QuickScanCommands, ViewLogFileNeedsNotepadAndTheLog) {
  struct Case {
    bool notepad;
    bool log;
    const char* message;
  };
  // Each case lacks exactly one of the two files and expects the message that names it.
  const Case cases[] = {
      {false, true, "The file Notepad.exe is not present."},
      {true, false, "The file Action.log is not present or has not been started yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FrameMachine m;
    if (c.notepad) m.machine.writeFile(std::string(kWindows) + "\\Notepad.exe", "notepad");
    if (c.log) m.machine.writeFile(std::string(kApp) + "\\Action.log", "log");
    m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    m.form.Label4_Click(Label4Index::kViewLogFile);
  }
}

TEST(QuickScanCommands, ViewLogFileOpensTheLogInNotepadMaximised) {
  FrameMachine m;
  // launcher_probe is installed at Notepad.exe's path, so its report shows the command line and
  // window style it was started with.
  m.install("launcher_probe", std::string(kWindows) + "\\Notepad.exe");
  m.machine.writeFile(std::string(kApp) + "\\Action.log", "log");
  m.form.Label4_Click(Label4Index::kViewLogFile);
  const auto runs = m.probeRuns(1);
  ASSERT_EQ(runs.size(), 1U);
  // The log's path holds a blank, so it is quoted: Notepad gets it whole either way.
  EXPECT_EQ(runs[0].at("CORVALIS_COMMAND_LINE"),
            "C:\\WINNT\\Notepad.exe \"C:\\Program Files\\Corvalis\\Action.log\"");
  // Window style 3 is the maximised show mode.
  EXPECT_EQ(runs[0].at("CORVALIS_WINDOW_STYLE"), "3");
}

TEST(QuickScanCommands, ScanFilesAndProtectedFilesGoToTheirTools) {
  FrameMachine m;
  std::vector<std::string> clicked;
  // The tools' handlers are replaced by recorders, so only the routing from the two buttons is
  // tested.
  m.form.ScanFiles_Click = [&] { clicked.push_back("scan"); };
  m.form.ProtectedFiles_Click = [&] { clicked.push_back("protected"); };
  m.form.Label4_Click(Label4Index::kScanFiles);
  m.form.Label4_Click(Label4Index::kProtectedFiles);
  EXPECT_EQ(clicked, (std::vector<std::string>{"scan", "protected"}));
}

TEST(QuickScanCommands, ExitEndsTheProgram) {
  FrameMachine m;
  m.form.Label4_Click(Label4Index::kExit);
  // Exit asks the system to end the program and does not ask for a restart.
  EXPECT_TRUE(m.sys.ProgramEndRequested);
  EXPECT_FALSE(m.sys.RestartRequested);
}

// ---- Hidden switches ---------------------------------------------------------------------------

TEST(HiddenSwitches, DoubleClickOnTheVersionTextTogglesTheToolWindows) {
  FrameMachine m;
  m.dialogs
      .expectMessage("Do you want NT Corvalis to display the extraction windows?", ui::kYesNo, MsgResult::No)
      .expectMessage("Do you want NT Corvalis to display the extraction windows?", ui::kYesNo, MsgResult::Yes)
      .expectMessage("Do you want NT Corvalis to stop displaying the extraction windows?", ui::kYesNo,
                     MsgResult::Yes);
  // Answering No keeps ShowToolWindows at 0 and Yes sets it to 1. Once it is 1 the question asks
  // about stopping instead, and Yes then sets it back to 0.
  m.form.Label15_DblClick(Label15Index::kVersion);
  EXPECT_EQ(m.form.ShowToolWindows, 0);
  m.form.Label15_DblClick(Label15Index::kVersion);
  EXPECT_EQ(m.form.ShowToolWindows, 1);
  // The other texts of Label15 ignore double-clicks.
  m.form.Label15_DblClick(Label15Index::kAboutVersionConflicts);
  m.form.Label15_DblClick(Label15Index::kWeeklyCheckAdvice);
  EXPECT_EQ(m.form.ShowToolWindows, 1);
  m.form.Label15_DblClick(Label15Index::kVersion);
  EXPECT_EQ(m.form.ShowToolWindows, 0);
}

TEST(HiddenSwitches, DoubleClickOnTheAnimationWhileSavingShowsCompressing) {
  FrameMachine m;
  // Without the saving caption in Label2, a double-click asks nothing and leaves ShowCompressing
  // false.
  m.form.Player_DblClick();
  EXPECT_FALSE(m.form.ShowCompressing);

  m.form.Label2.Caption = "Saving information about changed files. Please Wait!";
  m.dialogs.expectMessage("Display Compressing?", ui::kYesNo, MsgResult::No)
      .expectMessage("Display Compressing?", ui::kYesNo, MsgResult::Yes);
  // No keeps ShowCompressing false, and Yes turns it on.
  m.form.Player_DblClick();
  EXPECT_FALSE(m.form.ShowCompressing);
  m.form.Player_DblClick();
  EXPECT_TRUE(m.form.ShowCompressing);
}

// ---- Exit --------------------------------------------------------------------------------------

TEST(Exit, RemovesTheTemporaryFiles) {
  FrameMachine m;
  const std::string app = kApp;
  const std::string temp = std::string(kWindows) + "\\Temp";
  const std::vector<std::string> files = {app + "\\Run.bat",   app + "\\~sum.tmp",   app + "\\~eds.tmp",
                                          temp + "\\Dump.tmp", temp + "\\Dump1.tmp", temp + "\\Dump2.tmp",
                                          temp + "\\Dum.tmp"};
  for (const std::string& file : files) m.machine.writeFile(file, "x");
  // Action.log is written as a control case: exit must leave it in place.
  m.machine.writeFile(app + "\\Action.log", "kept");

  m.form.Form_Unload();
  for (const std::string& file : files) EXPECT_FALSE(m.exists(file)) << file;
  EXPECT_TRUE(m.exists(app + "\\Action.log"));
  EXPECT_TRUE(m.sys.ProgramEndRequested);
}

TEST(Exit, RemovesAnEmptyBackupFolderAndKeepsAFullOne) {
  const std::string backups = std::string(kWindows) + "\\Bckupdll";
  {
    FrameMachine m;
    // An empty Bckupdll folder is removed on exit.
    m.sys.MakeFolderPath(backups);
    ASSERT_TRUE(m.sys.FolderExists(backups));
    m.form.Form_Unload();
    EXPECT_FALSE(m.sys.FolderExists(backups));
  }
  {
    FrameMachine m;
    // A backup folder that holds a file keeps that file after exit.
    m.machine.writeFile(backups + "\\msvcrt.dll", "dll");
    m.form.Form_Unload();
    EXPECT_TRUE(m.exists(backups + "\\msvcrt.dll"));
  }
}

TEST(Exit, APendingReplacementOffersTheRestart) {
  // Both answers end the program, but only Yes also requests a restart.
  for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    SCOPED_TRACE(ui::resultWord(answer));
    FrameMachine m;
    m.form.RebootPending = true;
    m.dialogs.expectMessage(
        "You need to reboot your computer to finish updating system files. Do you want to reboot now?",
        ui::kYesNo, answer);
    m.form.Form_Unload();
    EXPECT_TRUE(m.sys.ProgramEndRequested);
    EXPECT_EQ(m.sys.RestartRequested, answer == MsgResult::Yes);
  }
}

}  // namespace
}  // namespace corvalis::app
