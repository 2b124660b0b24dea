// The Activate event of the main window: it runs each time the window becomes active again, first at
// the end of start-up. A second copy of the program and a registry without the common-files folder
// end the program here (ProgramEndRequested), without the exit steps.
#include <array>
#include <string>

#include "app/form1.h"
#include "app/settings.h"
#include "app/skip_lists.h"
#include "app/startup_shared.h"

namespace corvalis::app {

namespace {

void showMessage(Form1& form, const std::string& prompt) {
  form.dialogs().messageBox(prompt, ui::kOkOnly, support::AppTitle);
}

// "Restore a File" of the Clean System Folder tab has something to restore only once DLLs have been
// archived.
void enableArchiveRestore(Form1& form) {
  auto& sys = form.sys();
  form.Command5[Command5Index::kRestoreAFile].Enabled =
      DirFindsFile(sys, sys.WindowsFolder + "\\Bckupdll\\16bit\\*.*") ||
      DirFindsFile(sys, sys.WindowsFolder + "\\Bckupdll\\32bit\\*.*");
}

// On a 640x480 screen the window is moved up so that its lower edge stays visible.
void fitScreen(Form1& form) {
  const auto resolution =
      form.sys().ReadRegValue("Config\\0001\\Display\\Settings", "Resolution", support::kRootLocalMachine);
  if (resolution == "640,480") form.Top = 250;
}

// Changing the box's value runs its Click handler, as the window does.
void setCheck3(Form1& form, int value) {
  if (form.Check3.Value == value) return;
  form.Check3.Value = value;
  form.Check3_Click();
}

void showCrcStatus(Form1& form) {
  auto& sys = form.sys();
  const std::string crcFile = sys.AppFolder + "\\CRC.sfc";
  if (sys.FileExists(crcFile)) {
    form.Label9.Caption = "CRCs last saved " + LastWriteDateText(sys, crcFile);
    setCheck3(form, 0);
    form.Check3.Caption = "Update CRCs for System Files";
  } else {
    form.Label9.Caption = "System file CRCs not saved";
    setCheck3(form, 1);
    form.Check3.Caption = "Save CRCs for System Files";
  }
}

void setExplanatoryTexts(Form1& form) {
  form.Label21.Caption = InflateInstructionsText();
  form.Label22.Caption = QuickScanIntroText();
  form.Label14.Caption = AboutCrcText();
  form.Label15[Label15Index::kAboutVersionConflicts].Caption = AboutVersionConflictsText();
}

void enableAllTabs(Form1& form) {
  for (int tab = 0; tab < form.SSTab1.Tabs(); ++tab) form.SSTab1.SetTabEnabled(tab, true);
}

// Only the first missing tool is named; the message repeats at every activation while it is missing.
void checkRequiredTools(Form1& form) {
  auto& sys = form.sys();
  struct Tool {
    const char* file;
    const char* named;
  };
  static constexpr std::array<Tool, 5> kTools = {{{"\\Csu.exe", "\\Csu.exe"},
                                                  {"\\extract.exe", "\\Extract.exe"},
                                                  {"\\extract.pif", "\\Extract.pif"},
                                                  {"\\Cabarc.exe", "\\Cabarc.exe"},
                                                  {"\\expand.exe", "\\Expand.exe"}}};
  for (const auto& tool : kTools) {
    if (sys.FileExists(sys.AppFolder + tool.file)) continue;
    showMessage(form, "The file " + sys.AppFolder + tool.named + " is missing, " + support::AppTitle +
                          " will not run properly.");
    return;
  }
}

// The marker "Ran" is set while Expand.exe ("1"), Csu.exe ("2") or Extract.exe ("3") runs; still set
// now, that run never came back last time.
void reportUnfinishedToolRun(Form1& form) {
  auto& sys = form.sys();
  Settings settings(sys.platform().registry());
  const std::string ran = settings.GetSetting("Content", "Ran");
  if (ran.empty()) return;
  const std::string tool = ran == "1" ? "\\Expand.exe" : ran == "3" ? "\\Extract.exe" : "\\Csu.exe";
  showMessage(form,
              "It appears that you had a problem the last time you ran " + std::string(support::AppTitle) +
                  ". You need to check the file " + sys.AppFolder + tool +
                  ". Right click the file, select Properties, then click on the Program tab and make sure "
                  "that the Close ON Exit box is checked.");
  if (ran != "2") {
    showMessage(
        form,
        "Please click on help and NT Corvalis will explain what else you need to check for. If "
        "everything appears to be OK then a file is corrupt and cannot be open or the CD is damaged.");
    form.HelpMissingCab = true;
  }
  settings.SaveSetting("Content", "Ran", "");
}

}  // namespace

void Form1::Form_Activate() {
  if (PrevInstance) {
    sys().ProgramEndRequested = true;
    return;
  }
  UpdateSkipLists(sys());
  // Files are opened, written and closed within each step here, so none is left open to close.
  CommonDir = sys().ShellFolderPath("commonfiles");
  if (sys().ProgramEndRequested) return;
  enableArchiveRestore(*this);
  Label34.Caption = FindDependenciesIntroText();
  fitScreen(*this);
  showCrcStatus(*this);
  setExplanatoryTexts(*this);
  CheckBrowser();
  enableAllTabs(*this);
  checkRequiredTools(*this);
  reportUnfinishedToolRun(*this);
}

}  // namespace corvalis::app
