// corvalis quickscan as a program on a small temporary machine: the printed results list, the exit
// code, and the questions answered from an answers file.
#include <gtest/gtest.h>

#include <fstream>

#include "quickscan/tests/quick_scan_machine.h"
#include "testkit/run_program.h"

namespace corvalis::quickscan {
namespace {

struct CommandMachine : testing::QuickScanMachine {
  CommandMachine() { testkit::writeStartUpFiles(machine); }
  testkit::ProgramResult quickscan(std::vector<std::string> options) {
    options.insert(options.begin(), {"--machine", machine.folder().string(), "quickscan"});
    return testkit::runProgram("corvalis", options, {{"CORVALIS_ANSWERS", ""}});
  }
};

TEST(QuickScanCommand, PrintsTheResultsAndTellsByItsExitCodeWhetherFilesAreListed) {
  CommandMachine m;
  const auto clean = m.quickscan({"--yes"});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, "");
  EXPECT_NE(clean.err.find(testing::kNothingFound), std::string::npos) << clean.err;

  m.writeSystemFile("empty.dll", "");
  m.writeSystemFile("locked.sys", "x", 7);
  const std::string answers = (m.machine.folder() / "answers.txt").string();
  // Two files more than the list of the first run: tell which (Yes), each one (OK twice), no update.
  std::ofstream(answers) << "Yes\nOK\nOK\nNo\n";
  const auto found = m.quickscan({"--answers", answers});
  EXPECT_EQ(found.exitCode, 1) << found.err;
  EXPECT_EQ(found.out,
            "_  The following files are zero byte files\n\nempty.dll\n\n_  The following files are Read Only "
            "files\n\nlocked.sys\n");
  EXPECT_NE(found.err.find("EMPTY.DLL has been added to the System folder."), std::string::npos) << found.err;
  EXPECT_NE(found.err.find("LOCKED.SYS has been added to the System folder."), std::string::npos)
      << found.err;
  EXPECT_EQ(m.settings.GetSetting("Content", "FileCount"), "1");
}

TEST(QuickScanCommand, WithoutTheInstallationRecordSaysWhatToDoFirst) {
  CommandMachine m;
  (void)m.machine.platform().files().deleteFile(std::string(testing::kApp) + "\\Ofdata.sfc");
  const auto result = m.quickscan({"--no"});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("you will need to click on Check System Files"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace corvalis::quickscan
