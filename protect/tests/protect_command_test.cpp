// corvalis protect as a program: list, add and remove on a temporary machine, and what each leaves.
#include <gtest/gtest.h>

#include "protect/tests/protect_machine.h"
#include "testkit/run_program.h"

namespace corvalis::protect {
namespace {

// The start-up files are written so that the program can start on this machine.
struct CommandMachine : testing::ProtectMachine {
  CommandMachine() { testkit::writeStartUpFiles(machine); }
  testkit::ProgramResult protect(std::vector<std::string> args) {
    // Each run names the temporary machine's folder and the protect subcommand before the test's
    // own arguments.
    args.insert(args.begin(), {"--machine", machine.folder().string(), "protect"});
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}});
  }
};

TEST(ProtectCommand, AddListAndRemoveKeepTheListTheBackupAndTheLogonValueTogether) {
  CommandMachine m;
  m.writeFile(m.system("winaspi.dll"), "aspi", testkit::noonOf(2001, 5, 3));
  const auto added = m.protect({"add", "winaspi.dll"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // add prints the protected name, makes the backup and writes the logon value.
  EXPECT_EQ(added.out, "winaspi.dll\n");
  EXPECT_EQ(m.read(m.backup("winaspi.dll")), "aspi");
  EXPECT_EQ(m.logonValue(), m.logonData());

  const auto listed = m.protect({"list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "winaspi.dll\n");

  // A path outside the system folder exits with 1 and reports the refusal on standard error.
  const auto notSystem = m.protect({"add", "C:\\nowhere\\mine.dll"});
  EXPECT_EQ(notSystem.exitCode, 1);
  EXPECT_NE(notSystem.err.find("mine.dll is not a System File."), std::string::npos) << notSystem.err;

  // Removing a name that is not listed also exits with 1.
  const auto notListed = m.protect({"remove", "other.dll"});
  EXPECT_EQ(notListed.exitCode, 1);

  // The name in other case still matches winaspi.dll. Removing the only protected file prints
  // nothing and removes both the backup and the logon value.
  const auto removed = m.protect({"remove", "WINASPI.DLL"});
  EXPECT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(removed.out, "");
  EXPECT_FALSE(m.exists(m.backup("winaspi.dll")));
  EXPECT_FALSE(m.logonValueExists());
}

}  // namespace
}  // namespace corvalis::protect
