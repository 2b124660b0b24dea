// Dumpbin.exe run as the Find Dependencies tabs run it: from the system folder, hidden, with /OUT: in
// the Windows folder's Temp folder and the module's short path.
#include <gtest/gtest.h>

#include "pe/byte_source.h"
#include "testkit/run_program.h"
#include "tools/dumpbin/dump_writer.h"
#include "tools/dumpbin/tests/tool_machine.h"

namespace corvalis::dumpbin {
namespace {

using tools::testing::crlfLines;
using tools::testing::ToolMachine;

// Each test starts from a machine with Dumpbin.exe, Link.exe and mspdb60.dll in the system folder,
// and Tool.exe under Program Files. Tool.exe imports Sleep from KERNEL32.dll and ordinal 7 from
// ADVAPI32.dll, and exports one name.
class DumpbinRun : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.installDumper();
    spec_.imports = {{"KERNEL32.dll", {{"Sleep", 0x2F0, std::nullopt}}}, {"ADVAPI32.dll", {{"", 0, 7}}}};
    spec_.exportName = "TOOL.exe";
    spec_.exports = {{"Exported", std::nullopt, ""}};
    machine_.writeImage("C:\\Program Files\\Apps\\Tool.exe", spec_);
  }
  // Builds "C:\WINNT\system32\Dumpbin.exe /OUT:C:\WINNT\Temp\<output> <option> <module>". An empty
  // option leaves two blanks between the output and the module.
  std::string commandLine(const std::string& output, const std::string& option, const std::string& module) {
    return std::string(ToolMachine::kSystemFolder) + "\\Dumpbin.exe /OUT:" + ToolMachine::kTemp + "\\" +
           output + " " + option + " " + module;
  }
  // What the dump writer makes of the machine's file, for comparing the whole text.
  std::string expectedDump(DumpKind kind, const std::string& windowsPath, const std::string& shownName) {
    // Reads the same file through its host path, so the comparison holds the tool to writeDump's
    // text byte for byte, CR LF included.
    const auto source = pe::FileSource::open(machine_.machine().host(windowsPath));
    const auto image = pe::Image::open(*source);
    return writeDump(kind, image ? &*image : nullptr, shownName);
  }

  ToolMachine machine_;
  pe::ImageSpec spec_;
};

TEST_F(DumpbinRun, WritesEachDumpKindToItsOutputFile) {
  const std::string module = "C:\\PROGRA~1\\Apps\\Tool.exe";
  struct Case {
    const char* output;
    const char* option;
    DumpKind kind;
    const char* line;  // a line the reader relies on
  };
  // Each option maps to the DumpKind writeDump should get, and "/imports" in lower case is
  // accepted like the others. "Ordinal     7" is %5u of ADVAPI32's ordinal 7.
  const Case cases[] = {
      {"Dump.tmp", "/DEPENDENTS", DumpKind::Dependents, "    ADVAPI32.dll"},
      {"Dump1.tmp", "/EXPORTS", DumpKind::Exports, "    ordinal hint RVA      name"},
      {"Dump2.tmp", "/imports", DumpKind::Imports, "                     Ordinal     7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(machine_.run(commandLine(c.output, c.option, module)), 0u) << c.option;
    const std::string dump = machine_.read(std::string(ToolMachine::kTemp) + "\\" + c.output);
    EXPECT_EQ(dump, expectedDump(c.kind, "C:\\Program Files\\Apps\\Tool.exe", module)) << c.option;
    const auto lines = crlfLines(dump);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.option;
    // The title shows the short path as the command line gave it, not the long path the file was
    // written under.
    EXPECT_EQ(lines.at(1), "Dump of file " + module);
  }
}

TEST_F(DumpbinRun, LinkDumpGivesTheSameDumpAndTheOutputIsReplacedWhole) {
  const std::string out = std::string(ToolMachine::kTemp) + "\\~Dum.tmp";
  // A file already in place, far longer than any dump. The equality below holds only if the file
  // is replaced whole, not overwritten in place with its tail left behind.
  machine_.writeFile(out, std::string(100000, 'x'));
  // Link.exe /DUMP takes the same options. The quoted module path with a blank reaches the title
  // without its quotes.
  EXPECT_EQ(machine_.run(std::string(ToolMachine::kSystemFolder) + "\\Link.exe /DUMP /OUT:" + out +
                         " /DEPENDENTS \"C:\\Program Files\\Apps\\Tool.exe\""),
            0u);
  EXPECT_EQ(machine_.read(out), expectedDump(DumpKind::Dependents, "C:\\Program Files\\Apps\\Tool.exe",
                                             "C:\\Program Files\\Apps\\Tool.exe"));
}

TEST_F(DumpbinRun, AFileThatIsNoPeImageGetsTheShortDump) {
  machine_.writeFile("C:\\Apps\\Readme.exe", "This is a text file.\r\n");
  EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "/DEPENDENTS", "C:\\Apps\\Readme.exe")), 0u);
  const auto lines = crlfLines(machine_.read(std::string(ToolMachine::kTemp) + "\\Dump.tmp"));
  // The five lines are: blank, title, blank, the UNKNOWN file-type line and "  Summary". The final
  // CR LF adds no empty line in crlfLines.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Dump of file C:\\Apps\\Readme.exe");
  EXPECT_EQ(lines[4], "  Summary");
}

TEST_F(DumpbinRun, AMissingModuleOrBadCommandLineWritesNoDump) {
  const std::string out = std::string(ToolMachine::kTemp) + "\\Dump.tmp";
  // A missing module, an option the tool does not dump (/HEADERS) and no option at all each exit
  // with 1, and none of these runs creates the output file.
  EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "/DEPENDENTS", "C:\\Apps\\Missing.exe")), 1u);
  EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "/HEADERS", "C:\\PROGRA~1\\Apps\\Tool.exe")), 1u);
  EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "", "C:\\PROGRA~1\\Apps\\Tool.exe")), 1u);
  EXPECT_FALSE(machine_.exists(out));
}

TEST_F(DumpbinRun, ADumpThatCannotBePrintedIsAFailure) {
  // No /OUT is given, and the output goes to /dev/full, where every write fails. The failure must
  // come back as exit code 1 with the message below.
  const auto run =
      testkit::runProgram("dumpbin", {"/EXPORTS", "C:\\Program Files\\Apps\\Tool.exe"},
                          {{"CORVALIS_MACHINE", machine_.machine().folder().string()}}, "", "/dev/full");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Dumpbin.exe: cannot write the dump\n");
}

TEST_F(DumpbinRun, RefusesToRunWithoutLinkerOrProgramDatabaseBesideIt) {
  const std::string out = std::string(ToolMachine::kTemp) + "\\Dump.tmp";
  // Each companion is moved aside in turn and put back before the next, so every run lacks exactly
  // one of them.
  for (const char* companion : {"Link.exe", "mspdb60.dll"}) {
    const auto host = machine_.machine().host(std::string(ToolMachine::kSystemFolder) + "\\" + companion);
    const auto kept = host.string() + ".kept";
    std::filesystem::rename(host, kept);
    EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "/DEPENDENTS", "C:\\PROGRA~1\\Apps\\Tool.exe")), 1u)
        << companion;
    EXPECT_FALSE(machine_.exists(out)) << companion;
    std::filesystem::rename(kept, host);
  }
  // With both companions back, the same command succeeds, which shows the failures came only from
  // the missing file.
  EXPECT_EQ(machine_.run(commandLine("Dump.tmp", "/DEPENDENTS", "C:\\PROGRA~1\\Apps\\Tool.exe")), 0u);
  EXPECT_TRUE(machine_.exists(out));
}

}  // namespace
}  // namespace corvalis::dumpbin
