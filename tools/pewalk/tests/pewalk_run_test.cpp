// pewalk.exe run as the unused-DLL search runs it: the lower-case full path, unquoted, and ~eds.tmp
// read from its own folder afterwards.
#include <gtest/gtest.h>

#include "tools/dumpbin/tests/tool_machine.h"

namespace corvalis::pewalk {
namespace {

using tools::testing::ToolMachine;

class PewalkRun : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.install("pewalk", app + "\\pewalk.exe");
    // Every run starts with a stale list in ~eds.tmp, so a test can tell a list the run wrote from
    // one it merely left standing.
    machine_.writeFile(eds, "NULL\r\n");
  }
  std::uint32_t walk(const std::string& lowerCasePath) {
    return machine_.run(app + "\\pewalk.exe " + lowerCasePath);
  }

  const std::string app = ToolMachine::kAppFolder;
  const std::string eds = app + "\\~eds.tmp";
  ToolMachine machine_;
};

TEST_F(PewalkRun, ListsEachImportedDllOnceInLowerCase) {
  pe::ImageSpec spec;
  // KERNEL32.dll and kernel32.dll differ only in case and must give one line; MSVCRT.DLL's only
  // entry has an empty name, and the delay-loaded Shell32.Dll still joins the list.
  spec.imports = {{"KERNEL32.dll", {{"Sleep", 1, std::nullopt}}},
                  {"MSVCRT.DLL", {{"", 0, 12}}},
                  {"kernel32.dll", {{"ExitProcess", 2, std::nullopt}}}};
  spec.delayImports = {{"Shell32.Dll", {{"ShellExecuteA", 3, std::nullopt}}}};
  machine_.writeImage("C:\\Program Files\\Some App\\App.exe", spec);
  // The image lies under a mixed-case path with blanks, and the run receives it lower case and
  // unquoted, as the search passes it.
  EXPECT_EQ(walk("c:\\program files\\some app\\app.exe"), 0u);
  EXPECT_EQ(machine_.read(eds), "kernel32.dll\r\nmsvcrt.dll\r\nshell32.dll\r\n");
}

TEST_F(PewalkRun, ReportsNoPeForOtherFilesAndNothingForUnreadableOnes) {
  pe::ImageSpec noImports;
  noImports.dll = true;
  machine_.writeImage("C:\\WINNT\\system32\\plain.dll", noImports);
  machine_.writeFile("C:\\WINNT\\system32\\old16.dll", "MZ\x90\0 sixteen-bit");
  struct Case {
    const char* path;
    const char* eds;
    std::uint32_t exitCode;
  };
  // old16.dll starts with MZ but is no PE image; plain.dll is a PE image without imports, so its
  // list is empty; missing.dll cannot be read and fails with exit code 1.
  const Case cases[] = {
      {"c:\\winnt\\system32\\old16.dll", "NO PE\r\n", 0},
      {"c:\\winnt\\system32\\plain.dll", "", 0},
      {"c:\\winnt\\system32\\missing.dll", "", 1},  // the list before is not left to stand for it
  };
  for (const Case& c : cases) {
    // Reset before each case, so that an expected empty list proves the run emptied the file
    // rather than left it alone.
    machine_.writeFile(eds, "NULL\r\n");
    EXPECT_EQ(walk(c.path), c.exitCode) << c.path;
    EXPECT_EQ(machine_.read(eds), c.eds) << c.path;
  }
}

}  // namespace
}  // namespace corvalis::pewalk
