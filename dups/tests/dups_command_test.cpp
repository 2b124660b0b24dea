// corvalis dups as a program on a temporary machine: the two printed columns, the summary, the exit
// code, and Windows text shown in the locale's encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dups/tests/dups_machine.h"
#include "testkit/run_program.h"

namespace corvalis::dups {
namespace {

// Writes the start-up files in its constructor, so that the program can start on this temporary
// machine.
struct CommandMachine : testing::DupsMachine {
  CommandMachine() { testkit::writeStartUpFiles(machine); }
  testkit::ProgramResult dups(std::vector<std::string> options) {
    // Every run addresses this machine's folder, and the test's options follow "dups".
    options.insert(options.begin(), {"--machine", machine.folder().string(), "dups"});
    // With LC_ALL set to C.UTF-8, the Windows-1252 byte 0xFC in a folder name is printed as the
    // UTF-8 bytes C3 BC.
    return testkit::runProgram("corvalis", options, {{"CORVALIS_ANSWERS", ""}, {"LC_ALL", "C.UTF-8"}});
  }
};

TEST(DupsCommand, PrintsFolderAndNameOfEachCopyThenTheSummary) {
  CommandMachine m;
  m.writeDll(m.system("A.DLL"), {5, 0, 2195, 1});
  m.writeDll("C:\\Apps\\a.dll", {5, 0, 2195, 1});
  // Its revision 9 is the only version above the system copy's revision 1.
  m.writeDll("C:\\M\xFCll\\A.DLL", {5, 0, 2195, 9});  // a Windows-1252 folder name

  // Each line is the folder with its final backslash, a tab, then the name. The system folder's
  // copy is not listed, and a run that finds copies exits with 1.
  const auto duplicates = m.dups({"--no"});
  EXPECT_EQ(duplicates.exitCode, 1) << duplicates.err;
  EXPECT_EQ(duplicates.out,
            "C:\\Apps\\\ta.dll\nC:\\M\xC3\xBCll\\\tA.DLL\n2 file(s) were found that are duplicates.\n");

  // Only the revision-9 copy is listed, because C:\Apps\a.dll has the same version as the system
  // copy.
  const auto newer = m.dups({"--newer", "--no"});
  EXPECT_EQ(newer.exitCode, 1) << newer.err;
  EXPECT_EQ(newer.out, "C:\\M\xC3\xBCll\\\tA.DLL\n1 file(s) were found that need updating.\n");

  // Once the newer copy is deleted, nothing needs updating and the exit code is 0.
  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\M\xFCll\\A.DLL"), platform::kErrorSuccess);
  const auto none = m.dups({"--newer", "--yes"});
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "0 file(s) were found that need updating.\n");
}

// Exit code 2 covers a missing machine folder, --yes given with --no, an unknown option, and an
// unreadable answers file.
TEST(DupsCommand, BadArgumentsAndAMissingMachineExitWithTwo) {
  const auto missing = testkit::runProgram("corvalis", {"--machine", "/nonexistent/machine", "dups"},
                                           {{"CORVALIS_ANSWERS", ""}});
  EXPECT_EQ(missing.exitCode, 2);
  CommandMachine m;
  EXPECT_EQ(m.dups({"--yes", "--no"}).exitCode, 2);
  EXPECT_EQ(m.dups({"--older"}).exitCode, 2);
  const auto unreadable = m.dups({"--answers", "/nonexistent/answers.txt"});
  EXPECT_EQ(unreadable.exitCode, 2);
  EXPECT_NE(unreadable.err.find("cannot read answers file /nonexistent/answers.txt"), std::string::npos)
      << unreadable.err;
}

}  // namespace
}  // namespace corvalis::dups
