// Protect as the logon runs it: the real Protect.exe installed in AppFolder, started by the machine's
// restart from the logon value that the Protected Files dialog wrote, its questions answered through
// CORVALIS_ANSWERS.
#include <gtest/gtest.h>

#include <fstream>

#include "protect/tests/protect_machine.h"
#include "setup/install.h"
#include "testkit/run_program.h"

namespace corvalis::protect {
namespace {

using testing::ProtectMachine;

struct LogonMachine : ProtectMachine {
  LogonMachine() {
    const setup::InstallReport report = setup::installCorvalis(machine.platform());
    EXPECT_TRUE(exists(std::string(testing::kApp) + "\\Protect.exe"));
  }
  // `corvalis machine restart --wait` with these answers for the programs the logon starts.
  testkit::ProgramResult restartWithAnswers(const std::string& answers) {
    const auto file = machine.folder() / "answers.txt";
    std::ofstream(file) << answers;
    return testkit::runProgram("corvalis",
                               {"--machine", machine.folder().string(), "machine", "restart", "--wait"},
                               {{"CORVALIS_ANSWERS", file.string()}, {"QT_QPA_PLATFORM", "offscreen"}});
  }
};

TEST(ProtectAtLogon, TheRestartRunsProtectWhichRepairsAChangedFile) {
  LogonMachine m;
  // Big enough that a copy cut short would show.
  std::string original(3 * 1024 * 1024 + 17, 'o');
  m.writeFile(m.system("winaspi.dll"), original, testkit::noonOf(2001, 5, 3));
  m.form.Label4_Click(app::Label4Index::kProtectedFiles);
  m.dialogs.expectOpenFile(m.system("winaspi.dll"));
  m.form4().Command1_Click(Form4::Command1Index::kAddUpdate);
  ASSERT_EQ(m.logonValue(), m.logonData());

  m.writeFile(m.system("winaspi.dll"), "replaced by an installer", testkit::noonOf(2002, 1, 9));
  const auto result = m.restartWithAnswers("Yes\nOK\n");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Started Corvalis: " + m.logonData()), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("has been changed. Do you want to repair this file?"), std::string::npos)
      << result.err;
  EXPECT_EQ(m.read(m.system("winaspi.dll")), original);
}

TEST(ProtectAtLogon, AFileInUseIsReplacedByTheRestartAfterTheOneThatStagedIt) {
  LogonMachine m;
  m.protectFile("inuse.dll", "the protected version", testkit::noonOf(2001, 5, 3));
  ASSERT_EQ(m.sys.WriteRegValue(kRunKey, kLogonValue, m.logonData(), support::kRootLocalMachine,
                                support::kTypeString),
            platform::kErrorSuccess);
  m.writeFile(m.system("inuse.dll"), "a newer version", testkit::noonOf(2002, 1, 9));
  // A program that keeps running across the restart has the file loaded.
  m.machine.addProcess("C:\\WINNT\\system32\\services.exe", {m.system("inuse.dll")});

  auto result = m.restartWithAnswers("Yes\nOK\n");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.err.find("inuse.dll is in use. You must reboot"), std::string::npos) << result.err;
  EXPECT_EQ(m.read("C:\\WINNT\\temp\\inuse.dll"), "the protected version");

  // The next restart moves the staged copy into place; Protect then finds the file in order.
  result = m.restartWithAnswers("");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(m.read(m.system("inuse.dll")), "the protected version");
  EXPECT_EQ(result.err.find("has been changed"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace corvalis::protect
