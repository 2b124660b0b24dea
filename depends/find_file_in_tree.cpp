/*
 * Looks a file name up in up to three trees in order and records the first match in the form's
 * PathAndFileFound. Depending on the search's mode, each tree is either walked anew for every
 * look-up or indexed once per TreeSearch object.
 */
#include "depends/find_file_in_tree.h"

#include "codepage/codepage.h"

namespace corvalis::depends {

bool TreeSearch::FindFileInTree(std::string_view name, const std::string& extraRoot) {
  if (name.empty()) {
    error(kNoFileName);
    return false;
  }
  auto& sys = form_.sys();
  form_.PathAndFileFound = "";
  std::optional<std::string> found = search(sys.WindowsFolder, name);
  if (!found) {
    // A missing Common Files location is reported, and the extra root is still searched.
    if (form_.CommonDir.empty())
      error(kNoCommonFiles);
    else
      found = search(form_.CommonDir, name);
  }
  if (!found && !extraRoot.empty()) found = search(extraRoot, name);
  if (!found) return false;
  form_.PathAndFileFound = *found;
  return true;
}

std::optional<std::string> TreeSearch::search(const std::string& root, std::string_view name) {
  const auto& files = form_.sys().platform().files();
  if (mode_ == Mode::Walk) return files.searchTreeForFile(root, name);
  // Keyed by the upper-cased root, so "c:\winnt" and "C:\WINNT" share one index.
  std::unique_ptr<TreeIndex>& index = indexes_[codepage::ansiUpper(root)];
  if (!index) index = std::make_unique<TreeIndex>(files, root);
  return index->find(name);
}

void TreeSearch::error(const char* prompt) { form_.dialogs().messageBox(prompt, ui::kExclamation, "ERROR"); }

}  // namespace corvalis::depends
