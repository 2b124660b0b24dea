// The commands of the Imports/Exports tab (8) and the Imports/Exports button of tab 7 that leads there:
// which calls the importer takes from the selected DLL and which the DLL exports, Verify Calls, the
// task list, Go Back, and Restore a File handed to the System Version Checker tab.
#include <vector>

#include "app/select_tab.h"
#include "codepage/codepage.h"
#include "depends/dependency_listing.h"
#include "depends/dependency_tabs.h"
#include "depends/dumpbin_run.h"
#include "support/process_modules.h"

namespace corvalis::depends {

using app::List6Index;

namespace {

constexpr int kSmallText = 8;
constexpr std::size_t kImportHeaderLines = 5;
// A dump row that ends both the export table and the import section.
constexpr const char* kSummary = "  Summary";

// Upper case only: rows are compared as written, so first-level rows such as "    KERNEL32.DLL"
// match, while second-level rows such as "       ntdll.dll" do not.
bool endsWithUpperModuleExtension(const std::string& row) {
  return EndsWith(row, ".DLL") || EndsWith(row, ".DRV") || EndsWith(row, ".OCX");
}

}  // namespace

// Finds the selected DLL and its importer, dumps the DLL's exports and the importer's imports,
// then fills the two lists from those dumps; Verify Calls is enabled only once both lists are
// filled.
void DependencyTabs::ImportsExports() {
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  const std::string home = HomeFolder(form_);
  ui::ListBox& imports = form_.List6[List6Index::kImports];
  ui::ListBox& exports = form_.List6[List6Index::kExports];
  imports.Clear();
  exports.Clear();
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = false;
  imports.FontSize = kSmallText;
  exports.FontSize = kSmallText;
  imports.FontBold = false;
  const std::string selected = codepage::ansiLower(form_.SelectedDll);
  exports.AddItem("Finding Exports for " + selected);
  exports.AddItem("");
  // Read from the dependency list's current row, before the tab is switched.
  const std::string from = importer();

  form_.Command6[app::Command6Index::kGoBack].Visible = true;
  form_.DoNotChange = true;
  form_.Label30.Visible = false;
  app::SelectTab(form_, app::kTabImportsExports);
  exports.Visible = true;
  imports.Visible = true;
  imports.AddItem("Finding Imports for " + codepage::ansiLower(from));
  imports.AddItem("");
  form_.events().processEvents();

  TreeSearch search(form_);
  // Old dumps are removed so that listExports and listImports, which test whether the dump exists,
  // report none when a search fails and no dump is written.
  DeleteDump(form_, kExportsTmp);
  DeleteDump(form_, kImportsTmp);
  // One search object serves both look-ups; each one sets PathAndFileFound anew just before
  // RunDumpbin reads it.
  if (search.FindFileInTree(form_.SelectedDll, home))
    RunDumpbin(form_, kExportsTmp, "/EXPORTS", form_.PathAndFileFound);
  else
    exports.AddItem(kFileNotFoundInPath);
  if (search.FindFileInTree(from, home))
    RunDumpbin(form_, kImportsTmp, "/IMPORTS", form_.PathAndFileFound);
  else
    imports.AddItem(kFileNotFoundInPath);
  form_.events().processEvents();
  listExports();
  listImports(from);
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = true;
  form_.MousePointerShape = ui::MousePointer::Default;
}

// A first-level row was imported by the subject (the file chosen, or the DLL made the subject); a
// second-level row by the first-level module it is listed under.
std::string DependencyTabs::importer() {
  ui::ListBox& list = form_.List6[List6Index::kDependencies];
  // IsNewDll tells whether the subject is a DLL made the subject by Show Sub Dependencies or the
  // file chosen in the dialog.
  if (endsWithUpperModuleExtension(list.Text()))
    return WithoutLeadingBlanks(form_.IsNewDll ? form_.NewDll : form_.CommonDialog1.fileTitle);
  std::string found;
  // Scans from the top down to the selected row and keeps the last first-level row seen. With the
  // tool's rows, selecting "       gdi32.dll" gives "    USER32.DLL". With no selection (ListIndex
  // below 0) nothing is scanned and "" results.
  for (int i = 0; i <= list.ListIndex && i < list.ListCount(); ++i)
    if (endsWithUpperModuleExtension(list.List(i))) found = list.List(i);
  return WithoutLeadingBlanks(found);
}

void DependencyTabs::listExports() {
  ui::ListBox& exports = form_.List6[List6Index::kExports];
  exports.Clear();
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = false;
  form_.events().processEvents();
  // The dump was deleted before the run, so its absence means either no run or a run that wrote
  // nothing.
  if (!form_.sys().FileExists(form_.sys().WindowsFolder + kExportsTmp)) {
    exports.AddItem("   No Exports found");
    return;
  }
  exports.AddItem("Available Exports of " + codepage::ansiLower(form_.SelectedDll));
  exports.AddItem("");
  const std::vector<std::string> dump = ReadDump(form_, kExportsTmp);
  std::size_t i = 0;
  while (i < dump.size() && dump[i].substr(0, 11) != "    ordinal") ++i;
  // The heading and the blank line under it.
  for (i += 2; i < dump.size(); ++i) {
    // A blank row or the Summary row ends the export table.
    if (dump[i].empty() || dump[i] == kSummary) break;
    // Keeps only the last word, the export's name: a row ending in " FromA" gives "     FromA",
    // that is four blanks plus the one kept.
    exports.AddItem("    " + TailFromLastBlank(dump[i]));
  }
  form_.events().processEvents();
  DeleteDump(form_, kExportsTmp);
}

void DependencyTabs::listImports(const std::string& from) {
  ui::ListBox& imports = form_.List6[List6Index::kImports];
  imports.Clear();
  if (!form_.sys().FileExists(form_.sys().WindowsFolder + kImportsTmp)) {
    imports.AddItem("   No Calls found");
    return;
  }
  // Upper-cased once, so each dump line can be matched against the DLL's name whatever its case.
  const std::string selectedUpper = codepage::ansiUpper(form_.SelectedDll);
  imports.AddItem("Calls by " + codepage::ansiLower(from) + " to " + codepage::ansiLower(form_.SelectedDll));
  imports.AddItem("");
  const std::vector<std::string> dump = ReadDump(form_, kImportsTmp);
  // open turns true at the selected DLL's line; the rows after it, up to the next module line, are
  // the calls made to it.
  bool open = false;
  for (std::size_t i = 0; i < dump.size(); ++i) {
    const std::string& line = dump[i];
    if (line.empty()) continue;
    if (!open) {
      if (EndsWith(codepage::ansiUpper(line), selectedUpper)) {
        // The DLL's line is followed by four header lines and a blank one.
        i += kImportHeaderLines;
        open = true;
      }
      continue;
    }
    // Another module's line ending in ".dll", or the Summary row, closes the section.
    if (EndsWith(codepage::ansiLower(line), ".dll") || line == kSummary) break;
    // substr(1) drops the blank that TailFromLastBlank keeps; rows whose last word is "stamp" or
    // "table" are skipped rather than listed as calls.
    const std::string lastWord = codepage::ansiLower(TailFromLastBlank(line).substr(1));
    if (lastWord == "stamp" || lastWord == "table") continue;
    // Built the same way as the export rows (four blanks and the tail), so VerifyCalls can compare
    // rows as whole strings.
    imports.AddItem("    " + TailFromLastBlank(line));
  }
  form_.events().processEvents();
  DeleteDump(form_, kImportsTmp);
}

void DependencyTabs::VerifyCalls() {
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = false;
  const auto& exports = form_.List6[List6Index::kExports].Items();
  std::vector<std::string> missing;
  const auto& imports = form_.List6[List6Index::kImports].Items();
  // Starts at 2 to pass the title row and the blank row that listImports writes first; each
  // remaining row must equal some export row exactly, blanks included.
  for (std::size_t i = 2; i < imports.size(); ++i) {
    bool found = false;
    for (const std::string& row : exports) found = found || row == imports[i];
    if (!found) missing.push_back(imports[i]);
  }
  std::string message = "All Calls Found";
  // A single missing call gets a sentence of its own; several are joined with ", ", so rows "
  // A" and "    B" give "    A,     B Calls were not found as an export."
  if (missing.size() == 1) {
    message = "the Call " + missing.front() + " was not found as an export.";
  } else if (missing.size() > 1) {
    message.clear();
    for (const std::string& row : missing) message += (message.empty() ? "" : ", ") + row;
    message += " Calls were not found as an export.";
  }
  form_.dialogs().messageBox(message, ui::kOkOnly, support::AppTitle);
}

void DependencyTabs::GoBack() { app::SelectTab(form_, app::kTabDependencies); }

// Lists the process modules in the exports list while the imports list is hidden;
// UnusedSearchRunning is true only while the listing runs, and the button then reads Refresh.
void DependencyTabs::Tasks() {
  ui::ListBox& tasks = form_.List6[List6Index::kExports];
  tasks.Clear();
  form_.List6[List6Index::kImports].Visible = false;
  tasks.Visible = true;
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = false;
  form_.List6[List6Index::kImports].FontSize = kSmallText;
  form_.UnusedSearchRunning = true;
  support::ListProcessModules(form_.sys().platform(), tasks);
  form_.Label30.Visible = false;
  form_.UnusedSearchRunning = false;
  form_.Command6[app::Command6Index::kTasks].Enabled = true;
  form_.Command6[app::Command6Index::kVerifyCalls].Enabled = false;
  form_.Command6[app::Command6Index::kTasks].Caption = "Refresh";
}

// Hands the typed name to the System Version Checker tab as if it had been picked there: it
// becomes the only, selected row of the changed-files list, and that list's click handler runs on
// it.
void DependencyTabs::RestoreAFile() {
  auto& sys = form_.sys();
  const auto answer = form_.dialogs().inputBox("Enter the file name that you wish to install to the " +
                                                   codepage::ansiLower(sys.SystemFolder) + " folder.",
                                               support::AppTitle, "");
  // A cancelled box or an empty answer changes nothing.
  if (!answer || answer->empty()) return;
  ui::ListBox& list = form_.List5[app::List5Index::kChangedFiles];
  list.Clear();
  app::SelectTab(form_, app::kTabVersionChecker);
  // AddItem's result, the new row's index, selects the row before the click handler reads the
  // selection.
  list.ListIndex = list.AddItem(*answer);
  form_.List5_Click(app::List5Index::kChangedFiles);
  form_.Height = app::kTallHeight;
}

}  // namespace corvalis::depends
