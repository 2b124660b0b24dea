// corvalis inflate as a program on temporary machines with Corvalis installed by its setup: the file
// expanded into the folder, the name given with --name, the staging of a target in use, and the exit
// codes.
#include <gtest/gtest.h>

#include <string>

#include "inflate/tests/inflate_machine.h"

namespace corvalis::inflate {
namespace {

using testing::InflateMachine;

TEST(InflateCommand, InstallsUnderTheWorkedOutOrTheGivenName) {
  InflateMachine m;
  const std::string path = m.writeCompressed("NOTEPAD.EX_", "notepad bytes");
  const auto worked = m.corvalis({"inflate", path, "C:\\WINNT"});
  EXPECT_EQ(worked.exitCode, 0) << worked.err;
  EXPECT_NE(worked.out.find("C:\\WINNT\\Notepad.exe  has been installed\n"), std::string::npos) << worked.out;
  EXPECT_EQ(m.read("C:\\WINNT\\Notepad.exe"), "notepad bytes");

  const std::string unknown = m.writeCompressed("DATA.QQ_", "data bytes");
  const auto named = m.corvalis({"inflate", unknown, "C:\\WINNT", "--name", "Data.qqx"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(m.read("C:\\WINNT\\Data.qqx"), "data bytes");
}

TEST(InflateCommand, AnUnknownExtensionWithoutANameAndAMissingFolderInstallNothing) {
  InflateMachine m;
  const std::string unknown = m.writeCompressed("DATA.QQ_", "data bytes");
  // --yes takes the offered DATA.QQ, which has no extension; it is not offered for ever.
  const auto declined = m.corvalis({"inflate", unknown, "C:\\WINNT", "--yes"});
  EXPECT_EQ(declined.exitCode, 1) << declined.err;
  EXPECT_NE(declined.err.find("You did not enter a valid file extension."), std::string::npos)
      << declined.err;

  const auto noFolder = m.corvalis({"inflate", m.writeCompressed("NOTEPAD.EX_", "n"), "C:\\Nowhere"});
  EXPECT_EQ(noFolder.exitCode, 2);
  EXPECT_NE(noFolder.err.find("no folder C:\\Nowhere"), std::string::npos) << noFolder.err;
  const auto noFile = m.corvalis({"inflate", "C:\\CD\\MISSING.EX_", "C:\\WINNT"});
  EXPECT_EQ(noFile.exitCode, 2);
}

TEST(InflateCommand, ATargetInUseExitsThreeAndTheRestartInstallsIt) {
  InflateMachine m;
  const std::string system = "C:\\WINNT\\system32";
  m.machine.writeFile(system + "\\NOTEPAD.EXE", "old");
  m.machine.addProcess(system + "\\NOTEPAD.EXE", {system + "\\NOTEPAD.EXE"});
  const auto result = m.corvalis({"inflate", m.writeCompressed("NOTEPAD.EX_", "new"), system, "--yes"});
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(m.read(system + "\\Notepad.ex^"), "new");
  const auto restart = m.corvalis({"machine", "restart"});
  EXPECT_EQ(restart.exitCode, 0) << restart.err;
  EXPECT_EQ(m.machineRead(system + "\\NOTEPAD.EXE"), "new");
}

}  // namespace
}  // namespace corvalis::inflate
