/*
 * Routes the System Version Checker tab's clicks to its commands. The constructor installs lambdas
 * that capture this on the form's Label10 and List5 events and attaches the restore panel, so the
 * tab must stay alive while the form can fire them. Label10_Click applies the new-Windows rule and
 * then dispatches by index; removing a row, help and aborting a search are handled here through
 * the form's dialogs and flags.
 */
#include "database/version_checker_tab.h"

#include <string>

#include "database/check_system_files.h"
#include "database/restore_panel.h"
#include "database/row_file_name.h"
#include "database/save_changed_files.h"

namespace corvalis::database {
namespace {

constexpr const char* kCancelSearchingQuestion = "Cancel Searching?";

}  // namespace

VersionCheckerTab::VersionCheckerTab(app::Form1& form) : form_(form) {
  form_.Label10_Click = [this](int index) { Label10_Click(index); };
  form_.List5_Click = [this](int) { List5_Click(); };
  AttachRestorePanel(form_);
}

void VersionCheckerTab::Label10_Click(int index) {
  // The rule is applied before every index, including Exit and indexes no case handles.
  ApplyNewWindowsRule(form_);
  switch (index) {
    case app::Label10Index::kExit:
      form_.Form_Unload();
      break;
    case app::Label10Index::kSaveTheseFiles:
      SaveChangedFiles(form_);
      break;
    case app::Label10Index::kRemoveFromList:
      RemoveFromList();
      break;
    case app::Label10Index::kCheckSystemFiles:
      CheckSystemFiles(form_).Click();
      break;
    case app::Label10Index::kRestoreAFile:
      RestoreFile(form_);
      break;
    case app::Label10Index::kHelp:
      ShowHelp();
      break;
    case app::Label10Index::kAbortSearch:
      AbortSearch();
      break;
    default:
      break;
  }
}

// A row the user picks is most often one to read about before restoring it.
void VersionCheckerTab::List5_Click() { form_.HelpBefore = true; }

void VersionCheckerTab::RemoveFromList() {
  ui::ListBox& list = form_.List5[app::List5Index::kChangedFiles];
  const int selected = list.ListIndex;
  // With no row selected (ListIndex -1), both the list and the status caption stay as they are.
  if (selected < 0) return;
  const std::string question = "Remove " + RowFileName(list.List(selected)) + " for this list?";
  if (form_.dialogs().messageBox(question, ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes)
    list.RemoveItem(selected);
  // The count is rewritten whether the user answered Yes or No.
  form_.Label2.Caption = std::to_string(list.ListCount()) + " files to be saved";
}

void VersionCheckerTab::ShowHelp() {
  // HelpVersion is set only when neither HelpMapi32 nor HelpBefore is set, so a click in List5
  // beforehand leaves it unset.
  if (!form_.HelpMapi32 && !form_.HelpBefore) form_.HelpVersion = true;
  form_.ShowHelpPage();
}

void VersionCheckerTab::AbortSearch() {
  // kDefaultButton2 makes No the default button; only a Yes answer sets the form's AbortSearch
  // flag.
  if (form_.dialogs().messageBox(kCancelSearchingQuestion, ui::kYesNo | ui::kDefaultButton2,
                                 support::AppTitle) == ui::MsgResult::Yes)
    form_.AbortSearch = true;
}

}  // namespace corvalis::database
