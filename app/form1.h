#pragma once
// Form1, Corvant's main window: the tab control SSTab1 with its nine tool tabs, every control of every
// tab under the program's own names and indexes, the window's variables, and its event handlers.
//
// Geometry is in twips. A control on a tab page (`tab` 0..8) is placed from the top-left corner of
// that page, the area below the three rows of tab captions (kPageWidth x kPageHeight). A control with
// `tab` = -1 is placed from the top-left corner of the window's client area: the restore panel lies
// there below SSTab1 and shows only while the window is kTallHeight high.
//
// Event handlers come in two kinds:
// - Methods of Form1 (Form_Load, SSTab1_Click, Label4_Click, the highlight handlers, ...): the start-up,
//   the main window, the help and the drive editor; each is implemented in its own app/ file.
// - Tool handlers (Label10_Click, Command6_Click, List3_KeyDown, ...): ToolHandler members that a tool
//   class of a later folder attaches to (`form.Label10_Click = [&](int index) { ... };`). Each control
//   of the tool already forwards its event to the member; until a tool attaches, the event does
//   nothing.
//
// A control array's indexes have names, declared once beside the array (`Label10Index::kRestoreAFile`
// for Label10(4)); code and tests use the names, never the numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/file_time.h"
#include "support/system.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::app {

// An event of a tool's control: does nothing until a tool attaches its handler.
template <class... Args>
class ToolHandler {
 public:
  ToolHandler& operator=(std::function<void(Args...)> handler) {
    handler_ = std::move(handler);
    return *this;
  }
  void operator()(Args... args) const {
    if (handler_) handler_(args...);
  }
  explicit operator bool() const { return static_cast<bool>(handler_); }

 private:
  std::function<void(Args...)> handler_;
};

// Window colours of the label-buttons and their panels (0x00BBGGRR).
inline constexpr ui::Color kButtonText = 0x0000C0;  // dark red
inline constexpr ui::Color kPanelColor = ui::kBlack;
inline constexpr ui::Color kPanelHighlight = 0xFFFF80;  // light cyan
inline constexpr ui::Color kValueText = 0x00FF00;       // green value lines of the extension tab

// Window and page sizes in twips.
inline constexpr int kWindowWidth = 9600;
inline constexpr int kNormalHeight = 6525;
inline constexpr int kTallHeight = 7050;  // shows the restore panel
inline constexpr int kTabRowHeight = 330;
inline constexpr int kPageWidth = 9360;
inline constexpr int kPageHeight = 4980;

// Tab indexes of SSTab1.
enum Tab : int {
  kTabInflate = 0,
  kTabQuickScan = 1,
  kTabCrc = 2,
  kTabRedundantDll = 3,
  kTabExtensions = 4,
  kTabVersionChecker = 5,
  kTabCleanSystemFolder = 6,
  kTabDependencies = 7,
  kTabImportsExports = 8,
};

// The explanatory texts of the tabs, set by start-up and never changed; "\r" is one carriage return.
std::string InflateInstructionsText();     // Label21
std::string QuickScanIntroText();          // Label22
std::string AboutVersionConflictsText();   // Label15(2)
std::string WeeklyCheckAdviceText();       // Label15(3)
std::string AboutCrcText();                // Label14
std::string CleanSystemFolderIntroText();  // Label33
std::string FindDependenciesIntroText();   // Label34
std::string ImportsExportsIntroText();     // Label30

class Form1 : public ui::Form {
 public:
  Form1(support::System& sys, ui::Dialogs& dialogs, ui::Events& events);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  support::System& sys() { return sys_; }
  ui::Dialogs& dialogs() { return dialogs_; }
  ui::Events& events() { return events_; }

  // ---- Window-wide controls -----------------------------------------------------------------
  ui::TabControl SSTab1{"SSTab1", 9, 3};
  ui::Timer Timer1{"Timer1"};  // busy animation of the System Version Checker tab, 700 ms
  // The one item of the result lists' pop-up menu on the Clean System Folder tab.
  ui::MenuItem mnuProperties{"mnuProperties"};

  // ---- Tab 0, "Inflate a File" --------------------------------------------------------------
  struct Label19Index {  // (0) the panel; the label-buttons
    enum : int { kPanel = 0, kFileToInflate = 1, kExit = 2, kDestinationFolder = 3, kInflateTheFile = 4 };
  };
  ui::ControlArray<ui::Label> Label19{"Label19"};
  ui::Frame Frame4{"Frame4"};
  ui::Label Label21{"Label21"};  // instructions, in Frame4
  ui::DriveListBox Drive4{"Drive4"};
  ui::DirListBox Dir4{"Dir4"};
  ui::TextBox Text2{"Text2"};  // the new file name
  struct Label24Index {        // the captions beside Text2 and the value labels
    enum : int { kNewFileName = 0, kFileToInflate = 1, kInstallTo = 2 };
  };
  ui::ControlArray<ui::Label> Label24{"Label24"};
  struct Label18Index {  // the value labels; kShortPath and kStagedCopy are never shown
    enum : int {
      kFileToInflate = 0,  // the compressed file's full path, at the end the outcome
      kInstallTo = 1,      // the full path of the file to write
      kShortPath = 2,      // the compressed file's short (8.3) path, handed to the tool
      kStagedCopy = 3,     // the copy beside a target in use, moved at the restart
    };
  };
  ui::ControlArray<ui::Label> Label18{"Label18"};

  // ---- Tab 1, "Quick Scan" ------------------------------------------------------------------
  ui::Label Label3{"Label3"};  // panel
  struct Label4Index {         // the label-buttons
    enum : int {
      kExit = 0,
      kScanFiles = 1,
      kVisitOurSite = 2,
      kHelp = 3,
      kProtectedFiles = 4,
      kViewLogFile = 5
    };
  };
  ui::ControlArray<ui::Label> Label4{"Label4"};
  ui::Label Label22{"Label22"};
  struct Label15Index {  // the texts; there is no Label15(0)
    enum : int {
      kVersion = 1,                // "Version: ...", double-clicked for the tool-window switch
      kAboutVersionConflicts = 2,  // in Frame2, hidden while the drive editor is open
      kWeeklyCheckAdvice = 3,
    };
  };
  ui::ControlArray<ui::Label> Label15{"Label15"};
  ui::Frame Frame2{"Frame2"};
  struct Command8Index {  // the drive exclusion editor
    enum : int { kEditDrives = 0, kSearchThisDrive = 1, kDoNotSearchThisDrive = 2, kFinished = 3 };
  };
  ui::ControlArray<ui::CommandButton> Command8{"Command8"};
  ui::DriveListBox Drive5{"Drive5"};
  ui::Label Label35{"Label35"};

  // ---- Tab 2, "Cyclic Redundancy Check" -----------------------------------------------------
  ui::Label Label7{"Label7"};  // panel
  struct Label8Index {         // the label-buttons
    enum : int { kExit = 0, kCheckSystemFiles = 1, kHelp = 2, kCheckAFile = 3 };
  };
  ui::ControlArray<ui::Label> Label8{"Label8"};
  ui::CheckBox Check3{"Check3"};
  ui::Label Label9{"Label9"};  // status line
  ui::Frame Frame1{"Frame1"};
  ui::Label Label14{"Label14"};  // about CRCs, in Frame1
  ui::Animation Player1{"Player1"};

  // ---- Tab 3, "Redundant DLL Checker" -------------------------------------------------------
  ui::Label Label11{"Label11"};  // panel
  struct Label12Index {          // the label-buttons
    enum : int {
      kExit = 0,
      kSearchForDuplicates = 1,
      kCancelSearch = 2,
      kCopyToSystem = 3,
      kRemoveFromList = 4,
      kDeleteFile = 5,
      kAllFiles = 6,  // "Delete all Files", or "Copy all Files" after a newer-version search
      kHelp = 7,
      kFindNewerVersions = 8,
    };
  };
  ui::ControlArray<ui::Label> Label12{"Label12"};  // label-buttons
  ui::Label Label16{"Label16"};                    // introduction
  struct List3Index {                         // kept in step: entry k of one belongs to entry k of the other
    enum : int { kFolders = 0, kNames = 1 };  // folders end in "\"
  };
  ui::ControlArray<ui::ListBox> List3{"List3"};                // (0) folders, (1) names, kept in step
  struct Label13Index {                                        // the status lines
    enum : int { kSummary = 0, kMessage = 1, kCompared = 2 };  // kCompared: the selected copy's line
  };
  ui::ControlArray<ui::Label> Label13{"Label13"};  // status lines
  struct Check1Index {  // the options; "Log actions" is read by every tool that logs
    enum : int { kLogActions = 0, kDoNotPrompt = 1, kMakeBackups = 2 };
  };
  ui::ControlArray<ui::CheckBox> Check1{"Check1"};
  ui::Animation Player2{"Player2"};

  // ---- Tab 4, "Extension Association" -------------------------------------------------------
  ui::Label Label17{"Label17"};  // panel
  struct Label20Index {          // the label-buttons
    enum : int {
      kLoadExtensions = 0,
      kExit = 1,
      kHelp = 2,
      kGoToKey = 3,
      kGoToMainKey = 4,
      kFindFiles = 5,
      kDeleteKey = 6,
      kDeleteMainKey = 7,
    };
  };
  ui::ControlArray<ui::Label> Label20{"Label20"};
  ui::ListBox List2{"List2", -1, true};  // registered extensions
  struct Label5Index {                   // the four value lines, each editing its key's default value
    enum : int {
      kExtensionValue = 0,  // the selected extension's; also the search's progress and count
      kMainKeyValue = 1,    // its main key's
      kIcon = 2,            // the main key's DefaultIcon
      kOpensWith = 3,       // the main key's Shell\Open\Command
    };
  };
  ui::ControlArray<ui::Label> Label5{"Label5"};
  ui::ListBox List1{"List1"};  // files found by Find Files
  struct Command3Index {       // the associations kept in Extas.dat
    enum : int { kSaveAssociations = 0, kRestoreAssociations = 1 };
  };
  ui::ControlArray<ui::CommandButton> Command3{"Command3"};
  ui::DriveListBox Drive2{"Drive2"};
  ui::DirListBox Dir2{"Dir2"};
  ui::FileListBox File3{"File3"};
  ui::Animation Player3{"Player3"};

  // ---- Tab 5, "System Version Checker" ------------------------------------------------------
  ui::Label Label6{"Label6"};  // panel
  struct Label10Index {        // the label-buttons
    enum : int {
      kExit = 0,
      kSaveTheseFiles = 1,
      kRemoveFromList = 2,
      kCheckSystemFiles = 3,
      kRestoreAFile = 4,
      kHelp = 5,
      kAbortSearch = 6,
    };
  };
  ui::ControlArray<ui::Label> Label10{"Label10"};
  // The column headers over the changed-files list, named by the column they head: on screen they
  // stand in the order Label1(0), (1), (2), (4), (3), (5). Each comparison and the CRC check set them.
  struct Label1Index {
    enum : int { kColumn1 = 0, kColumn2 = 1, kColumn3 = 2, kColumn5 = 3, kColumn4 = 4, kColumn6 = 5 };
  };
  ui::ControlArray<ui::Label> Label1{"Label1"};
  struct List5Index {                  // the tools' meeting point: they put rows here and switch to this tab
    enum : int { kChangedFiles = 0 };  // sorted
  };
  ui::ControlArray<ui::ListBox> List5{"List5"};
  ui::Label Label2{"Label2"};  // status and summary
  ui::CheckBox Check2{"Check2"};
  ui::Animation Player{"Player"};
  struct Image1Index {  // the busy pictures on one spot, shown in turn: first, middle, last, middle, ...
    enum : int { kFirstPicture = 0, kMiddlePicture = 1, kLastPicture = 2 };
  };
  ui::ControlArray<ui::Image> Image1{"Image1"};
  // The restore panel below the tab (tab -1).
  ui::CheckBox Check4{"Check4"};
  struct Command2Index {
    enum : int { kCancel = 0, kRestoreUsingWindowsFile = 1, kRestoreUsingLastSaveFile = 2 };
  };
  ui::ControlArray<ui::CommandButton> Command2{"Command2"};

  // ---- Tab 6, "Clean System Folder" ---------------------------------------------------------
  ui::CommandButton Command4{"Command4"};  // Find Unused DLLs
  struct Command5Index {
    enum : int { kCancelSearch = 0, kRestoreAFile = 1 };
  };
  ui::ControlArray<ui::CommandButton> Command5{"Command5"};
  ui::CommandButton Command7{"Command7"};  // Archive Files
  ui::Frame Frame3{"Frame3"};
  ui::Label Label33{"Label33"};  // introduction, in Frame3
  ui::Label Label25{"Label25"};  // candidate count
  ui::Label Label26{"Label26"};  // processed-file count
  ui::Label Label27{"Label27"};  // current activity, at the end the 32-bit count
  struct Label28Index {
    enum : int {
      kSystemDllCount = 0,
      k16BitCount = 1,
      k16BitHeading = 2,    // "16 Bit DLLs"
      k32BitHeading = 3,    // "32 Bit DLLs"
      kDllDescription = 4,  // red: a clicked DLL's description
      kDllCopyright = 5,    // red: its copyright
    };
  };
  ui::ControlArray<ui::Label> Label28{"Label28"};
  struct List4Index {
    enum : int { kDlls32 = 0 };  // the candidates, at the end the 32-bit DLLs
  };
  ui::ControlArray<ui::ListBox> List4{"List4"};
  struct List7Index {
    enum : int {
      kPassList = 0,  // hidden: the names of the current pass
      kDlls16 = 1,    // the 16-bit DLLs
    };
  };
  ui::ControlArray<ui::ListBox> List7{"List7"};
  ui::ListBox List8{"List8"};  // hidden: process and module paths
  ui::ProgressBar ProgressBar1{"ProgressBar1"};

  // ---- Tabs 7 "Find Dependencies" and 8 "Imports/Exports" -----------------------------------
  ui::Label Label32{"Label32"};  // panel of tab 7
  ui::Label Label31{"Label31"};  // panel of tab 8
  struct Command6Index {         // the label-buttons: (0)..(4) on tab 7, (5)..(10) on tab 8
    enum : int {
      kFindFileToView = 0,
      kHelp = 1,
      kShowSubDependencies = 2,
      kDllInfo = 3,
      kImportsExports = 4,
      kHelpOfImports = 5,
      kGoBack = 6,
      kExit = 7,
      kRestoreAFile = 8,
      kVerifyCalls = 9,
      kTasks = 10,
    };
  };
  ui::ControlArray<ui::Label> Command6{"Command6"};
  ui::Label Label34{"Label34"};
  ui::Label Label29{"Label29"};  // header line of the subject file
  ui::Label Label30{"Label30"};
  struct List6Index {  // the lists: kDependencies and kSubDependencies on tab 7, the others on tab 8
    enum : int {
      kDependencies = 0,
      kImports = 1,
      kSubDependencies = 2,
      kExports = 3,  // also the task list
    };
  };
  ui::ControlArray<ui::ListBox> List6{"List6"};

  // Text1 is named by the highlight rules only; it keeps a place on the System Version Checker tab
  // but is never shown.
  ui::TextBox Text1{"Text1"};

  // ---- Window variables ---------------------------------------------------------------------
  int ShowToolWindows = 0;  // window style of tool runs the user may watch: 0 hidden, 1 normal
  bool ShowCompressing = false;
  bool RebootPending = false;
  bool DoNotChange = false;  // tabs 7 and 8 hand their lists to each other
  bool GoBack = false;       // the busy animation's last step went from picture 2 to 1
  bool ShowMeDate = false;
  // Another copy of the program runs on this machine (App.PrevInstance; set by the session).
  bool PrevInstance = false;
  bool AbortSearch = false;
  bool SaveFiles = false;
  bool StartSearch = false;  // a drive search of tab 3 or 4 runs
  bool UnusedSearchRunning = false;
  std::string SaveFolder;
  std::string CommonDir;
  // The browser of the help page.
  std::string Explore;
  // Pending help topics, in the order in which they win.
  bool HelpMissingCab = false;
  bool HelpMapi32 = false;
  bool HelpExtension = false;
  bool HelpBefore = false;
  bool HelpVersion = false;
  bool HelpRedundant = false;
  bool HelpCyclic = false;
  bool Depend = false;  // the Dependents topic
  // The last choice of the shared open-file dialog (its FileName and FileTitle).
  ui::OpenFileResult CommonDialog1;

  // Redundant DLL Checker.
  bool NewerVersion = false;
  bool PostIt = false;
  std::string InstallPath;
  std::string NortonFolder;
  // Clean System Folder.
  std::string LoadedDll;
  platform::FileTime KernelDate = 0;
  bool Restoring = false;
  bool Collect16BitDlls = false;
  int BinaryFilesProcessed = 0;
  bool ToldToReboot = false;
  // The list last clicked or whose menu was opened (4, 7 on tab 6; 2, 0 on tab 7).
  int ListBox = 0;
  // Find Dependencies and Imports/Exports.
  std::string PathAndFileFound;
  std::string SelectedDll;
  std::string NewDll;
  bool IsNewDll = false;
  // Extension Association.
  bool Started = false;
  std::string ThisMainKey;
  std::string OpenThisKey;
  bool IndexDeleted = false;
  std::uint32_t ReghWnd = 0;

  // ---- Handlers of the main window ----------------------------------------------------------
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void SSTab1_Click(int previousTab);
  void Timer1_Timer();
  void Label4_Click(int index);
  void Label15_DblClick(int index);
  void Player_DblClick();
  void Check2_Click();
  void Command8_Click(int index);
  void CheckBrowser();
  void ShowHelpPage();
  void VisitOurSite();

  // Highlighting of the label-buttons: over a panel, over a button of a group, over the tab body.
  void Label19_MouseMove(int index);  // (0) is the panel of its own group
  void Label3_MouseMove();
  void Label4_MouseMove(int index);
  void Label7_MouseMove();
  void Label8_MouseMove(int index);
  void Label11_MouseMove();
  void Label12_MouseMove(int index);
  void Label17_MouseMove();
  void Label20_MouseMove(int index);
  void Label6_MouseMove();
  void Label10_MouseMove(int index);
  void Label32_MouseMove();
  void Label31_MouseMove();
  void Command6_MouseMove(int index);
  void ResetHighlights();
  // The highlight also goes out when the mouse leaves a panel or the window, and when a dialog or
  // another window comes to the front, so that no group stays lit while the user is elsewhere.
  void HighlightsOutOnExit();
  void Label11_Click();
  void Command5_MouseMove(int index);

  // Tools of later work attach here (see the top of this file). Scan files and Protected Files are
  // the two Quick Scan commands that Label4_Click hands on.
  ToolHandler<> ScanFiles_Click;
  ToolHandler<> ProtectedFiles_Click;
  // Tab 0.
  ToolHandler<int> Label19_Click;
  ToolHandler<> Drive4_Change;
  ToolHandler<> Dir4_Change;
  ToolHandler<> Dir4_Click;
  ToolHandler<> Text2_Change;
  // Tab 2.
  ToolHandler<int> Label8_Click;
  ToolHandler<> Check3_Click;
  // Tab 3.
  ToolHandler<int> Label12_Click;
  ToolHandler<int> List3_Click;
  ToolHandler<int> List3_Scroll;
  ToolHandler<int, int, int> List3_KeyDown;  // index, key code, shift
  // Tab 4.
  ToolHandler<int> Label20_Click;
  ToolHandler<> List2_Click;
  ToolHandler<int> Label5_Click;
  ToolHandler<> Dir2_Change;
  ToolHandler<int> Command3_Click;
  // Tab 5.
  ToolHandler<int> Label10_Click;
  ToolHandler<int> List5_Click;
  ToolHandler<int> Command2_Click;
  // Tab 6.
  ToolHandler<> Command4_Click;
  ToolHandler<int> Command5_Click;
  ToolHandler<> Command7_Click;
  ToolHandler<int> List4_Click;
  ToolHandler<int> List4_DblClick;
  ToolHandler<int, int, int> List4_MouseDown;  // index, button, shift
  ToolHandler<int> List7_Click;
  ToolHandler<int> List7_DblClick;
  ToolHandler<int, int, int> List7_MouseDown;
  ToolHandler<> mnuProperties_Click;
  // Tabs 7 and 8.
  ToolHandler<int> Command6_Click;
  ToolHandler<int> List6_Click;

  // PopupMenu: the window binding shows the item as a pop-up menu at the mouse; without a binding
  // nothing is shown.
  ToolHandler<ui::MenuItem&> PopupMenu;

 private:
  // Building the window, one step per tab (app/form1_*.cpp).
  void createWindow();
  void createInflateTab();
  void createQuickScanTab();
  void createCrcTab();
  void createRedundantDllTab();
  void createExtensionsTab();
  void createVersionCheckerTab();
  void createCleanSystemFolderTab();
  void createDependenciesTabs();

  support::System& sys_;
  ui::Dialogs& dialogs_;
  ui::Events& events_;
};

// The control arrays' index names under the window's namespace: `app::Label10Index::kRestoreAFile`.
using Label19Index = Form1::Label19Index;
using Label4Index = Form1::Label4Index;
using Command8Index = Form1::Command8Index;
using Label8Index = Form1::Label8Index;
using Check1Index = Form1::Check1Index;
using Label20Index = Form1::Label20Index;
using Command3Index = Form1::Command3Index;
using Label10Index = Form1::Label10Index;
using Command2Index = Form1::Command2Index;
using Command6Index = Form1::Command6Index;
using Label12Index = Form1::Label12Index;
using List3Index = Form1::List3Index;
using Label13Index = Form1::Label13Index;
using Label24Index = Form1::Label24Index;
using Label18Index = Form1::Label18Index;
using Label15Index = Form1::Label15Index;
using Label5Index = Form1::Label5Index;
using Label1Index = Form1::Label1Index;
using List5Index = Form1::List5Index;
using Image1Index = Form1::Image1Index;
using Command5Index = Form1::Command5Index;
using Label28Index = Form1::Label28Index;
using List4Index = Form1::List4Index;
using List7Index = Form1::List7Index;
using List6Index = Form1::List6Index;

}  // namespace corvalis::app
