// Installing Corvalis on a machine: every program where it belongs, as a link to the build, and a
// second install that replaces programs and keeps the machine's data.
#include "setup/install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testkit/temp_machine.h"

namespace corvalis::setup {
namespace {
namespace fs = std::filesystem;

// Reads a host file whole, as bytes; a file that does not open gives an empty string.
std::string readHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Install, PutsEveryBuiltProgramWhereItBelongsAsALinkToTheBuild) {
  testkit::TempMachine machine;
  const fs::path bin = builtProgramsFolder();
  // An empty result means the built tools were not found beside the tests.
  ASSERT_FALSE(bin.empty()) << "the tools must be built beside the tests";

  const auto report = installCorvalis(machine.platform());
  EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.lines());

  // Every place for this machine's description is checked against the build folder.
  for (const auto& place : programPlaces(machine.platform().machine().description())) {
    const fs::path host = machine.host(place.windowsPath);
    // An optional program that was not built gets no link and must be listed in missingLater.
    if (!place.required && !fs::exists(bin / place.builtName)) {
      EXPECT_FALSE(fs::exists(host)) << place.windowsPath;
      EXPECT_NE(std::find(report.missingLater.begin(), report.missingLater.end(), place.builtName),
                report.missingLater.end());
      continue;
    }
    ASSERT_TRUE(fs::is_symlink(host)) << place.windowsPath;
    // The link must lead to the same file as the build's program of that name.
    EXPECT_TRUE(fs::equivalent(fs::read_symlink(host), bin / place.builtName)) << place.windowsPath;
    EXPECT_NE(std::find(report.installed.begin(), report.installed.end(), place.windowsPath),
              report.installed.end());
  }
}

TEST(Install, PlacesTheNamesTheProgramsLookFor) {
  // Only the place list is checked here, for the default description; nothing is installed.
  const auto d = testkit::TempMachineOptions::defaultDescription();
  std::vector<std::string> paths;
  for (const auto& place : programPlaces(d)) paths.push_back(place.windowsPath);
  for (const char* expected :
       {"C:\\Program Files\\Corvalis\\Corvant.exe", "C:\\Program Files\\Corvalis\\Protect.exe",
        "C:\\Program Files\\Corvalis\\Expand.exe", "C:\\Program Files\\Corvalis\\Extract.exe",
        "C:\\Program Files\\Corvalis\\Cabarc.exe", "C:\\Program Files\\Corvalis\\Csu.exe",
        "C:\\Program Files\\Corvalis\\pewalk.exe", "C:\\WINNT\\system32\\Dumpbin.exe",
        "C:\\WINNT\\system32\\Link.exe", "C:\\WINNT\\system32\\mspdb60.dll",
        "C:\\WINNT\\system32\\Expand.exe", "C:\\WINNT\\Regedit.exe", "C:\\WINNT\\Notepad.exe"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
}

TEST(Install, WritesTheHelpPageWithEveryAnchorAndTheBusyClipAsFilesOfTheMachine) {
  testkit::TempMachine machine;
  installCorvalis(machine.platform());
  const fs::path help = machine.host("C:\\Program Files\\Corvalis\\Mainhelp.htm");
  // The help page is a real file of the machine, not a link into the build.
  ASSERT_TRUE(fs::is_regular_file(help));
  EXPECT_FALSE(fs::is_symlink(help));
  const std::string page = readHost(help);
  for (const char* anchor :
       {"MissingCab", "Mapi32", "Extension", "Before", "Version", "Redundant", "Cyclic", "Dependents"})
    EXPECT_NE(page.find(std::string("name=\"") + anchor + "\""), std::string::npos) << anchor;

  const std::string clip = readHost(machine.host("C:\\Program Files\\Corvalis\\Load.cpx"));
  // The clip starts with the GIF89a header.
  EXPECT_EQ(clip.substr(0, 6), "GIF89a");
  // An animation: more than one image (each starts with an image separator after a graphic control).
  EXPECT_GT(std::count(clip.begin(), clip.end(), '\x21'), 2);
  // The program information file is also written as a regular file.
  EXPECT_TRUE(fs::is_regular_file(machine.host("C:\\Program Files\\Corvalis\\extract.pif")));
}

TEST(Install, ReinstallReplacesProgramsOfAnyCaseAndKeepsTheMachinesData) {
  testkit::TempMachine machine;
  // An old upper-case EXPAND.EXE, a data file and a system file stand in the machine before the
  // first install.
  machine.writeFile("C:\\Program Files\\Corvalis\\EXPAND.EXE", "an old copy");
  machine.writeFile("C:\\Program Files\\Corvalis\\Ofdata.sfc", "KERNEL32.DLL,5.00.2195.1,12/7/1999\r\n");
  machine.writeFile("C:\\WINNT\\system32\\Kernel32.dll", "the machine's own file");
  installCorvalis(machine.platform());
  // Reopened so the second install works on the machine as stored.
  machine.reopen();
  const auto second = installCorvalis(machine.platform());
  EXPECT_TRUE(second.ok()) << ::testing::PrintToString(second.lines());

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(machine.host("C:\\Program Files\\Corvalis")))
    names.push_back(entry.path().filename().string());
  // The old upper-case name is gone, replaced by the Expand.exe link rather than kept beside it.
  EXPECT_EQ(std::count(names.begin(), names.end(), "EXPAND.EXE"), 0);
  ASSERT_TRUE(fs::is_symlink(machine.host("C:\\Program Files\\Corvalis\\Expand.exe")));
  // equivalent follows the link, so it must lead to the build's expand.
  EXPECT_TRUE(fs::equivalent(machine.host("C:\\Program Files\\Corvalis\\Expand.exe"),
                             builtProgramsFolder() / "expand"));
  // The data file and the system file come through both installs byte for byte.
  EXPECT_EQ(readHost(machine.host("C:\\Program Files\\Corvalis\\Ofdata.sfc")),
            "KERNEL32.DLL,5.00.2195.1,12/7/1999\r\n");
  EXPECT_EQ(readHost(machine.host("C:\\WINNT\\system32\\Kernel32.dll")), "the machine's own file");
}

TEST(Install, ReportsProgramsMissingFromTheBuildWithoutWritingLinks) {
  testkit::TempMachine machine;
  const fs::path emptyBin = machine.folder() / "empty-bin";
  fs::create_directories(emptyBin);
  // An empty build folder makes every program missing: expand is required, so the report is not
  // ok, and corvant is listed as later.
  const auto report = installCorvalis(machine.platform(), emptyBin);
  EXPECT_FALSE(report.ok());
  EXPECT_NE(std::find(report.missingRequired.begin(), report.missingRequired.end(), "expand"),
            report.missingRequired.end());
  EXPECT_NE(std::find(report.missingLater.begin(), report.missingLater.end(), "corvant"),
            report.missingLater.end());
  // No link is written for a program the build lacks.
  EXPECT_FALSE(fs::exists(machine.host("C:\\Program Files\\Corvalis\\Expand.exe")));
  // The data files need no build.
  EXPECT_TRUE(fs::exists(machine.host("C:\\Program Files\\Corvalis\\Mainhelp.htm")));
}

}  // namespace
}  // namespace corvalis::setup
