/*
 * Builds the Find Dependencies list from Dumpbin /DEPENDENTS dumps. List dumps the subject into
 * kDumpTmp and copies its lines into List6(0) up to the summary line. Each module line becomes a
 * found or not-found row, and each found module's path is dumped into kSubDumpTmp to add its DLLs
 * one level deeper and gather them in List6(2). Both dump files are deleted after reading, and
 * events are processed after each row.
 */
#include "depends/dependency_listing.h"

#include "codepage/codepage.h"
#include "depends/dumpbin_run.h"

namespace corvalis::depends {

using app::List6Index;

namespace {

constexpr const char* kSummary = "  summary";
constexpr std::size_t kNoPeRows = 4;
constexpr std::size_t kNoImportRows = 5;

// rfind at position 0 tests only for a prefix: "dump of file x.exe" matches, while a line merely
// containing "dump" does not.
bool startsWithDump(const std::string& lower) { return lower.rfind("dump", 0) == 0; }

}  // namespace

std::string HomeFolder(const app::Form1& form) {
  const std::string& chosen = form.CommonDialog1.path;
  // A chosen path without a backslash, such as "x.dll", gives an empty home folder; "C:\a\b.dll"
  // gives "C:\a".
  const std::size_t slash = chosen.rfind('\\');
  return slash == std::string::npos ? std::string() : chosen.substr(0, slash);
}

DependencyListing::DependencyListing(app::Form1& form)
    : form_(form), search_(form, TreeSearch::Mode::Indexed), home_(HomeFolder(form)) {}

void DependencyListing::List(const std::string& subject) {
  auto& events = form_.events();
  form_.List6[List6Index::kDependencies].Visible = false;
  form_.List6[List6Index::kSubDependencies].Visible = false;
  form_.ListBox = 0;
  RunDumpbin(form_, kDumpTmp, "/DEPENDENTS", subject);
  events.processEvents();
  // Without a dump in the Windows folder, both lists stay hidden and only the cursor is reset.
  if (!form_.sys().FileExists(form_.sys().WindowsFolder + kDumpTmp)) {
    form_.MousePointerShape = ui::MousePointer::Default;
    return;
  }
  for (const std::string& line : ReadDump(form_, kDumpTmp)) {
    const std::string lower = codepage::ansiLower(line);
    // The comparison is exact against "  summary", so the summary's counts never reach the list.
    if (lower == kSummary) break;
    if (startsWithDump(lower))
      form_.List6[List6Index::kDependencies].AddItem("Dependencies of " + codepage::ansiUpper(subject));
    else if (EndsWithModuleExtension(lower))
      addModuleRow(line);
    else
      form_.List6[List6Index::kDependencies].AddItem(line);
    events.processEvents();
  }
  form_.List6[List6Index::kImports].Clear();
  markEmptyDump(subject);
  form_.List6[List6Index::kDependencies].Visible = true;
  form_.List6[List6Index::kSubDependencies].Visible = true;
  form_.MousePointerShape = ui::MousePointer::Default;
  DeleteDump(form_, kDumpTmp);
}

void DependencyListing::addModuleRow(const std::string& line) {
  const std::string name = WithoutLeadingBlanks(line);
  const std::string row = "    " + codepage::ansiUpper(name);
  // A module not found from home_ gets the not-found suffix and no second level. A found one is
  // listed, and then ListSubDependencies dumps the module in PathAndFileFound.
  if (!search_.FindFileInTree(name, home_)) {
    form_.List6[List6Index::kDependencies].AddItem(row + kNotFoundInPath);
    return;
  }
  form_.List6[List6Index::kDependencies].AddItem(row);
  form_.events().processEvents();
  ListSubDependencies(name, home_);
}

// Four rows at most: the dumper found no PE image; exactly five: an image that imports nothing.
void DependencyListing::markEmptyDump(const std::string& subject) {
  ui::ListBox& list = form_.List6[List6Index::kDependencies];
  // The count includes the dump's own heading and blank lines, which List keeps. For example, 3
  // rows are replaced by the four-row No PE Signature block, and 5 rows get a sixth row, "No
  // Dependencies found".
  const auto rows = static_cast<std::size_t>(list.ListCount());
  if (rows <= kNoPeRows) {
    list.Clear();
    for (const std::string& row :
         {std::string(), "Dump of file " + subject, std::string(), std::string("No PE Signature found")})
      list.AddItem(row);
  } else if (rows == kNoImportRows) {
    list.AddItem("No Dependencies found");
  }
}

void DependencyListing::ListSubDependencies(const std::string& /*name*/, const std::string& root) {
  RunDumpbin(form_, kSubDumpTmp, "/DEPENDENTS", form_.PathAndFileFound);
  form_.events().processEvents();
  for (const std::string& line : ReadDump(form_, kSubDumpTmp)) {
    const std::string lower = codepage::ansiLower(line);
    if (lower == kSummary) break;
    // At the second level only lines ending in .dll count, whereas the first level accepts any
    // module extension.
    if (!startsWithDump(lower) && EndsWith(lower, ".dll")) {
      const std::string sub = codepage::ansiLower(WithoutLeadingBlanks(line));
      // The row is shown in lower case, but the search is given the name in its own case.
      if (search_.FindFileInTree(WithoutLeadingBlanks(line), root)) {
        form_.List6[List6Index::kDependencies].AddItem("       " + sub);
        AddSubDependency(sub);
      } else {
        form_.List6[List6Index::kDependencies].AddItem("       " + sub + kNotFoundInPath);
      }
    }
    form_.events().processEvents();
  }
  DeleteDump(form_, kSubDumpTmp);
}

void DependencyListing::AddSubDependency(const std::string& name) {
  ui::ListBox& list = form_.List6[List6Index::kSubDependencies];
  // The comparison starts at row 1, so a name equal only to row 0 is still appended.
  for (int i = 1; i < list.ListCount(); ++i)
    if (list.List(i) == name) return;
  list.AddItem(name);
}

}  // namespace corvalis::depends
