#pragma once
// The whole dependency tree of an executable, read from its import tables directly: every module it
// needs, the modules those need, and so on down, each found as the Find Dependencies tab finds it
// (the Windows folder's tree, the Common Files tree, the folder of the file), with the functions
// taken from each.
//
// Lines, two blanks of indent a level:
//   C:\Apps\tool.exe
//     KERNEL32.dll  C:\WINNT\system32\KERNEL32.dll
//       GetProcAddress
//       7 = LoadLibraryW                      an import by ordinal, named from the exporter's table
//       HeapAlloc -> NTDLL.RtlAllocateHeap    a forwarded export, followed to where it ends
//       NTDLL.dll  C:\WINNT\system32\NTDLL.dll
//     MISSING.dll  NOT FOUND
//     SHELL32.dll  C:\...  (delay load)       delay-loaded modules follow the others
// A module that is already on the branch is not walked again and is marked "(cycle)"; one walked on
// an earlier branch is shown with "(see above)" and not walked again, which keeps the output of a
// large tree in proportion. Every module line whose branch leads to something missing (a module not
// found or not a PE image, a function the exporter does not export) ends in "  [missing below]".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "depends/tree_index.h"
#include "pe/image.h"
#include "platform/file_system.h"

namespace corvalis::depends {

struct DependencyTreeText {
  std::vector<std::string> lines;
  int missing = 0;  // modules and functions not found
};

class DependencyTree {
 public:
  // `roots` are searched in order for each module name.
  DependencyTree(const platform::FileSystem& files, const std::vector<std::string>& roots);
  ~DependencyTree();

  DependencyTreeText Walk(const std::string& path);

 private:
  struct Module;
  struct Branch;
  Module& moduleAt(const std::string& path);
  Module* moduleNamed(const std::string& name);
  // Lines of one module's children; true when something below is missing.
  bool walkChildren(Module& module, int depth, std::vector<std::string>& branch,
                    std::vector<std::string>& out);
  bool walkImport(const pe::ImportedModule& import, bool delayed, int depth, std::vector<std::string>& branch,
                  std::vector<std::string>& out);
  // The text of one imported function and whether it was found.
  std::pair<std::string, bool> describeFunction(const pe::ImportedFunction& function, Module& exporter);
  std::pair<std::string, bool> followForwarder(const std::string& forwarder, int hops);

  const platform::FileSystem& files_;
  std::vector<std::unique_ptr<TreeIndex>> roots_;
  std::map<std::string, std::unique_ptr<Module>> modules_;  // by upper-case path, "" for missing names
  int missing_ = 0;
};

}  // namespace corvalis::depends
