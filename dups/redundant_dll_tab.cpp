#include "dups/redundant_dll_tab.h"

#include "app/folder_lists.h"
#include "database/file_date.h"
#include "dups/version_compare.h"

namespace corvalis::dups {
namespace {

using app::Form1;

// The other list of the pair.
int otherList(int index) { return index == Form1::kList3Folders ? Form1::kList3Names : Form1::kList3Folders; }

}  // namespace

RedundantDllTab::RedundantDllTab(Form1& form) : form_(form), search_(form), actions_(form) {
  form_.Label12_Click = [this](int index) { Label12_Click(index); };
  form_.List3_Click = [this](int index) { List3_Click(index); };
  form_.List3_Scroll = [this](int index) { List3_Scroll(index); };
  form_.List3_KeyDown = [this](int index, int keyCode, int shift) { List3_KeyDown(index, keyCode, shift); };
}

void RedundantDllTab::Label12_Click(int index) {
  auto& sys = form_.sys();
  const std::string programFiles = sys.ShellFolderPath("programfiles");
  if (sys.ProgramEndRequested) return;
  form_.NortonFolder = app::WithFinalBackslash(programFiles) + "Symantec\\";
  form_.Label13[Form1::kLabel13Message].Caption = "";
  form_.Label13[Form1::kLabel13Compared].Caption = "";
  form_.Label16.Visible = false;
  switch (index) {
    case Form1::kLabel12Exit:
      form_.Form_Unload();
      break;
    case Form1::kLabel12SearchDuplicates:
      search_.Start(false);
      break;
    case Form1::kLabel12FindNewer:
      search_.Start(true);
      break;
    case Form1::kLabel12CancelSearch:
      search_.Cancel();
      break;
    case Form1::kLabel12CopyToSystem:
      actions_.CopyToSystem();
      break;
    case Form1::kLabel12RemoveFromList:
      actions_.RemoveFromList();
      break;
    case Form1::kLabel12DeleteFile:
      actions_.DeleteFile();
      break;
    case Form1::kLabel12AllFiles:
      actions_.AllFiles();
      break;
    case Form1::kLabel12Help:
      form_.HelpRedundant = true;
      form_.ShowHelpPage();
      break;
    default:
      break;
  }
}

void RedundantDllTab::List3_Click(int index) {
  form_.List3[otherList(index)].ListIndex = form_.List3[index].ListIndex.get();
  CompareSelected();
}

void RedundantDllTab::List3_Scroll(int index) {
  form_.List3[otherList(index)].TopIndex = form_.List3[index].TopIndex.get();
}

void RedundantDllTab::List3_KeyDown(int, int keyCode, int) {
  int command = -1;
  switch (keyCode) {
    case 'D':
      command = Form1::kLabel12DeleteFile;
      break;
    case 'S':
      command = Form1::kLabel12CopyToSystem;
      break;
    case 'N':
      command = Form1::kLabel12CancelSearch;
      break;
    case 'R':
      command = Form1::kLabel12RemoveFromList;
      break;
    default:
      return;
  }
  if (form_.Label12[command].Enabled) Label12_Click(command);
}

// The selected copy beside the system folder's: versions and dates, coloured by which is newer.
void RedundantDllTab::CompareSelected() {
  // While a search runs the all-files action is off, and the lists are still growing.
  if (!form_.Label12[Form1::kLabel12AllFiles].Enabled) return;
  const int entry = form_.List3[Form1::kList3Folders].ListIndex;
  if (entry < 0 || entry >= form_.List3[Form1::kList3Folders].ListCount()) return;
  auto& sys = form_.sys();
  const std::string name = form_.List3[Form1::kList3Names].List(entry);
  const std::string found = form_.List3[Form1::kList3Folders].List(entry) + name;
  const std::string system = sys.SystemFolder + "\\" + name;
  form_.MousePointerShape = ui::MousePointer::Hourglass;

  CopyVersion systemCopy{sys.FileVersionString(system)};
  systemCopy.major = systemCopy.has() ? sys.FileVersionMajor : 0;
  CopyVersion foundCopy{sys.FileVersionString(found)};
  foundCopy.major = foundCopy.has() ? sys.FileVersionMajor : 0;

  const database::FileDateReader dateOf(sys);
  form_.Label13[Form1::kLabel13Summary].Caption = "";
  ui::Label& systemLine = form_.Label13[Form1::kLabel13Message];
  ui::Label& foundLine = form_.Label13[Form1::kLabel13Compared];
  systemLine.Caption = "System File:   " + ShownVersion(systemCopy) + "   " + dateOf(system);
  foundLine.Caption = "Selected File: " + ShownVersion(foundCopy) + "   " + dateOf(found);
  const ui::Color colour = ComparisonColor(foundCopy, systemCopy);
  systemLine.ForeColor = colour;
  foundLine.ForeColor = colour;
  form_.MousePointerShape = ui::MousePointer::Default;

  if (const auto message = YearMessage(foundCopy.text, systemCopy.text))
    form_.dialogs().messageBox(*message, ui::kOkOnly, support::AppTitle);
}

}  // namespace corvalis::dups
