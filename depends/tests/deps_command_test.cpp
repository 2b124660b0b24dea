// corvalis deps and corvalis calls as programs on a temporary machine with the real Dumpbin.exe.
#include <gtest/gtest.h>

#include <string>

#include "depends/tests/depends_machine.h"

namespace corvalis::depends {
namespace {

using testing::DependsMachine;

// Builds expected output by putting a newline after every row, so an empty vector gives "" and
// {"a","b"} gives "a\nb\n", the way the command prints listing rows.
std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Three exit codes are checked: 1 when the listing names a module that is not found, 0 for
// USER32.dll whose imports all resolve, and 2 when the subject file does not exist.
TEST(DepsCommand, PrintsTheHeaderAndBothListsAndTellsByTheExitCodeWhetherAllWasFound) {
  DependsMachine m(true);
  const auto result = m.corvalis({"deps", "C:\\Apps\\tool.exe", "--no"});
  EXPECT_EQ(result.exitCode, 1) << result.err;  // MISSING.dll
  // The first line carries the version and date, which vary, so only its prefix is compared and
  // the rest is compared from the character after its newline.
  const std::size_t firstLine = result.out.find('\n');
  EXPECT_EQ(result.out.rfind("C:\\Apps\\tool.exe:   Version:   ", 0), 0u) << result.out;
  EXPECT_EQ(result.out.substr(firstLine + 1),
            joined(testing::toolRows()) + "List of sub Dependencies\n\nntdll.dll\nkernel32.dll\ngdi32.dll\n");

  const auto clean = m.corvalis({"deps", m.system("USER32.dll"), "--no"});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;

  const auto missing = m.corvalis({"deps", "C:\\Apps\\nothing.exe", "--no"});
  EXPECT_EQ(missing.exitCode, 2);
}

TEST(DepsCommand, TreePrintsEveryLevelAndMarksWhatIsMissing) {
  DependsMachine m(true);
  const auto result = m.corvalis({"deps", "C:\\Apps\\tool.exe", "--tree", "--no"});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(
      result.out.rfind(
          "C:\\Apps\\tool.exe  [missing below]\n  KERNEL32.dll  C:\\WINNT\\system32\\KERNEL32.dll\n", 0),
      0u)
      << result.out;
  // The missing module sits at the two-space level and is marked NOT FOUND instead of a path.
  EXPECT_NE(result.out.find("\n  MISSING.dll  NOT FOUND\n"), std::string::npos) << result.out;
  // A six-space row shows the tree reaches down to the call names that second-level modules
  // import.
  EXPECT_NE(result.out.find("\n      RtlAllocateHeap\n"), std::string::npos) << result.out;
}

// Exit 1 comes from the ordinal import 7 that is no named export, 0 when every call is exported,
// and 2 when the --from file does not import the named module.
TEST(CallsCommand, PrintsBothListsAndTheVerdict) {
  DependsMachine m(true);
  const auto partial = m.corvalis({"calls", "KERNEL32.dll", "--from", "C:\\Apps\\tool.exe", "--no"});
  EXPECT_EQ(partial.exitCode, 1) << partial.err;
  EXPECT_EQ(partial.out,
            "Calls by tool.exe to kernel32.dll\n\n     GetProcAddress\n     LoadLibraryA\n     7\n"
            "Available Exports of kernel32.dll\n\n     GetProcAddress\n     LoadLibraryA\n     [NONAME]\n"
            "the Call      7 was not found as an export.\n");

  const auto all = m.corvalis({"calls", "NTDLL.dll", "--from", m.system("KERNEL32.dll"), "--no"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_TRUE(all.out.ends_with("All Calls Found\n")) << all.out;

  const auto notImported = m.corvalis({"calls", "GDI32.dll", "--from", "C:\\Apps\\tool.exe", "--no"});
  EXPECT_EQ(notImported.exitCode, 2);
}

}  // namespace
}  // namespace corvalis::depends
