/*
 * Builds Form1. The constructor stores the system, dialog and event services, then creates the
 * window, builds each tab's controls and finally calls HighlightsOutOnExit. createWindow sizes the
 * window and captions the tab control's tabs. It opens the tab control on Quick Scan and wires the
 * tab control, the timer and the hidden Properties pop-up item to their handlers before handing
 * each to own.
 */
#include "app/form1.h"
#include "app/form1_layout.h"

namespace corvalis::app {

Form1::Form1(support::System& sys, ui::Dialogs& dialogs, ui::Events& events)
    : ui::Form("Form1"), sys_(sys), dialogs_(dialogs), events_(events) {
  createWindow();
  createInflateTab();
  createQuickScanTab();
  createCrcTab();
  createRedundantDllTab();
  createExtensionsTab();
  createVersionCheckerTab();
  createCleanSystemFolderTab();
  createDependenciesTabs();
  HighlightsOutOnExit();
}

void Form1::createWindow() {
  Width = kWindowWidth;
  Height = kNormalHeight;

  // The tab control fills the client area of the normal height; the restore panel lies below it.
  layout::place(SSTab1, -1, {0, 0, kWindowWidth - 120, 3 * kTabRowHeight + kPageHeight + 60});
  static constexpr const char* kCaptions[] = {"Inflate a File",          "Quick Scan",
                                              "Cyclic Redundancy Check", "Redundant DLL Checker",
                                              "Extension Association",   "System Version Checker",
                                              "Clean System Folder",     "Find Dependencies",
                                              "Imports/Exports"};
  // kCaptions has nine entries and the loop reads one per tab, so SSTab1.Tabs() must not exceed
  // nine.
  for (int i = 0; i < SSTab1.Tabs(); ++i) SSTab1.SetTabCaption(i, kCaptions[i]);
  SSTab1.Tab = kTabQuickScan;
  SSTab1.TabClick = [this](int previousTab) { SSTab1_Click(previousTab); };
  SSTab1.MouseMove = [this] { ResetHighlights(); };
  own(SSTab1);

  Timer1.Interval = 700;
  // Timer1 starts disabled, so Timer1_Timer runs only after other code enables it.
  Timer1.Enabled = false;
  Timer1.Tick = [this] { Timer1_Timer(); };
  own(Timer1);

  // A pop-up item is never part of the window itself; PopupMenu shows it.
  mnuProperties.Caption = "Properties";
  mnuProperties.Visible = false;
  mnuProperties.Click = [this] { mnuProperties_Click(); };
  own(mnuProperties);
}

}  // namespace corvalis::app
