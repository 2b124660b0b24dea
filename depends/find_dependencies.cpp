// The commands of the Find Dependencies tab (7): Find File to View, Show Sub Dependencies, DLL Info.
#include "codepage/codepage.h"
#include "crc/system_file_crc.h"
#include "depends/dependency_listing.h"
#include "depends/dependency_tabs.h"
#include "depends/dumpbin_run.h"

namespace corvalis::depends {

using app::List6Index;

namespace {

// Point sizes of the imports list: the big one for a listing of a file chosen in the dialog, the
// small one after Show Sub Dependencies.
constexpr int kBigText = 12;
constexpr int kSmallText = 8;

// Writes the title row and a blank row at the top of the sub-dependency list; both callers clear
// that list before calling it.
void startSubDependencyList(app::Form1& form) {
  form.List6[List6Index::kSubDependencies].AddItem(kSubDependenciesTitle);
  form.List6[List6Index::kSubDependencies].AddItem("");
}

}  // namespace

void DependencyTabs::FindFileToView() {
  if (form_.List6[List6Index::kSubDependencies].ListCount() > 0)
    form_.List6[List6Index::kSubDependencies].AddItem(kSubDependenciesTitle);
  ui::OpenFileRequest request;
  request.filter = kBinaryFilesFilter;
  const auto chosen = form_.dialogs().openFile(request);
  // A cancelled dialog or an empty path ends here, before CommonDialog1, IsNewDll or the lists are
  // replaced or cleared.
  if (!chosen || chosen->path.empty()) return;
  form_.CommonDialog1 = *chosen;

  // With IsNewDll false, importer() names the chosen file's title as the importer of first-level
  // rows.
  form_.IsNewDll = false;
  for (int i : {List6Index::kDependencies, List6Index::kSubDependencies, List6Index::kImports})
    form_.List6[i].Clear();
  form_.Label34.Visible = false;
  form_.List6[List6Index::kImports].FontBold = true;
  form_.List6[List6Index::kImports].FontSize = kBigText;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // Lets the hourglass and the cleared lists show before the listing runs.
  form_.events().processEvents();
  form_.Label29.ForeColor = ui::kBlack;
  startSubDependencyList(form_);
  const std::string subject = chosen->path;
  form_.Label29.Caption = HeaderLine(form_, subject);
  DependencyListing(form_).List(subject);
}

void DependencyTabs::ShowSubDependencies() {
  form_.IsNewDll = true;
  std::string selected = form_.List6[List6Index::kSubDependencies].Text();
  // Only a row ending in ".dll", in any case, is followed; its leading blanks of indentation are
  // removed next.
  if (selected.empty() || !EndsWith(codepage::ansiLower(selected), ".dll")) return;
  selected = WithoutLeadingBlanks(selected);
  form_.NewDll = selected;
  // Searches the Windows tree, then the Common Files tree, then HomeFolder; on success
  // PathAndFileFound holds the path that becomes the new subject below.
  if (!TreeSearch(form_).FindFileInTree(selected, HomeFolder(form_))) {
    form_.dialogs().messageBox(kFileNotFoundInPath, ui::kOkOnly, support::AppTitle);
    return;
  }
  // SelectedDll changes only when a dependency row ends in this name, compared in lower case;
  // otherwise the earlier selection stays.
  for (const std::string& row : form_.List6[List6Index::kDependencies].Items()) {
    if (EndsWith(codepage::ansiLower(row), codepage::ansiLower(selected))) {
      form_.SelectedDll = selected;
      break;
    }
  }
  form_.Command6[app::Command6Index::kShowSubDependencies].Enabled = false;
  for (int i : {List6Index::kDependencies, List6Index::kImports, List6Index::kSubDependencies})
    form_.List6[i].Clear();
  form_.List6[List6Index::kImports].Visible = true;
  form_.List6[List6Index::kDependencies].Visible = false;
  form_.DoNotChange = true;
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  const std::string subject = form_.PathAndFileFound;
  form_.Label29.Caption = HeaderLine(form_, subject);
  form_.events().processEvents();
  startSubDependencyList(form_);
  form_.List6[List6Index::kImports].FontSize = kSmallText;
  DependencyListing(form_).List(subject);
}

// Only the Windows folder's tree and the Common Files tree are searched here.
void DependencyTabs::DllInfo() {
  form_.Label29.ForeColor = ui::kBlack;
  // Trimmed once here, so the search and every later use of SelectedDll see the bare name.
  form_.SelectedDll = WithoutLeadingBlanks(form_.SelectedDll);
  // FindFileInTree skips its extra root when it is empty; it still reports an error when CommonDir
  // is empty.
  if (!TreeSearch(form_).FindFileInTree(form_.SelectedDll, "")) {
    form_.dialogs().messageBox(kFileNotFoundInPath, ui::kOkOnly, support::AppTitle);
    return;
  }
  form_.Label29.Caption = HeaderLine(form_, form_.PathAndFileFound);
  std::string path = form_.PathAndFileFound;
  crc::CheckSystemFileCrc(form_, path);
}

}  // namespace corvalis::depends
