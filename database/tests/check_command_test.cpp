// corvalis check as a program on a small temporary machine: the printed headers, rows and status, the
// exit code, and the copy of the rows --report writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "database/tests/check_machine.h"
#include "testkit/run_program.h"

namespace corvalis::database {
namespace {

using testing::CheckMachine;
using testing::kApp;
using testing::noonOf;

// The files start-up looks for, so that it asks nothing, and a system folder that matches Ofdata.sfc
// until a test changes it.
struct CommandMachine : CheckMachine {
  std::string d0 = dateText(noonOf(1999, 12, 7));
  CommandMachine() {
    testkit::writeStartUpFiles(machine);
    writeDatabase(kOfdataSfc, {{"KERNEL32.DLL", "5.00.2195.4", d0}, {"USER32.DLL", "5.00.2195.1", d0}});
    writeSystemFile("KERNEL32.DLL", {5, 0, 2195, 4}, noonOf(1999, 12, 7));
    writeSystemFile("USER32.DLL", {5, 0, 2195, 1}, noonOf(1999, 12, 7));
  }
  testkit::ProgramResult check(std::vector<std::string> options) {
    options.insert(options.begin(), "check");
    return corvalis(std::move(options));
  }
};

const std::string kHeaders = "File\tCurrent Version\tCurrent Date\tOriginal Version\tOriginal Date\t\n";

TEST(CheckCommand, PrintsTheListAndTellsByItsExitCodeWhetherFilesAreListed) {
  CommandMachine m;
  const auto clean = m.check({"--against", "original", "--no"});
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(clean.out, kHeaders +
                           "0 files have been replaced. 0 files have been added since you first installed "
                           "Windows.\n");

  m.writeSystemFile("KERNEL32.DLL", {5, 0, 2195, 1}, noonOf(2001, 3, 4));
  const std::string d1 = m.dateText(noonOf(2001, 3, 4));
  const std::string report = (m.machine.folder() / "report.txt").string();
  const auto changed = m.check({"--against", "original", "--no", "--report", report});
  EXPECT_EQ(changed.exitCode, 1) << changed.err;
  const std::string row =
      "KERNEL32.DLL\t5.00.2195.1  \t" + d1 + "     \t5.00.2195.4   \t" + m.d0 + "\t  Needs Updating";
  EXPECT_EQ(changed.out, kHeaders + row + "\n" +
                             "1 files have been replaced. 0 files have been added since you first installed "
                             "Windows.1 files need to be restored.\n");
  std::ifstream in(report, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), row + "\r\n");
}

// Asked for the comparison with the last save, a check that could not make it says so and fails,
// whether the cabinet is missing (the question is never asked) or Lodata.sfc is.
TEST(CheckCommand, AComparisonWithTheSaveThatCannotBeMadeIsAnError) {
  CommandMachine m;
  const auto noCabinet = m.check({"--against", "saved", "--no"});
  EXPECT_EQ(noCabinet.exitCode, 2) << noCabinet.err;
  EXPECT_NE(noCabinet.err.find("Lodata.cab is missing"), std::string::npos) << noCabinet.err;

  m.machine.writeFile(std::string(kApp) + "\\Lodata.cab", "cabinet");
  const auto noLodata = m.check({"--against", "saved", "--no"});
  EXPECT_EQ(noLodata.exitCode, 2) << noLodata.err;
  EXPECT_NE(noLodata.err.find(std::string(kApp) + "\\Lodata.sfc is missing. Cannot continue."),
            std::string::npos)
      << noLodata.err;

  m.writeDatabase(kLodataSfc, {{"KERNEL32.DLL", "5.00.2195.4", m.d0}, {"USER32.DLL", "5.00.2195.1", m.d0}});
  const auto compared = m.check({"--against", "saved", "--no"});
  EXPECT_EQ(compared.exitCode, 0) << compared.err;
}

TEST(CheckCommand, AMachineThatCannotBeOpenedIsAnError) {
  const auto result = testkit::runProgram(
      "corvalis", {"--machine", (std::filesystem::temp_directory_path() / "no-such-machine-here").string(),
                   "check", "--no"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace corvalis::database
