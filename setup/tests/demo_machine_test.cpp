// The demo machine has what the tools need: the installation source with files Expand.exe expands
// (and one it cannot), system files of the versions, dates and attributes the checks report, the
// registry values, and running programs with their modules.
#include "setup/demo_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/platform.h"
#include "support/system.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/run_program.h"
#include "ui/events.h"

namespace corvalis::setup {
namespace {
namespace fs = std::filesystem;

// The system folder used by the version and attribute checks below.
constexpr const char* kSys = "C:\\WINNT\\system32";

// A folder per process and name under the temp directory, emptied first so a leftover of an
// earlier run with the same process id is not taken for an existing machine.
fs::path freshFolder(const char* name) {
  const fs::path dir =
      fs::temp_directory_path() / ("corvalis-demo-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  return dir;
}

// One small demo machine for the whole suite: it takes a couple of seconds to build.
class DemoMachine : public ::testing::Test {
 protected:
  // Builds once for every test of the fixture; a failed ASSERT here only ends this function, so
  // built_ keeps the result for SetUp to check.
  static void SetUpTestSuite() {
    folder_ = freshFolder("small");
    std::string error;
    DemoReport report;
    built_ = buildDemoMachine(folder_, DemoOptions{}, report, error);
    ASSERT_TRUE(built_) << error;
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  // Each test opens its own Platform on the shared folder; files a test writes there stay for the
  // later tests, which is why tests delete what they create.
  void SetUp() override {
    ASSERT_TRUE(built_);
    std::string error;
    platform_ = platform::Platform::open(folder_, error);
    ASSERT_TRUE(platform_) << error;
    system_ = std::make_unique<support::System>(*platform_, dialogs_, events_);
  }

  // Starts a Windows command line from AppFolder and waits; the exit code.
  std::uint32_t run(const std::string& commandLine) {
    // The program starts hidden, with the Corvalis program folder as both its current and its
    // starting folder.
    platform::StartRequest request;
    request.commandLine = commandLine;
    request.windowStyle = platform::kSwHide;
    request.currentFolder = "C:\\Program Files\\Corvalis";
    request.startingProgramFolder = "C:\\Program Files\\Corvalis";
    std::uint32_t id = 0;
    auto& launcher = platform_->launcher();
    // 0xFFFFFFFF stands for both a failed start and a missing exit code, so neither can pass for
    // exit code 0.
    if (launcher.start(request, id) != platform::kErrorSuccess) return 0xFFFFFFFF;
    launcher.waitFor(id, -1);
    return launcher.exitCode(id).value_or(0xFFFFFFFF);
  }

  std::string regValue(platform::HKey root, const char* key, const char* name,
                       std::uint32_t* type = nullptr) {
    platform::HKey handle = 0;
    // Sentinel strings that match no expected value, so the failure message shows which step went
    // wrong.
    if (platform_->registry().openKey(root, key, handle) != platform::kErrorSuccess) return "<no key>";
    platform::RegKeyHandle closer(platform_->registry(), handle);
    std::string data;
    if (platform_->registry().queryValue(handle, name, type, &data) != platform::kErrorSuccess)
      return "<no value>";
    // String data may carry its terminating NUL; one is dropped so the comparison is against the
    // plain text.
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
  }

  static inline fs::path folder_;
  static inline bool built_ = false;
  std::unique_ptr<platform::Platform> platform_;
  testkit::ExpectingDialogs dialogs_;
  ui::NoEvents events_;
  std::unique_ptr<support::System> system_;
};

// Platform id 2 with version 5.0.2195; C: is a fixed NTFS drive and D: a CD-ROM with CDFS.
TEST_F(DemoMachine, IsWindows2000WithTheSetupCdInDriveD) {
  const auto& d = platform_->machine().description();
  EXPECT_EQ(d.platformId, 2);
  EXPECT_EQ(std::tie(d.major, d.minor, d.build), std::make_tuple(5, 0, 2195));
  EXPECT_EQ(platform_->files().driveType("C:\\"), platform::DriveKind::Fixed);
  EXPECT_EQ(platform_->files().driveType("D:\\"), platform::DriveKind::CdRom);
  EXPECT_EQ(platform_->files().volumeInformation("C:\\")->fileSystem, "NTFS");
  EXPECT_EQ(platform_->files().volumeInformation("D:\\")->fileSystem, "CDFS");
}

// Compressed names ending in "_" sit on the source in D:\I386, with a few uncompressed files
// beside them; the rest are installed files on C:.
TEST_F(DemoMachine, HoldsTheFilesEachToolLooksFor) {
  for (const char* path : {"D:\\I386\\WINNT32.EXE",
                           "D:\\I386\\KERNEL32.DL_",
                           "D:\\I386\\COMPOBJ.DL_",
                           "D:\\I386\\COMPOBJ.DLL",
                           "D:\\I386\\VMM32.VX_",
                           "D:\\I386\\NTDLL.DLL",
                           "D:\\I386\\LAYOUT.INF",
                           "D:\\I386\\SETUP.IN_",
                           "D:\\I386\\MSCOMCTL.OC_",
                           "D:\\I386\\TCPIP.SY_",
                           "D:\\I386\\WDMAUD.DR_",
                           "C:\\WINNT\\Explorer.exe",
                           "C:\\WINNT\\system32\\Winsock.dll",
                           "C:\\WINNT\\system32\\MAPI32.DLL",
                           "C:\\WINNT\\system32\\SHLWAPI.DLL",
                           "C:\\WINNT\\system32\\STARFALL.SCR",
                           "C:\\WINNT\\system32\\STARFALL.DLL",
                           "C:\\WINNT\\system32\\Fennel Spelling Engine.dll",
                           "C:\\WINNT\\system32\\ChartControlLibrary.ocx",
                           "C:\\WINNT\\sysbckup\\comdlg32.dll",
                           "C:\\WINNT\\VCM\\mapi32.dll",
                           "C:\\i386\\shell32.dll",
                           "C:\\Program Files\\Fennel Paint\\COMCTL32.DLL",
                           "C:\\Program Files\\Corvalis\\Mainhelp.htm",
                           "C:\\Program Files\\Corvalis\\Load.cpx",
                           "C:\\Program Files\\Corvalis\\Expand.exe",
                           "C:\\Documents and Settings\\Administrator\\My Documents\\harbour.fnl"})
    EXPECT_TRUE(platform_->files().stat(path)) << path;
  // RASAPI32 exists only compressed on the source, not in the system folder.
  EXPECT_FALSE(platform_->files().stat("C:\\WINNT\\system32\\RASAPI32.DLL")) << "the missing original";
  EXPECT_TRUE(platform_->files().stat("D:\\I386\\RASAPI32.DL_"));
}

TEST_F(DemoMachine, SystemFilesCarryTheVersionsTheChecksReport) {
  const struct {
    const char* name;
    const char* version;
  } cases[] = {
      {"Kernel32.dll", "5.00.2195.1"},
      {"SHELL32.DLL", "5.00.3103.1000"},
      {"COMCTL32.DLL", "5.80.2014.1"},
      {"RICHED32.DLL", "4.00.0950"},
      {"OLDSOUND.DLL", "4.00.1998"},
      {"DSOUND.DLL", "4.00.1998"},
      {"MAPI32.DLL", "1.00.2536.0"},
      {"TINYFONT.DLL", ""},
      {"MODEMUI.DLL", ""},
      {"MSCOMCTL.OCX", "6.00.88.62"},
  };
  // Files without a version give "", as TINYFONT and MODEMUI do.
  for (const auto& c : cases)
    EXPECT_EQ(system_->FileVersionString(std::string(kSys) + "\\" + c.name), c.version) << c.name;
  EXPECT_EQ(system_->FileVersionString("C:\\WINNT\\Explorer.exe"), "5.00.3315.1");
  // MODEMUI is an empty file.
  EXPECT_EQ(platform_->files().stat(std::string(kSys) + "\\MODEMUI.DLL")->size, 0u);
}

TEST_F(DemoMachine, AttributesAndTimesAreThoseOfTheTables) {
  const struct {
    const char* name;
    std::uint32_t attributes;
  } cases[] = {
      {"TAPI32.DLL", platform::kAttrReadOnly},
      {"OEMINFO.INI", platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem},
      {"LICENSE.TXT", platform::kAttrReadOnly | platform::kAttrArchive},
      {"Kernel32.dll", platform::kAttrArchive},
  };
  // Attribute words are compared whole, so an extra bit fails; Kernel32 carries archive alone.
  for (const auto& c : cases)
    EXPECT_EQ(platform_->files().attributes(std::string(kSys) + "\\" + c.name), c.attributes) << c.name;
  const auto kernel = platform_->files().stat(std::string(kSys) + "\\Kernel32.dll");
  const auto stamped = platform_->files().stat(std::string(kSys) + "\\KSTAMP.DLL");
  const auto user = platform_->files().stat(std::string(kSys) + "\\USER32.DLL");
  // KSTAMP shares Kernel32's last-write time, while USER32 has a different one.
  EXPECT_EQ(kernel->lastWriteTime, stamped->lastWriteTime);
  EXPECT_NE(kernel->lastWriteTime, user->lastWriteTime);
}

TEST_F(DemoMachine, ExpandExeExpandsTheSourcesCompressedFilesAndFailsOnTheBrokenOne) {
  const struct {
    const char* source;
    const char* version;  // "" : the expansion fails
  } cases[] = {
      {"SHELL32.DL_", "5.00.2195.1"},   // a single-file cabinet
      {"COMCTL32.DL_", "5.81.2195.1"},  // SZDD
      {"VMM32.VX_", "4.00.0950"},
      {"HTMLHELP.DL_", ""},
  };
  for (const auto& c : cases) {
    // Each output goes to C:\WINNT\Temp under the source name plus ".out".
    const std::string target = std::string("C:\\WINNT\\Temp\\") + c.source + ".out";
    const auto exitCode = run(std::string("Expand.exe D:\\I386\\") + c.source + " " + target);
    // A non-empty version marks an expansion expected to succeed.
    if (*c.version) {
      EXPECT_EQ(exitCode, 0u) << c.source;
      EXPECT_EQ(system_->FileVersionString(target), c.version) << c.source;
    } else {
      EXPECT_NE(exitCode, 0u) << c.source;
      // A failed expansion must leave no output file behind.
      EXPECT_FALSE(platform_->files().stat(target)) << c.source;
    }
  }
}

TEST_F(DemoMachine, ThePewalkToolFindsTheImportsOfAProgramInProgramFiles) {
  // The argument path is passed lower-case and unquoted, spaces included.
  ASSERT_EQ(run("C:\\Program Files\\Corvalis\\pewalk.exe c:\\program files\\fennel paint\\fpaint.exe"), 0u);
  std::string listing;
  // The tool leaves its import listing in ~eds.tmp in the Corvalis program folder.
  ASSERT_EQ(platform_->files().readFile("C:\\Program Files\\Corvalis\\~eds.tmp", listing),
            platform::kErrorSuccess);
  EXPECT_NE(listing.find("viewkit.dll"), std::string::npos) << listing;
  EXPECT_NE(listing.find("comctl32.dll"), std::string::npos) << listing;
  // The demo machine is shared by the tests of this file: the listing goes, as it was not there before.
  EXPECT_EQ(platform_->files().deleteFile("C:\\Program Files\\Corvalis\\~eds.tmp"), platform::kErrorSuccess);
}

TEST_F(DemoMachine, RegistryHoldsTheValuesTheToolsRead) {
  using platform::kHKeyClassesRoot;
  using platform::kHKeyCurrentUser;
  using platform::kHKeyLocalMachine;
  std::uint32_t type = 0;
  // The empty name reads the key's default value; the type is checked as a plain string.
  EXPECT_EQ(regValue(kHKeyLocalMachine,
                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", "", &type),
            "C:\\Program Files\\Corvalis\\Mainhelp.exe");
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(regValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup", "SourcePath"),
            "D:\\");
  EXPECT_EQ(regValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
            "C:\\Program Files");
  EXPECT_EQ(regValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir"),
            "C:\\Program Files\\Common Files");
  EXPECT_EQ(regValue(kHKeyCurrentUser,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop"),
            "C:\\Documents and Settings\\Administrator\\Desktop");
  EXPECT_EQ(regValue(kHKeyCurrentUser, "Control Panel\\International", "sShortDate"), "M/d/yyyy");
  EXPECT_EQ(regValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "FennelTray"),
            "C:\\Program Files\\Fennel Paint\\fpstart.bat");
  EXPECT_EQ(regValue(kHKeyClassesRoot, ".txt", ""), "txtfile");
  EXPECT_EQ(regValue(kHKeyClassesRoot, ".log", ""), "txtfile");
  // The %SystemRoot% text comes back as stored, and its type is the expandable string type.
  EXPECT_EQ(regValue(kHKeyClassesRoot, "txtfile\\DefaultIcon", "", &type),
            "%SystemRoot%\\system32\\shell32.dll,-152");
  EXPECT_EQ(type, platform::kRegExpandSz);
  EXPECT_EQ(regValue(kHKeyClassesRoot, "FennelPaint.Picture\\Shell\\Open\\Command", ""),
            "\"C:\\Program Files\\Fennel Paint\\fpaint.exe\" \"%1\"");
  EXPECT_EQ(regValue(kHKeyClassesRoot, "CLSID\\{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}\\InprocServer32", ""),
            "C:\\WINNT\\system32\\VIEWKIT.DLL");
  EXPECT_EQ(regValue(kHKeyClassesRoot, "TypeLib\\{0A3F8C53-2E7B-4C90-9D18-5B6E7F204C11}\\1.0\\0\\win32", ""),
            "C:\\WINNT\\system32\\GRIDVIEW.OCX");
}

TEST_F(DemoMachine, RunningProgramsHoldTheirSystemDllsLoaded) {
  // Explorer must be among the processes and list SHELL32 among its modules.
  const auto& processes = platform_->processes().processes();
  ASSERT_FALSE(processes.empty());
  const auto explorer = std::find_if(processes.begin(), processes.end(),
                                     [](const auto& p) { return p.executable == "C:\\WINNT\\Explorer.exe"; });
  ASSERT_NE(explorer, processes.end());
  EXPECT_NE(std::find(explorer->modules.begin(), explorer->modules.end(), "C:\\WINNT\\system32\\SHELL32.DLL"),
            explorer->modules.end());
  // TRAYHELP is held by a running program; ODDLIB is not reported in use.
  EXPECT_TRUE(platform_->files().inUse("C:\\WINNT\\system32\\TRAYHELP.DLL"));
  EXPECT_FALSE(platform_->files().inUse("C:\\WINNT\\system32\\ODDLIB.DLL"));
}

// Uses a folder of its own; building a second time into it must fail with an "exists already"
// message.
TEST(DemoMachineBuild, RefusesAFolderThatHoldsAMachine) {
  const fs::path folder = freshFolder("twice");
  std::string error;
  DemoReport report;
  ASSERT_TRUE(buildDemoMachine(folder, DemoOptions{}, report, error)) << error;
  EXPECT_FALSE(buildDemoMachine(folder, DemoOptions{}, report, error));
  EXPECT_NE(error.find("exists already"), std::string::npos);
  fs::remove_all(folder);
}

// Both machines are built in fresh folders; bulkScale shrinks the Large size so the test stays
// quick.
TEST(DemoMachineBuild, LargeSizeAddsTheBulkInProportion) {
  const fs::path small = freshFolder("count-small");
  const fs::path large = freshFolder("count-large");
  std::string error;
  DemoReport smallReport, largeReport;
  ASSERT_TRUE(buildDemoMachine(small, DemoOptions{}, smallReport, error)) << error;
  DemoOptions options;
  options.size = DemoSize::Large;
  options.bulkScale = 0.01;  // 30 system files, 30 more source entries, 1,000 files on C:
  ASSERT_TRUE(buildDemoMachine(large, options, largeReport, error)) << error;

  // Each machine is opened anew and its files matching *.* are counted.
  auto count = [](const fs::path& machine, const char* windowsFolder) {
    std::string error;
    auto p = platform::Platform::open(machine, error);
    return p->files().listFiles(windowsFolder, "*.*").size();
  };
  // The large machine adds 30 system files and 60 files in D:\I386, and the report counts those 90
  // plus 1,000 more than the small one.
  EXPECT_EQ(count(large, kSys), count(small, kSys) + 30);
  EXPECT_EQ(count(large, "D:\\I386"), count(small, "D:\\I386") + 60);
  EXPECT_EQ(largeReport.filesWritten, smallReport.filesWritten + 30 + 60 + 1000);
  fs::remove_all(small);
  fs::remove_all(large);
}

// XDG_DATA_HOME points at a temp folder, so the default machine lands in data/corvalis/machine;
// CORVALIS_MACHINE is set empty.
TEST(DemoMachineFirstUse, TheCommandCreatesTheDefaultMachineOnceAndSaysWhere) {
  const fs::path data = freshFolder("first-use");
  const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", data.string()}, {"CORVALIS_MACHINE", ""}};
  const auto first = testkit::runProgram("corvalis", {"machine", "info"}, env);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  const fs::path machine = data / "corvalis" / "machine";
  EXPECT_NE(first.err.find("created the demo machine in " + machine.string()), std::string::npos)
      << first.err;
  // The info output carries the version 5.0.2195.
  EXPECT_NE(first.out.find("5.0.2195"), std::string::npos) << first.out;
  EXPECT_TRUE(fs::exists(machine / "drives" / "D" / "I386"));

  // The second run finds the machine, so stderr must not say "created".
  const auto second = testkit::runProgram("corvalis", {"machine", "info"}, env);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.err.find("created"), std::string::npos) << second.err;

  // A machine named on purpose is never made up.
  const auto named =
      testkit::runProgram("corvalis", {"--machine", (data / "nothing").string(), "machine", "info"}, env);
  // A named machine that does not exist gives exit code 2, and no machine.ini appears there.
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_FALSE(fs::exists(data / "nothing" / "machine.ini"));
  fs::remove_all(data);
}

// A machine.ini holding only a section header counts as present, and no registry.db is written
// into the folder.
TEST(DemoMachineFirstUse, ReportsAMachinePresentWithoutTouchingIt) {
  const fs::path folder = freshFolder("present");
  fs::create_directories(folder);
  { std::ofstream(folder / "machine.ini") << "[Windows]\n"; }
  std::string error;
  EXPECT_EQ(createDemoMachineWhenMissing(folder, error), FirstUse::Present);
  EXPECT_FALSE(fs::exists(folder / "registry.db"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvalis::setup
