// A tab change (Click of SSTab1): every tool's transient state is put back, tab 6 gets the seed of
// its import listing, and tabs 7 and 8 check the dependency tools and start the CRC of Kernel32.dll
// that heads the Find Dependencies listing. The steps run even when the same tab is clicked again.
#include <initializer_list>
#include <string>

#include "app/form1.h"
#include "app/help.h"
#include "platform/command_line.h"
#include "platform/launcher.h"

namespace corvalis::app {

namespace {

constexpr int kListHeight = 3570;

bool onDependencyTab(int tab) { return tab == kTabDependencies || tab == kTabImportsExports; }

void clearInformationLabels(Form1& form) {
  for (int i = Label5Index::kExtensionValue; i <= Label5Index::kOpensWith; ++i) form.Label5[i].Caption = "";
  form.Label25.Caption = "";
  form.Label26.Caption = "";
  form.Label27.Caption = "";
  for (int i : {Label28Index::kSystemDllCount, Label28Index::k16BitCount, Label28Index::kDllDescription,
                Label28Index::kDllCopyright})
    form.Label28[i].Caption = "";
}

void resetCleanSystemFolder(Form1& form) {
  form.Command7.Enabled = false;
  form.ProgressBar1.Value = 0;
  for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i) form.List6[i].Height = kListHeight;
  form.Command6[Command6Index::kTasks].Caption = "Tasks";
  // The introduction takes the place of the result lists again.
  form.Frame3.Visible = true;
  form.Label33.Visible = true;
  for (ui::Control* result : std::initializer_list<ui::Control*>{
           &form.List4[List4Index::kDlls32], &form.List7[List7Index::kDlls16],
           &form.Label28[Label28Index::k32BitHeading], &form.Label28[Label28Index::k16BitHeading]})
    result->Visible = false;
  form.UnusedSearchRunning = false;
  form.Height = kNormalHeight;
}

void emptyExtensionListsAndRunBat(Form1& form) {
  form.List1.Clear();
  form.List2.Clear();
  auto& sys = form.sys();
  const std::string runBat = sys.AppFolder + "\\run.bat";
  if (sys.FileExists(runBat)) (void)sys.platform().files().deleteFile(runBat);  // the next run writes it anew
}

// Tabs 7 and 8 hand their lists to each other while DoNotChange is set; every other change forgets
// them.
void handOverDependencyLists(Form1& form, int tab) {
  if (!onDependencyTab(tab)) form.DoNotChange = false;
  if (tab == kTabDependencies && form.DoNotChange) form.List6[List6Index::kImports].Visible = false;
  if (tab == kTabImportsExports && form.DoNotChange) form.List6[List6Index::kImports].Visible = true;
  if (form.DoNotChange) return;
  form.Label30.Visible = true;
  for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i) {
    form.List6[i].Clear();
    form.List6[i].Visible = false;
  }
  form.Command6[Command6Index::kVerifyCalls].Enabled = false;
  form.Label29.Caption = "";
  form.Command6[Command6Index::kGoBack].Visible = false;
  if (tab == kTabDependencies) form.List6[List6Index::kImports].Visible = true;
}

void resetExtensionAndDependencyCommands(Form1& form) {
  form.List1.Visible = false;
  static constexpr const char* kKeyCommands[] = {"Go to Key", "Go to Main Key", "Find Files", "Delete Key",
                                                 "Delete Main Key"};
  for (int i = Label20Index::kGoToKey; i <= Label20Index::kDeleteMainKey; ++i) {
    form.Label20[i].Enabled = false;
    form.Label20[i].Caption = kKeyCommands[i - Label20Index::kGoToKey];
  }
  for (int i = Command6Index::kShowSubDependencies; i <= Command6Index::kImportsExports; ++i)
    form.Command6[i].Enabled = false;
}

void enableToolTabs(Form1& form) {
  for (int tab : {kTabCleanSystemFolder, kTabDependencies, kTabImportsExports})
    form.SSTab1.SetTabEnabled(tab, true);
}

// The unused-DLL search reads the DLLs a file imports from ~eds.tmp; it starts from "NULL".
void seedImportListing(Form1& form) {
  auto& sys = form.sys();
  const std::string listing = sys.AppFolder + "\\~eds.tmp";
  // Only a seed: pewalk.exe writes the listing the search reads; a failure here is met again there.
  if (!sys.FileExists(listing)) (void)sys.platform().files().writeFile(listing, "NULL\r\n");
}

// False after reporting the first of Link.exe, Dumpbin.exe and mspdb60.dll that the system folder lacks.
bool dependencyToolsPresent(Form1& form) {
  struct Tool {
    const char* file;
    const char* message;
  };
  static constexpr Tool kTools[] = {{"\\Link.exe", "Unable to load Link.exe. Missing from "},
                                    {"\\Dumpbin.exe", "Unable to load Dumpbin.exe. Missing from "},
                                    {"\\mspdb60.dll", "Unable to load Mspdb60.dll. Missing from "}};
  auto& sys = form.sys();
  for (const Tool& tool : kTools) {
    if (sys.FileExists(sys.SystemFolder + tool.file)) continue;
    form.dialogs().messageBox(tool.message + sys.SystemFolder, ui::kOkOnly, support::AppTitle);
    for (int i : {Command6Index::kFindFileToView, Command6Index::kShowSubDependencies,
                  Command6Index::kDllInfo, Command6Index::kImportsExports, Command6Index::kGoBack})
      form.Command6[i].Enabled = false;
    return false;
  }
  return true;
}

// Csu.exe's line for Kernel32.dll lands in AppFolder\~sum.tmp, beside the program; the run goes on
// beside ours and nobody waits for it.
void startKernelChecksum(Form1& form) {
  auto& sys = form.sys();
  if (sys.FileExists(sys.AppFolder + "\\~sum.tmp")) return;
  const std::string runBat = sys.AppFolder + "\\Run.bat";
  const std::string commands = "@ECHO OFF\r\nCsu.exe " +
                               platform::quoteArgument(sys.SystemFolder + "\\Kernel32.dll") + " > " +
                               "~sum.tmp\r\ncls\r\n";
  // Nobody checks this run: a Run.bat that cannot be written only costs the CRC line of Kernel32.dll.
  (void)sys.platform().files().writeFile(runBat, commands);
  sys.WaitSeconds(0);
  platform::StartRequest request;
  request.commandLine = runBat;
  request.windowStyle = platform::kSwHide;
  // Inside the batch file Csu.exe and ~sum.tmp are found in the current folder, the program's own.
  request.currentFolder = sys.AppFolder;
  request.startingProgramFolder = sys.AppFolder;
  std::uint32_t processId = 0;
  // Nobody waits for the run: a start that fails leaves the CRC line empty, as a slow run does.
  (void)sys.platform().launcher().start(request, processId);
}

}  // namespace

void Form1::SSTab1_Click(int /*previousTab*/) {
  const int tab = SSTab1.Tab;
  clearInformationLabels(*this);
  ClearHelpTopics(*this);
  resetCleanSystemFolder(*this);
  emptyExtensionListsAndRunBat(*this);
  handOverDependencyLists(*this, tab);
  resetExtensionAndDependencyCommands(*this);
  enableToolTabs(*this);
  if (tab == kTabCleanSystemFolder) seedImportListing(*this);
  if (!onDependencyTab(tab)) return;
  if (!dependencyToolsPresent(*this)) return;
  startKernelChecksum(*this);
}

}  // namespace corvalis::app
