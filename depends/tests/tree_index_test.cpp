// The tree index answers as the tree search of the platform does, for names, aliases and misses.
#include "depends/tree_index.h"

#include <gtest/gtest.h>

#include "testkit/temp_machine.h"

namespace corvalis::depends {
namespace {

// Every root and name is checked against the platform's searchTreeForFile. The files cover two
// same-named files in different folders, a folder named like a file, a long name reached by its
// 8.3 alias, and a file in the root itself.
TEST(TreeIndex, FindsTheFileTheTreeSearchFinds) {
  testkit::TempMachine machine;
  machine.writeFile("C:\\WINNT\\system32\\zeta\\target.dll", "deep");
  machine.writeFile("C:\\WINNT\\alpha\\Target.DLL", "first");
  machine.writeFile("C:\\WINNT\\system32\\other.dll", "");
  machine.writeFile("C:\\WINNT\\system32\\Long Library Name.dll", "");
  machine.writeFile("C:\\WINNT\\beta\\other.dll\\inside.txt", "a folder named like a file");
  machine.writeFile("C:\\WINNT\\other.DLL", "in the root itself");
  const auto& files = machine.platform().files();
  for (const char* root : {"C:\\WINNT", "C:\\WINNT\\system32", "C:\\"}) {
    const TreeIndex index(files, root);
    for (const char* name : {"target.dll", "TARGET.DLL", "other.dll", "LONGLI~1.DLL", "long library name.dll",
                             "inside.txt", "nothing.dll"}) {
      SCOPED_TRACE(std::string(root) + " " + name);
      EXPECT_EQ(index.find(name), files.searchTreeForFile(root, name));
    }
  }
  // From C:\WINNT, Target.DLL in alpha wins over target.dll in system32\zeta, and keeps its own
  // casing in the returned path.
  EXPECT_EQ(TreeIndex(files, "C:\\WINNT").find("target.dll").value_or("?"), "C:\\WINNT\\alpha\\Target.DLL");
  EXPECT_FALSE(TreeIndex(files, "C:\\NoSuchFolder").find("other.dll"));
  // A missing root and an empty root both give an index that finds nothing.
  EXPECT_FALSE(TreeIndex(files, "").find("other.dll"));
}

}  // namespace
}  // namespace corvalis::depends
