// corvalis restore and corvalis save as programs on temporary machines with Corvalis installed by its
// setup: the file put back or staged, the cabinet made, the printed status and the exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/tests/restore_save_machine.h"
#include "testkit/run_program.h"

namespace corvalis::database {
namespace {

using testing::kApp;
using testing::RestoreMachine;

// The tools the action ran print their own lines first; the status line comes last.
std::string lastLine(const std::string& out) {
  // The status line is the last line of the output, not counting one trailing line end: for
  // "x\nKERNEL32.DLL was installed\n", end stops before the final '\n', and the result is the text
  // between the previous '\n' and that point. An empty output gives an empty line.
  const std::size_t end = out.size() - (out.empty() || out.back() != '\n' ? 0 : 1);
  // The search for the previous line end starts one character before end, so a text that is all
  // one line finds no '\n' and gets npos.
  const std::size_t start = out.rfind('\n', end == 0 ? 0 : end - 1);
  // npos means the output holds a single line, so it is taken from its first character.
  return out.substr(start == std::string::npos ? 0 : start + 1,
                    end - (start == std::string::npos ? 0 : start + 1));
}

// Every machine in these tests has testkit::writeHelpBrowser applied to it before any command
// runs.
struct CommandMachine : RestoreMachine {
  CommandMachine() { testkit::writeHelpBrowser(machine); }
};

TEST(RestoreSaveCommands, RestoreFromTheInstallationFilesReplacesTheFileAndExitsZero) {
  CommandMachine m;
  // The installation source holds the file in the compressed DL_ form, and the system folder holds
  // a changed copy, so restoring it has to expand the original over the changed file.
  m.writeCompressed("KERNEL32.DL_", "original kernel32", 'L');
  m.machine.writeFile(m.system("KERNEL32.DLL"), "changed kernel32");
  const auto result = m.corvalis({"restore", "KERNEL32.DLL", "--from", "windows", "--yes"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(lastLine(result.out), "KERNEL32.DLL was installed");
  // The confirmation question and the answer given by --yes are printed on standard error, not
  // with the status on standard output.
  EXPECT_NE(
      result.err.find("Replace C:\\WINNT\\SYSTEM32\\KERNEL32.DLL with the original Windows file? Please "
                      "insert your Windows CD.\n  -> Yes"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(m.read(m.system("KERNEL32.DLL")), "original kernel32");
}

// Restoring from the last save cannot replace the file at once: it stages the saved copy under the
// name ending in '^' and exits 3. The restart then moves that copy into place.
TEST(RestoreSaveCommands, RestoreFromTheLastSaveIsFinishedByTheRestartAndDecliningReplacesNothing) {
  CommandMachine m;
  m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"COMCTL32.DLL", "saved comctl"}});
  m.machine.writeFile(m.system("COMCTL32.DLL"), "current comctl");

  const auto declined = m.corvalis({"restore", "COMCTL32.DLL", "--from", "saved", "--no"});
  EXPECT_EQ(declined.exitCode, 1) << declined.err;
  // When the restore is declined, nothing is staged and the exit code is 1.
  EXPECT_FALSE(m.exists(m.system("COMCTL32.DL^")));

  const auto result = m.corvalis({"restore", "COMCTL32.DLL", "--from", "saved", "--yes"});
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(lastLine(result.out), "Reboot to finish updating COMCTL32.DLL");
  EXPECT_EQ(m.read(m.system("COMCTL32.DL^")), "saved comctl");
  // The "machine restart" command applies the staged replacement, so afterwards COMCTL32.DLL holds
  // the saved bytes.
  const auto restart = m.corvalis({"machine", "restart"});
  EXPECT_EQ(restart.exitCode, 0) << restart.err;
  EXPECT_EQ(m.read(m.system("COMCTL32.DLL")), "saved comctl");
}

TEST(RestoreSaveCommands, SaveMakesTheCabinetOrTellsItCouldNot) {
  CommandMachine m;
  m.machine.writeFile(m.system("NOTEPAD.EXE"), "notepad");
  const auto saved = m.corvalis({"save", "NOTEPAD.EXE", "--yes"});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(lastLine(saved.out), "Finished saving files");
  // A save writes both parts of the last save into the app folder: the cabinet and its record
  // file.
  EXPECT_TRUE(m.exists(std::string(kApp) + "\\Lodata.cab"));
  EXPECT_TRUE(m.exists(std::string(kApp) + "\\Lodata.sfc"));

  const auto declined = m.corvalis({"save", "NOTEPAD.EXE", "--no"});
  // Declining the save gives the same exit code 1 as a declined restore.
  EXPECT_EQ(declined.exitCode, 1) << declined.err;
}

// A save that cannot replace the last save (Lodata.sfc read-only) is not "Finished saving files" and
// exits 1, leaving the old Lodata.sfc and no temporary file.
TEST(RestoreSaveCommands, ASaveThatCannotReplaceTheLastSaveFails) {
  CommandMachine m;
  m.machine.writeFile(m.system("NOTEPAD.EXE"), "notepad");
  const std::string lodata = std::string(kApp) + "\\Lodata.sfc";
  m.machine.writeFile(lodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  m.setReadOnly(lodata);
  const auto result = m.corvalis({"save", "NOTEPAD.EXE", "--yes"});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(lastLine(result.out), "Unable to save files");
  // The refused path is printed on standard error with the system's message after it.
  EXPECT_NE(result.err.find(lodata + ": Access is denied."), std::string::npos) << result.err;
  EXPECT_EQ(m.read(lodata), "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  // The record file is rewritten through a temporary file, and that file must not be left behind
  // when the rewrite fails.
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~lodata.tmp"));
}

TEST(RestoreSaveCommands, BadArgumentsAreAnError) {
  CommandMachine m;
  // The accepted --from values shown here are "windows" and "saved". Any other value, or a save
  // with no file named, is a usage error with exit code 2.
  EXPECT_EQ(m.corvalis({"restore", "A.DLL", "--from", "cdrom"}).exitCode, 2);
  EXPECT_EQ(m.corvalis({"save"}).exitCode, 2);
}

}  // namespace
}  // namespace corvalis::database
