// Running programs to their end, asking after processes, and the restart request; with real child
// processes installed on the machine as links to the wait probe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/restart.h"
#include "support/process_modules.h"
#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using namespace corvalis::platform;
using test::SystemOnMachine;
namespace fs = std::filesystem;

// The path on the machine where each WithProbe places its link to the real probe program.
constexpr const char* kProbe = "C:\\Program Files\\Corvalis\\Probe.exe";

// The probe is built beside the test program.
fs::path probeProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "support_wait_probe"; }

// Links kProbe to the built probe binary and picks a marker path in the machine's folder. A test
// checks that this file exists once a run returns. commandLine passes, in order, the marker path,
// a number of milliseconds and an exit code.
struct WithProbe : SystemOnMachine {
  WithProbe() {
    fs::create_symlink(probeProgram(), machine.host(kProbe));
    marker = machine.folder() / "ended.txt";
  }
  std::string commandLine(int ms, int code = 0) const {
    return std::string(kProbe) + " " + marker.string() + " " + std::to_string(ms) + " " +
           std::to_string(code);
  }
  fs::path marker;
};

TEST(RunAndWait, ReturnsAfterAProgramThatEndsAtOnce) {
  WithProbe m;
  // The marker existing right after the return shows that the call waited for the child.
  EXPECT_EQ(m.sys.RunAndWait(m.commandLine(0), kSwHide), kErrorSuccess);
  EXPECT_TRUE(fs::exists(m.marker));
}

TEST(RunAndWait, WaitsForTheEndWhileLettingEventsRun) {
  WithProbe m;
  // The child exits with code 3, yet the result is kErrorSuccess, so the result is not the exit
  // code. With the child running for 350 ms, the event hook must have been called at least once.
  EXPECT_EQ(m.sys.RunAndWait(m.commandLine(350, 3), kSwNormal), kErrorSuccess);
  EXPECT_TRUE(fs::exists(m.marker));
  EXPECT_GE(m.events.runs, 1);
}

TEST(RunAndWait, FindsAProgramNamedWithoutAFolderInTheProgramFolderFirst) {
  WithProbe m;
  // Only the file name is given, and it is found in C:\Program Files\Corvalis. The milliseconds
  // and code arguments are left out.
  EXPECT_EQ(m.sys.RunAndWait("Probe.exe " + m.marker.string(), kSwHide), kErrorSuccess);
  EXPECT_TRUE(fs::exists(m.marker));
}

TEST(RunAndWait, AProgramThatCannotBeFoundGivesTheStartErrorWithoutWaiting) {
  WithProbe m;
  // The start fails with kErrorFileNotFound, and the event hook never runs, so no wait took place.
  EXPECT_EQ(m.sys.RunAndWait("C:\\Program Files\\Corvalis\\Missing.exe /x", kSwHide), kErrorFileNotFound);
  EXPECT_EQ(m.events.runs, 0);
}

TEST(ProcessIsRunning, AnswersOnlyForProcessesThatCanBeAskedAndStillRun) {
  SystemOnMachine m;
  const std::uint32_t explorer = m.machine.addProcess("C:\\WINNT\\Explorer.exe", {});
  // The third argument false adds a process that cannot be opened, so it must not count as
  // running. The unknown id 987654 must not count either.
  const std::uint32_t locked = m.machine.addProcess("C:\\WINNT\\system32\\lsass.exe", {}, false);
  EXPECT_TRUE(m.sys.ProcessIsRunning(explorer));
  EXPECT_FALSE(m.sys.ProcessIsRunning(locked));
  EXPECT_FALSE(m.sys.ProcessIsRunning(987654));
}

TEST(ProcessIsRunning, AnEndedChildNoLongerRuns) {
  WithProbe m;
  StartRequest request;
  request.commandLine = m.commandLine(0);
  std::uint32_t id = 0;
  // The child is started and waited for through the launcher directly, so RunAndWait plays no part
  // in this check.
  ASSERT_EQ(m.machine.platform().launcher().start(request, id), kErrorSuccess);
  ASSERT_TRUE(m.machine.platform().launcher().waitFor(id, -1));
  EXPECT_FALSE(m.sys.ProcessIsRunning(id));
}

// A file move scheduled for the next restart shows whether the restart ran.
struct WithPendingMove : SystemOnMachine {
  // A file written as new.dl^ is scheduled to replace new.dll at the next restart. Until that
  // restart runs, moved() stays false.
  explicit WithPendingMove(testkit::TempMachineOptions o) : SystemOnMachine(std::move(o)) {
    machine.writeFile("C:\\WINNT\\system32\\new.dl^", "new");
    EXPECT_EQ(moveFileEx(machine.platform(), "C:\\WINNT\\system32\\new.dl^", "C:\\WINNT\\system32\\new.dll",
                         kMoveFileReplaceExisting | kMoveFileDelayUntilReboot),
              kErrorSuccess);
  }
  // True only once the scheduled move has put new.dll in place.
  bool moved() { return sys.FileExists("C:\\WINNT\\system32\\new.dll"); }
};

// platformId selects the Windows family, and shutdownRight sets whether the user holds the
// shutdown right.
testkit::TempMachineOptions machineWith(int platformId, bool shutdownRight) {
  testkit::TempMachineOptions o;
  o.description.platformId = platformId;
  o.description.shutdownRight = shutdownRight;
  return o;
}

TEST(RebootWindows, EndsTheProgramAndRestartsAfterwards) {
  WithPendingMove m(machineWith(2, true));
  // RebootWindows only records the request. The pending move is carried out by
  // RunRequestedRestart, and a second call to that returns false because the request has already
  // been used.
  m.sys.RebootWindows();
  EXPECT_TRUE(m.sys.ProgramEndRequested);
  EXPECT_TRUE(m.sys.ShutdownPrivilegeEnabled);
  EXPECT_FALSE(m.moved());
  EXPECT_TRUE(m.sys.RunRequestedRestart());
  EXPECT_TRUE(m.moved());
  EXPECT_FALSE(m.sys.RunRequestedRestart());
}

TEST(RebootWindows, WithoutTheShutdownRightEndsTheProgramWithoutRestartOrMessage) {
  WithPendingMove m(machineWith(2, false));
  // Without the right, no restart is recorded, the move stays pending and no dialog is shown. The
  // program end is still requested.
  m.sys.RebootWindows();
  EXPECT_TRUE(m.sys.ProgramEndRequested);
  EXPECT_FALSE(m.sys.RestartRequested);
  EXPECT_FALSE(m.sys.RunRequestedRestart());
  EXPECT_FALSE(m.moved());
  EXPECT_TRUE(m.dialogs.asked().empty());
}

TEST(RebootWindows, TheOtherFamilyNeedsNoPrivilege) {
  WithPendingMove m(machineWith(1, false));
  // Family 1 records the restart without enabling the privilege, even though shutdownRight is
  // false here.
  m.sys.RebootWindows();
  EXPECT_FALSE(m.sys.ShutdownPrivilegeEnabled);
  EXPECT_TRUE(m.sys.RestartRequested);
}

TEST(EnableShutdownPrivilege, EnablesOnlyARightTheUserHolds) {
  WithPendingMove with(machineWith(2, true));
  // The same call enables the privilege only on the machine whose description grants the right.
  with.sys.EnableShutdownPrivilege();
  EXPECT_TRUE(with.sys.ShutdownPrivilegeEnabled);
  WithPendingMove without(machineWith(2, false));
  without.sys.EnableShutdownPrivilege();
  EXPECT_FALSE(without.sys.ShutdownPrivilegeEnabled);
}

}  // namespace
}  // namespace corvalis::support

namespace corvalis::support {
namespace {

TEST(ListProcessModules, EveryOpenableProcessWithAllItsModulesInLowerCase) {
  test::SystemOnMachine m;
  std::vector<std::string> many;
  for (int i = 0; i < 60; ++i) many.push_back("C:\\WINNT\\system32\\LIB" + std::to_string(i) + ".DLL");
  m.machine.addProcess("C:\\WINNT\\Explorer.EXE",
                       {"C:\\WINNT\\system32\\KERNEL32.DLL", "C:\\WINNT\\system32\\USER32.dll"});
  m.machine.addProcess("C:\\WINNT\\system32\\WINLOGON.EXE", {"C:\\WINNT\\system32\\NTDLL.DLL"}, false);
  m.machine.addProcess("C:\\Program Files\\Big\\BIG.EXE", many);
  // The list already holds "from before". That row is missing from the 64 rows expected below, so
  // the listing replaces the earlier content.
  ui::ListBox list("List6", 3);
  list.AddItem("from before");
  // The result 2 counts the listed processes. WINLOGON is added as not openable and is left out.
  EXPECT_EQ(ListProcessModules(m.machine.platform(), list), 2);
  const auto& rows = list.Items();
  // 3 rows for Explorer and its two modules, 1 for BIG.EXE, and 60 for its modules. Names are
  // lower-cased and modules are indented by four spaces.
  ASSERT_EQ(rows.size(), 3u + 1u + 60u);
  EXPECT_EQ(rows[0], "c:\\winnt\\explorer.exe");
  EXPECT_EQ(rows[1], "    c:\\winnt\\system32\\kernel32.dll");
  EXPECT_EQ(rows[2], "    c:\\winnt\\system32\\user32.dll");
  EXPECT_EQ(rows[3], "c:\\program files\\big\\big.exe");
  // Beyond the fifty modules a fixed buffer would have held.
  EXPECT_EQ(rows.back(), "    c:\\winnt\\system32\\lib59.dll");
}

}  // namespace
}  // namespace corvalis::support
