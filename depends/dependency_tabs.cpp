/*
 * Handles the clicks of the Find Dependencies and Imports/Exports tabs. The constructor installs
 * Command6 and List6 handlers that capture this. Command6_Click wraps each command between
 * beginCommand, which empties Label29, resets the list heights and disables every Command6, and
 * endCommand, which re-enables a fixed set and resets the heights again. List clicks then enable
 * the commands that fit the picked row and store its name in SelectedDll.
 */
#include "depends/dependency_tabs.h"

#include "codepage/codepage.h"
#include "depends/dumpbin_run.h"

namespace corvalis::depends {

using app::List6Index;

namespace {

constexpr int kListHeight = 3570;
constexpr const char* kHiddenExport =
    "The selected Export can not be found. If this Call has no name or is just a number it maybe a hidden "
    "Export. Look in the Import list for [NONAME].";

void setListHeights(app::Form1& form) {
  // The loop assumes the List6 indexes from kDependencies to kExports are contiguous; every list
  // in that range gets the same height.
  for (int i = List6Index::kDependencies; i <= List6Index::kExports; ++i) form.List6[i].Height = kListHeight;
}

}  // namespace

DependencyTabs::DependencyTabs(app::Form1& form) : form_(form) {
  form_.Command6_Click = [this](int index) { Command6_Click(index); };
  form_.List6_Click = [this](int index) { List6_Click(index); };
}

void DependencyTabs::Command6_Click(int index) {
  beginCommand();
  switch (index) {
    case app::Command6Index::kFindFileToView:
      FindFileToView();
      break;
    case app::Command6Index::kHelp:
    case app::Command6Index::kHelpOfImports:
      showHelp();
      break;
    case app::Command6Index::kShowSubDependencies:
      ShowSubDependencies();
      break;
    case app::Command6Index::kDllInfo:
      DllInfo();
      break;
    case app::Command6Index::kImportsExports:
      ImportsExports();
      break;
    case app::Command6Index::kGoBack:
      GoBack();
      break;
    case app::Command6Index::kExit:
      form_.Form_Unload();
      break;
    case app::Command6Index::kRestoreAFile:
      RestoreAFile();
      break;
    case app::Command6Index::kVerifyCalls:
      VerifyCalls();
      break;
    case app::Command6Index::kTasks:
      Tasks();
      break;
    default:
      break;
  }
  // endCommand runs after every index, including Exit and indexes no case handles.
  endCommand(index);
}

void DependencyTabs::beginCommand() {
  form_.Label29.Caption = "";
  setListHeights(form_);
  // Show Sub Dependencies, DLL Info and Imports/Exports are disabled here and are not among the
  // commands endCommand re-enables, so they stay off until a list click.
  for (int i = app::Command6Index::kFindFileToView; i <= app::Command6Index::kTasks; ++i)
    form_.Command6[i].Enabled = false;
}

void DependencyTabs::endCommand(int index) {
  for (int i : {app::Command6Index::kFindFileToView, app::Command6Index::kHelp,
                app::Command6Index::kHelpOfImports, app::Command6Index::kGoBack, app::Command6Index::kExit,
                app::Command6Index::kRestoreAFile, app::Command6Index::kTasks})
    form_.Command6[i].Enabled = true;
  // The task list has no imports to verify.
  if (index != app::Command6Index::kTasks) form_.Command6[app::Command6Index::kVerifyCalls].Enabled = true;
  setListHeights(form_);
}

void DependencyTabs::showHelp() {
  form_.Depend = true;
  form_.ShowHelpPage();
}

void DependencyTabs::List6_Click(int index) {
  // Indexes other than these three do nothing.
  if (index == List6Index::kDependencies) List6_0_Click();
  if (index == List6Index::kImports) List6_1_Click();
  if (index == List6Index::kSubDependencies) List6_2_Click();
}

// A module row (not the subject's own) can be looked at and its calls shown.
void DependencyTabs::List6_0_Click() {
  form_.ListBox = 2;
  form_.List6[List6Index::kSubDependencies].ListIndex = -1;
  const std::string row = form_.List6[List6Index::kDependencies].Text();
  const std::string lower = codepage::ansiLower(row);
  // A row counts as a module only when it is non-empty, does not start with "dependencies" (the
  // "Dependencies of X" heading) and ends in a module extension. For example, "    KERNEL32.DLL"
  // enables DLL Info and Imports/Exports and sets SelectedDll to "KERNEL32.DLL"; Show Sub
  // Dependencies is left as it is.
  if (!row.empty() && lower.rfind("dependencies", 0) != 0 && EndsWithModuleExtension(lower)) {
    form_.Command6[app::Command6Index::kDllInfo].Enabled = true;
    form_.Command6[app::Command6Index::kImportsExports].Enabled = true;
    form_.SelectedDll = WithoutLeadingBlanks(row);
  } else {
    for (int i : {app::Command6Index::kShowSubDependencies, app::Command6Index::kDllInfo,
                  app::Command6Index::kImportsExports})
      form_.Command6[i].Enabled = false;
  }
}

// A second-level DLL can become the subject or be looked at.
void DependencyTabs::List6_2_Click() {
  // Each list click clears the other list's selection, so at most one of List6(0) and List6(2) has
  // a selected row.
  form_.List6[List6Index::kDependencies].ListIndex = -1;
  const std::string row = form_.List6[List6Index::kSubDependencies].Text();
  if (!row.empty() && EndsWithModuleExtension(codepage::ansiLower(row))) {
    form_.Command6[app::Command6Index::kShowSubDependencies].Enabled = true;
    form_.Command6[app::Command6Index::kDllInfo].Enabled = true;
    // Imports/Exports stays off for second-level rows. SelectedDll takes the row as it stands,
    // because AddSubDependency stores names without leading blanks.
    form_.Command6[app::Command6Index::kImportsExports].Enabled = false;
    form_.SelectedDll = row;
  } else {
    for (int i : {app::Command6Index::kShowSubDependencies, app::Command6Index::kDllInfo,
                  app::Command6Index::kImportsExports})
      form_.Command6[i].Enabled = false;
  }
  form_.ListBox = 0;
}

// A call picked in the imports is selected among the exports. Both rows are compared in lower case:
// a name kept in its own case on both sides is found whatever its case.
void DependencyTabs::List6_1_Click() {
  ui::ListBox& imports = form_.List6[List6Index::kImports];
  // The click has an effect only while DoNotChange is set, and it ignores ListIndex 0 and 1 as
  // well as -1 (nothing picked).
  if (!form_.DoNotChange || imports.ListIndex < 2) return;
  const std::string wanted = codepage::ansiLower(imports.Text());
  ui::ListBox& exports = form_.List6[List6Index::kExports];
  for (int i = 0; i < exports.ListCount(); ++i) {
    // For example, picking "GetProcAddress" selects an export row reading "getprocaddress" or
    // "GETPROCADDRESS"; the first match wins.
    if (codepage::ansiLower(exports.List(i)) == wanted) {
      exports.ListIndex = i;
      return;
    }
  }
  form_.dialogs().messageBox(kHiddenExport, ui::kExclamation, support::AppTitle);
}

}  // namespace corvalis::depends
