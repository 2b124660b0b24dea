/*
 * Connects the Redundant DLL Checker tab's controls to DllSearch and DllActions. The constructor
 * hooks the form's Label12 and List3 handlers, Label12_Click routes each command by index, and
 * List3 keys map onto the same commands. The two List3 lists are kept on the same selection and
 * scroll position, so a row reads as folder plus name. Selecting a row compares that copy with the
 * system folder's copy. The handlers capture this, so the tab must stay alive while the form can
 * raise them.
 */
#include "dups/redundant_dll_tab.h"

#include "app/folder_lists.h"
#include "database/file_date.h"
#include "dups/version_compare.h"

namespace corvalis::dups {
namespace {

using app::Check1Index;
using app::Form1;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;

// The other list of the pair.
int otherList(int index) { return index == List3Index::kFolders ? List3Index::kNames : List3Index::kFolders; }

}  // namespace

// The search and the actions work on the same form, so the lists one fills are the lists the other
// reads.
RedundantDllTab::RedundantDllTab(Form1& form) : form_(form), search_(form), actions_(form) {
  form_.Label12_Click = [this](int index) { Label12_Click(index); };
  form_.List3_Click = [this](int index) { List3_Click(index); };
  form_.List3_Scroll = [this](int index) { List3_Scroll(index); };
  form_.List3_KeyDown = [this](int index, int keyCode, int shift) { List3_KeyDown(index, keyCode, shift); };
}

void RedundantDllTab::Label12_Click(int index) {
  auto& sys = form_.sys();
  const std::string programFiles = sys.ShellFolderPath("programfiles");
  // A click during program end does nothing, although the shell folder was already read.
  if (sys.ProgramEndRequested) return;
  // NortonFolder is rebuilt on every click, so the delete actions always compare against the
  // current Program Files path.
  form_.NortonFolder = app::WithFinalBackslash(programFiles) + "Symantec\\";
  // Each command starts with the message and compared lines cleared and Label16 hidden.
  form_.Label13[Label13Index::kMessage].Caption = "";
  form_.Label13[Label13Index::kCompared].Caption = "";
  form_.Label16.Visible = false;
  switch (index) {
    case Label12Index::kExit:
      form_.Form_Unload();
      break;
    case Label12Index::kSearchForDuplicates:
      search_.Start(false);
      break;
    case Label12Index::kFindNewerVersions:
      search_.Start(true);
      break;
    case Label12Index::kCancelSearch:
      search_.Cancel();
      break;
    case Label12Index::kCopyToSystem:
      actions_.CopyToSystem();
      break;
    case Label12Index::kRemoveFromList:
      actions_.RemoveFromList();
      break;
    case Label12Index::kDeleteFile:
      actions_.DeleteFile();
      break;
    case Label12Index::kAllFiles:
      actions_.AllFiles();
      break;
    case Label12Index::kHelp:
      form_.HelpRedundant = true;
      form_.ShowHelpPage();
      break;
    default:
      break;
  }
}

void RedundantDllTab::List3_Click(int index) {
  // The selection is copied to the other list before the comparison, which reads the row through
  // the folder list's index.
  form_.List3[otherList(index)].ListIndex = form_.List3[index].ListIndex.get();
  CompareSelected();
}

void RedundantDllTab::List3_Scroll(int index) {
  // Mirroring the top row keeps the two lists scrolled together, so a row's folder and name stay
  // side by side.
  form_.List3[otherList(index)].TopIndex = form_.List3[index].TopIndex.get();
}

void RedundantDllTab::List3_KeyDown(int, int keyCode, int) {
  int command = -1;
  switch (keyCode) {
    case 'D':
      command = Label12Index::kDeleteFile;
      break;
    case 'S':
      command = Label12Index::kCopyToSystem;
      break;
    case 'N':
      command = Label12Index::kCancelSearch;
      break;
    case 'R':
      command = Label12Index::kRemoveFromList;
      break;
    default:
      return;
  }
  // A key runs its command only while that command's label is enabled, so N does nothing once
  // Cancel is off.
  if (form_.Label12[command].Enabled) Label12_Click(command);
}

// The selected copy beside the system folder's: versions and dates, coloured by which is newer.
void RedundantDllTab::CompareSelected() {
  // While a search runs the all-files action is off, and the lists are still growing.
  if (!form_.Label12[Label12Index::kAllFiles].Enabled) return;
  const int entry = form_.List3[List3Index::kFolders].ListIndex;
  // The bounds check rejects an index beyond the folder list's current count.
  if (entry < 0 || entry >= form_.List3[List3Index::kFolders].ListCount()) return;
  auto& sys = form_.sys();
  const std::string name = form_.List3[List3Index::kNames].List(entry);
  const std::string found = form_.List3[List3Index::kFolders].List(entry) + name;
  const std::string system = sys.SystemFolder + "\\" + name;
  // The window stays usable while the two copies are read.
  form_.MousePointerShape = ui::MousePointer::ArrowHourglass;

  // Each major number is read right after its own version read, before the next read replaces it
  // on sys.
  CopyVersion systemCopy{sys.FileVersionString(system)};
  systemCopy.major = systemCopy.has() ? sys.FileVersionMajor : 0;
  CopyVersion foundCopy{sys.FileVersionString(found)};
  foundCopy.major = foundCopy.has() ? sys.FileVersionMajor : 0;

  const database::FileDateReader dateOf(sys);
  form_.Label13[Label13Index::kSummary].Caption = "";
  ui::Label& systemLine = form_.Label13[Label13Index::kMessage];
  ui::Label& foundLine = form_.Label13[Label13Index::kCompared];
  systemLine.Caption = "System File:   " + ShownVersion(systemCopy) + "   " + dateOf(system);
  foundLine.Caption = "Selected File: " + ShownVersion(foundCopy) + "   " + dateOf(found);
  // One colour, from comparing the found copy against the system copy, is used for both lines.
  const ui::Color colour = ComparisonColor(foundCopy, systemCopy);
  systemLine.ForeColor = colour;
  foundLine.ForeColor = colour;
  form_.MousePointerShape = ui::MousePointer::Default;

  // YearMessage compares the two version texts, and a box is shown only when it returns a message.
  if (const auto message = YearMessage(foundCopy.text, systemCopy.text))
    form_.dialogs().messageBox(*message, ui::kOkOnly, support::AppTitle);
}

}  // namespace corvalis::dups
