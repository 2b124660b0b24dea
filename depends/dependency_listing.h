#pragma once
// The dependency listing of the Find Dependencies tab: Dumpbin.exe's /DEPENDENTS dump of the subject
// becomes the rows of List6(0) — the modules it imports, found ones in upper case after four blanks,
// each followed by the DLLs it imports in turn in lower case after seven blanks, one level deep — and
// List6(2) gathers every distinct second-level DLL that was found. A module that no search root holds
// carries "  File Not Found in Path". The dump's other lines stand as they are, so that the row count
// tells a file that is no PE image (four rows at most) and one that imports nothing (five).
#include <string>

#include "app/form1.h"
#include "depends/find_file_in_tree.h"

namespace corvalis::depends {

inline constexpr const char* kNotFoundInPath = "  File Not Found in Path";
inline constexpr const char* kSubDependenciesTitle = "List of sub Dependencies";

class DependencyListing {
 public:
  explicit DependencyListing(app::Form1& form);

  // Lists the subject's dependencies, with the home folder as each search's extra root.
  void List(const std::string& subject);
  // The second-level DLLs of the module in PathAndFileFound.
  void ListSubDependencies(const std::string& name, const std::string& root);
  // Appends the name to List6(2) unless a row from the second on equals it.
  void AddSubDependency(const std::string& name);

 private:
  void addModuleRow(const std::string& line);
  void markEmptyDump(const std::string& subject);

  app::Form1& form_;
  TreeSearch search_;
  std::string home_;
};

// The home folder: the folder of the file last chosen in the shared open-file dialog.
std::string HomeFolder(const app::Form1& form);

}  // namespace corvalis::depends
