// corvalis crc as a program on a small temporary machine: save, verify and one file, with their
// printed status, rows and exit codes.
#include <gtest/gtest.h>

#include <string>

#include "crc/tests/crc_machine.h"

namespace corvalis::crc {
namespace {

using testing::CrcMachine;

// Start-up files are written because the corvalis program runs start-up. The two system files give
// the save something to store.
struct CommandMachine : CrcMachine {
  CommandMachine() : CrcMachine(true) {
    writeSystemFile("KERNEL32.DLL", "kernel");
    writeSystemFile("USER32.DLL", "user");
  }
};

TEST(CrcCommand, SaveThenVerifyPrintsChangedFilesAndTellsByTheExitCode) {
  CommandMachine m;
  // Verifying with no saved CRCs exits with 2.
  const auto noCrcs = m.corvalis({"crc", "verify", "--no"});
  EXPECT_EQ(noCrcs.exitCode, 2) << noCrcs.err;

  const auto saved = m.corvalis({"crc", "save", "--no"});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.out, "Finished saving CRCs\n");

  const auto clean = m.corvalis({"crc", "verify", "--no"});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, "Finished, all CRCs match\n");

  // The old CRC is kept so the "Last CRC" column can be checked.
  const std::string before = m.savedCrc("USER32.DLL");
  // Changing one letter's case keeps the size but changes the CRC.
  m.writeSystemFile("USER32.DLL", "User");
  const auto changed = m.corvalis({"crc", "verify", "--no"});
  // A mismatch exits with 1 and prints the tab-separated header, the rows, then the status.
  EXPECT_EQ(changed.exitCode, 1) << changed.err;
  EXPECT_EQ(changed.out.substr(0, changed.out.find('\n')), "File\tCurrent CRC\tLast CRC");
  EXPECT_NE(changed.out.find("\nUSER32.DLL\t"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("\t\t" + before + "\nFinished, CRCs not matching\n"), std::string::npos)
      << changed.out;
}

TEST(CrcCommand, FileSavesThenComparesAndNoKeepsTheOldCrc) {
  CommandMachine m;
  // The name's last letter is one byte on the machine. The command is given and prints the UTF-8
  // form, so conversion both ways is tested.
  const std::string file = "C:\\Data\\Caf\xE9.txt";  // Windows-1252 on the machine
  m.machine.writeFile(file, "coffee");
  const auto first = m.corvalis({"crc", "file", "C:\\Data\\Caf\xC3\xA9.txt", "--no"});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "Caf\xC3\xA9.txt CRC saved\n");

  m.machine.writeFile(file, "Coffee");
  // With --no a changed CRC is not written and the exit code is 1.
  const auto changed = m.corvalis({"crc", "file", "C:\\Data\\Caf\xC3\xA9.txt", "--no"});
  EXPECT_EQ(changed.exitCode, 1) << changed.err;
  EXPECT_EQ(changed.out, "Caf\xC3\xA9.txt CRC not updated. File CRC has changed!\n");

  const auto updated = m.corvalis({"crc", "file", "C:\\Data\\Caf\xC3\xA9.txt", "--yes"});
  EXPECT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(updated.out, "Caf\xC3\xA9.txt CRC updated\n");

  // Without a path the usage error exits with 2.
  const auto usage = m.corvalis({"crc", "file"});
  EXPECT_EQ(usage.exitCode, 2);
}

}  // namespace
}  // namespace corvalis::crc
