// Csu.exe run as the CRC checker runs it: directly with the redirection among its arguments, and
// through Run.bat from the program folder.
#include <gtest/gtest.h>

#include <fstream>

#include "testkit/run_program.h"
#include "tools/csu/crc24.h"
#include "tools/csu/crc_listing.h"
#include "tools/dumpbin/tests/tool_machine.h"

namespace corvalis::csu {
namespace {

using tools::testing::crlfLines;
using tools::testing::ToolMachine;

std::string crcOf(std::string_view data) {
  Crc24 crc;
  crc.update(data);
  return crcText(crc.value());
}

// The reader's columns: the name field from F+2 (cut before its first blank) and the CRC from F+17.
struct Record {
  std::string name, crc;
  bool operator==(const Record&) const = default;
};
Record readColumns(const std::string& line, std::size_t f) {
  std::string name = line.substr(f + 1, 12);
  name = name.substr(0, name.find(' '));
  return {name, line.substr(f + 16, 6)};
}

class CsuRun : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.install("csu", std::string(ToolMachine::kAppFolder) + "\\Csu.exe");
    machine_.writeFile(std::string(sys) + "\\Kernel32.dll", "kernel");
    machine_.writeFile(std::string(sys) + "\\A Long Name Library.dll", "long");
    machine_.writeFile(std::string(sys) + "\\x.ini", "");
    machine_.writeFile(std::string(sys) + "\\drivers\\etc\\hosts", "127.0.0.1 localhost");
  }
  static constexpr const char* sys = ToolMachine::kSystemFolder;
  ToolMachine machine_;
};

TEST_F(CsuRun, SystemFolderRunPutsNameAndCrcInTheReadersColumns) {
  const std::string out = std::string(ToolMachine::kTemp) + "\\Schsum.tmp";
  EXPECT_EQ(machine_.run("Csu.exe " + std::string(sys) + "\\*.* > " + out), 0u);
  const auto lines = crlfLines(machine_.read(out));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");  // skipped as empty by the folder run, skipped as first by the one-file check
  std::vector<Record> records;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, std::string(sys).size() + 1), std::string(sys) + "\\");
    records.push_back(readColumns(lines[i], std::string(sys).size()));
  }
  const auto shortName =
      machine_.machine().platform().files().shortPathName(std::string(sys) + "\\A Long Name Library.dll");
  ASSERT_TRUE(shortName);
  const std::vector<Record> expected = {{shortName->substr(shortName->find_last_of('\\') + 1), crcOf("long")},
                                        {"Kernel32.dll", crcOf("kernel")},
                                        {"x.ini", crcOf("")}};
  EXPECT_EQ(records, expected);
  EXPECT_EQ(lines[2], std::string(sys) + "\\Kernel32.dll   " + crcOf("kernel"));
}

TEST_F(CsuRun, OneFileCheckThroughRunBatReadsTheSecondLine) {
  const std::string app = ToolMachine::kAppFolder;
  machine_.writeFile(app + "\\Run.bat",
                     "@ECHO OFF\r\nCsu.exe " + std::string(sys) + "\\Kernel32.dll > ~sum.tmp\r\ncls\r\n");
  EXPECT_EQ(machine_.run(app + "\\Run.bat"), 0u);
  const auto lines = crlfLines(machine_.read(app + "\\~sum.tmp"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(readColumns(lines[1], std::string(sys).size()), (Record{"Kernel32.dll", crcOf("kernel")}));
}

TEST_F(CsuRun, OutputTokenJoinedToItsFileAndStandardOutputAreTheSameText) {
  const std::string app = ToolMachine::kAppFolder;
  machine_.writeFile(app + "\\Run.bat",
                     "@ECHO OFF\r\nCsu.exe " + std::string(sys) + "\\K*.dll > redirected.tmp\r\ncls\r\n");
  EXPECT_EQ(machine_.run(app + "\\Run.bat"), 0u);
  EXPECT_EQ(machine_.run("Csu.exe " + std::string(sys) + "\\K*.dll >joined.tmp"), 0u);
  const std::string joined = machine_.read(app + "\\joined.tmp");
  EXPECT_EQ(joined, "\r\n" + std::string(sys) + "\\Kernel32.dll   " + crcOf("kernel") + "\r\n");
  EXPECT_EQ(machine_.read(app + "\\redirected.tmp"), joined);
}

TEST_F(CsuRun, AMissingFileGivesAnEmptyOutputAndAFailure) {
  const std::string out = std::string(ToolMachine::kTemp) + "\\Schsum.tmp";
  machine_.writeFile(out, "stale");
  EXPECT_EQ(machine_.run("Csu.exe " + std::string(sys) + "\\Missing.dll > " + out), 1u);
  EXPECT_TRUE(machine_.exists(out));
  EXPECT_EQ(machine_.read(out), "");
  // Among found files a missing one costs only its own line.
  EXPECT_EQ(machine_.run("Csu.exe " + std::string(sys) + "\\Missing.dll " + sys + "\\x.ini > " + out), 1u);
  EXPECT_EQ(crlfLines(machine_.read(out)).size(), 2u);
}

// Each file is opened by its name in the folder; one whose host name is no UTF-8 (a Latin-1 byte, as a
// partition mounted with another character set shows it) does not convert back and is found the long
// way, still with its line.
TEST_F(CsuRun, AHostNameThatDoesNotConvertBackIsStillRead) {
  std::ofstream(machine_.machine().host(sys) / "caf\xE9.dll", std::ios::binary) << "latin";
  const auto run = testkit::runProgram("csu", {std::string(sys) + "\\caf*.dll"},
                                       {{"CORVALIS_MACHINE", machine_.machine().folder().string()}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("   " + crcOf("latin") + "\r\n"), std::string::npos) << run.out;
}

TEST_F(CsuRun, AListThatCannotBePrintedIsAFailure) {
  const auto run =
      testkit::runProgram("csu", {std::string(sys) + "\\K*.dll"},
                          {{"CORVALIS_MACHINE", machine_.machine().folder().string()}}, "", "/dev/full");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Csu.exe: cannot write the list\n");
}

}  // namespace
}  // namespace corvalis::csu
