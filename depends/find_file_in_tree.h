#pragma once
// FindFileInTree: where the Find Dependencies tabs look for a module by its name — the Windows
// folder's tree, then the Common Files tree, then an extra root (the folder of the file the user
// chose) — taking the first match the tree search reports. On success PathAndFileFound holds the
// path; otherwise it is "".
//
// One search object serves one operation. A listing looks up dozens of names over the same trees, so
// it asks for indexed trees: each tree is walked once, on its first look-up, and answers every later
// one as the search would have at that time.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "depends/tree_index.h"

namespace corvalis::depends {

inline constexpr const char* kNoFileName = "No file name to find.";
inline constexpr const char* kNoCommonFiles =
    "The Registry does not contain a location for the Common Files folder. Unable to search it.";

class TreeSearch {
 public:
  enum class Mode { Walk, Indexed };
  explicit TreeSearch(app::Form1& form, Mode mode = Mode::Walk) : form_(form), mode_(mode) {}

  bool FindFileInTree(std::string_view name, const std::string& extraRoot);

 private:
  std::optional<std::string> search(const std::string& root, std::string_view name);
  void error(const char* prompt);

  app::Form1& form_;
  Mode mode_;
  std::map<std::string, std::unique_ptr<TreeIndex>> indexes_;
};

}  // namespace corvalis::depends
