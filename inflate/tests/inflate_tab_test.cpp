// The "Inflate a File" tab on temporary machines with the real Expand.exe: choosing a compressed file
// and its new name, the folder lists, the expansion with the "Ran" marker around it, and the ways it
// can fail: a file that is no compressed file, a missing Expand.exe, a tool that made nothing, a
// target in use or that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "inflate/tests/inflate_machine.h"
#include "platform/file_system.h"
#include "testkit/versioned_dll.h"

namespace corvalis::inflate {
namespace {

using testing::InflateMachine;
using testing::kApp;
using testing::kExpandedTemp;
using ui::MsgResult;

// Kept identical to the tab's extension prompt, since the expected input boxes are given by this
// text.
constexpr const char* kAskExtension =
    "Unable to create a valid file extension. Please add correct file extension.";

// "EX" completes to 'e', so the stem "NOTEPAD.EX" becomes "Notepad.exe"; Inflate stays disabled
// because only a click in the folder list enables it.
TEST(InflateFile, ChoosingACompressedFileFillsTheLabelsAndTheNewName) {
  InflateMachine m;
  const std::string path = m.writeCompressed("NOTEPAD.EX_", "notepad");
  m.chooseFile(path);
  EXPECT_EQ(m.result(), path);
  EXPECT_EQ(m.form.Label18[app::Label18Index::kShortPath].Caption.get(), m.sys.ShortPathOf(path));
  EXPECT_EQ(m.form.Text2.Text.get(), "Notepad.exe");
  EXPECT_TRUE(m.form.Text2.Visible);
  EXPECT_EQ(m.form.Label24[app::Label24Index::kFileToInflate].Caption.get(), "File to inflate:");
  EXPECT_EQ(m.form.Label24[app::Label24Index::kNewFileName].Caption.get(), "New file name:");
  EXPECT_TRUE(m.form.Label19[app::Label19Index::kDestinationFolder].Enabled);
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kInflateTheFile].Enabled);
}

TEST(InflateFile, AFileWithoutTheUnderscoreOrACancelledDialogChoosesNothing) {
  InflateMachine m;
  m.machine.writeFile("C:\\CD\\NOTEPAD.EXE", "plain");
  // The dialog returns an uncompressed .EXE, so the tab shows its warning and returns before any
  // label is filled.
  m.dialogs.expectOpenFile("C:\\CD\\NOTEPAD.EXE")
      .expectMessage(
          "A compressed file has an underscore as the last character of the file extension.\r\rExample: "
          "Msnfind.ex_",
          ui::kOkOnly, MsgResult::Ok);
  m.form.Label19[app::Label19Index::kFileToInflate].Click();
  EXPECT_EQ(m.result(), "");
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kDestinationFolder].Enabled);
  EXPECT_FALSE(m.form.Text2.Visible);

  // A cancelled dialog also leaves the result empty, because ChooseFile clears the labels before
  // opening it.
  m.dialogs.expectOpenFile(std::nullopt);
  m.form.Label19[app::Label19Index::kFileToInflate].Click();
  EXPECT_EQ(m.result(), "");
}

// "QQ" is not in the table, so the user is prompted; an answer must have its dot fourth or fifth
// from the end.
TEST(InflateFile, UnknownLettersAskForTheExtensionUntilItHasADot) {
  InflateMachine m;
  const std::string path = m.writeCompressed("DATA.QQ_", "data");
  // "DATAQQX" has no dot and is refused with a warning; "DATA.QQX" has its dot at index 4 of 8,
  // and its last letter 'X' completes the name.
  m.dialogs.expectOpenFile(path)
      .expectInput(kAskExtension, "DATAQQX")
      .expectMessage("You did not enter a valid file extension.", ui::kOkOnly, MsgResult::Ok)
      .expectInput(kAskExtension, "DATA.QQX");
  m.form.Label19[app::Label19Index::kFileToInflate].Click();
  EXPECT_EQ(m.form.Text2.Text.get(), "Data.qqx");
  EXPECT_TRUE(m.form.Label19[app::Label19Index::kDestinationFolder].Enabled);

  // Giving up names nothing.
  m.dialogs.expectOpenFile(path).expectInput(kAskExtension, std::nullopt);
  // The cancelled prompt ends the naming before Label18(0) is filled, so Destination Folder stays
  // disabled.
  m.form.Label19[app::Label19Index::kFileToInflate].Click();
  EXPECT_EQ(m.result(), "");
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kDestinationFolder].Enabled);
}

TEST(InflateFile, TheFolderListsSetTheTargetAndCurrentPathAndEditingTheNameUpdatesIt) {
  InflateMachine m;
  // A folder with a long name, so that CurrentPath is seen in its short form.
  m.machine.writeFile("C:\\Program Files\\Accessories Folder\\keep.txt", "x");
  m.chooseFile(m.writeCompressed("NOTEPAD.EX_", "notepad"));
  m.form.Label19[app::Label19Index::kDestinationFolder].Click();
  EXPECT_FALSE(m.form.Frame4.Visible);
  EXPECT_TRUE(m.form.Dir4.Visible);
  EXPECT_TRUE(m.form.Drive4.Visible);
  // The first Destination Folder click fills the drive list, whose first drive reads "c:".
  EXPECT_EQ(m.form.Drive4.Drive.get().substr(0, 2), "c:");

  // Opening folders as a double-click does: the drive root, then a folder listed below it.
  m.form.Drive4.Change();
  // Changing the drive shows its root.
  EXPECT_EQ(m.form.Dir4.Path.get(), "C:\\");
  const auto& items = m.form.Dir4.Items();
  const auto program = std::find(items.begin(), items.end(), "C:\\Program Files");
  ASSERT_NE(program, items.end());
  // Selecting by ListIndex and then firing Change opens the item, as a double-click does.
  m.form.Dir4.ListIndex = static_cast<int>(program - items.begin());
  m.form.Dir4.Change();
  m.form.Dir4.ListIndex = static_cast<int>(
      std::find(items.begin(), items.end(), "C:\\Program Files\\Accessories Folder") - items.begin());
  m.form.Dir4.Change();
  EXPECT_EQ(m.form.Dir4.Path.get(), "C:\\Program Files\\Accessories Folder");
  EXPECT_EQ(m.target(), "C:\\Program Files\\Accessories Folder\\Notepad.exe");
  EXPECT_EQ(m.form.Label24[app::Label24Index::kInstallTo].Caption.get(), "Install file to:");
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kInflateTheFile].Enabled);  // only a click enables it
  // RememberFolder stored the short form of the opened folder.
  EXPECT_EQ(m.settings.GetSetting("Content", "CurrentPath"), "C:\\PROGRA~1\\ACCESS~1");

  m.form.Dir4.Click();
  EXPECT_TRUE(m.form.Label19[app::Label19Index::kInflateTheFile].Enabled);
  // With Text2 and Dir4 visible and a folder shown, a change of the name rebuilds the target.
  m.form.Text2.Text = "Notepad2.exe";
  m.form.Text2.Change();
  EXPECT_EQ(m.target(), "C:\\Program Files\\Accessories Folder\\Notepad2.exe");
}

TEST(InflateFile, ExpandsASeveralMegabyteFileIntoTheFolderWithTheMarkerSetMeanwhile) {
  InflateMachine m;
  std::string bytes = testkit::versionedDll({5, 0, 2195, 1});
  // Appends numbered lines after a versioned DLL until the file reaches 2 MiB; "DL" completes to
  // 'l', giving "Big.dll".
  for (int i = 0; bytes.size() < 2 * 1024 * 1024; ++i) bytes += "block " + std::to_string(i * 7919) + "\n";
  m.chooseFile(m.writeCompressed("BIG.DL_", bytes));
  m.machine.writeFile("C:\\Target Folder\\readme.txt", "x");
  m.chooseFolder("C:\\Target Folder");
  // A stale output file that InflateFile must delete before the tool runs, or it could be
  // installed in place of the real output.
  m.machine.writeFile(kExpandedTemp, "left by an earlier run");
  // Only markers recorded during this inflate count.
  m.markers.clear();
  m.inflate();

  const std::string installed = m.read("C:\\Target Folder\\Big.dll");
  EXPECT_EQ(installed.size(), bytes.size());
  // EXPECT_TRUE on == keeps a failure from printing both multi-megabyte strings.
  EXPECT_TRUE(installed == bytes);
  EXPECT_EQ(m.result(), "C:\\Target Folder\\Big.dll  has been installed");
  EXPECT_EQ(m.target(), "");
  EXPECT_EQ(m.form.Label24[app::Label24Index::kFileToInflate].Caption.get(), "");
  EXPECT_EQ(m.form.Label24[app::Label24Index::kInstallTo].Caption.get(), "");
  EXPECT_FALSE(m.exists(kExpandedTemp));
  EXPECT_TRUE(m.form.Label19[app::Label19Index::kFileToInflate].Enabled);
  // After a success only File to Inflate is enabled again, and Frame4 stays shown in place of the
  // lists.
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kDestinationFolder].Enabled);
  EXPECT_FALSE(m.form.Label19[app::Label19Index::kInflateTheFile].Enabled);
  EXPECT_TRUE(m.form.Frame4.Visible);
  EXPECT_FALSE(m.form.Dir4.Visible);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  // At least one event pass ran while the Ran marker was set for the tool.
  EXPECT_NE(std::find(m.markers.begin(), m.markers.end(), "1"), m.markers.end());
  // The marker is emptied once the tool returns.
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
  EXPECT_EQ(m.tab.outcome(), InflateTab::Outcome::Installed);
}

TEST(InflateFile, AMissingExpandToolIsReportedAndNothingRuns) {
  InflateMachine m;
  m.chooseFile(m.writeCompressed("NOTEPAD.EX_", "notepad"));
  m.machine.writeFile("C:\\Target\\readme.txt", "x");
  m.chooseFolder("C:\\Target");
  // Removed after the folder is chosen, so the check in InflateFile is the first thing to fail.
  ASSERT_EQ(m.machine.platform().files().deleteFile(std::string(kApp) + "\\Expand.exe"),
            platform::kErrorSuccess);
  m.dialogs.expectMessage("Unable to preform this task. C:\\Program Files\\Corvalis\\Expand.exe is missing.",
                          ui::kOkOnly, MsgResult::Ok);
  m.inflate();
  EXPECT_FALSE(m.exists("C:\\Target\\Notepad.exe"));
  // The target label and the NotRun outcome show that InflateFile stopped before changing
  // anything.
  EXPECT_EQ(m.target(), "C:\\Target\\Notepad.exe");
  EXPECT_EQ(m.tab.outcome(), InflateTab::Outcome::NotRun);
}

TEST(InflateFile, AToolThatMadeNothingInstallsNothingNotEvenAnEarlierRunsLeftover) {
  InflateMachine m;
  const std::string path = m.writeCompressed("NOTEPAD.EX_", "notepad");
  m.chooseFile(path);
  m.machine.writeFile("C:\\Target\\readme.txt", "x");
  m.chooseFolder("C:\\Target");
  // The compressed file went away after it was chosen, and an earlier run left its output behind.
  ASSERT_EQ(m.machine.platform().files().deleteFile(path), platform::kErrorSuccess);
  // The tool cannot expand the deleted source, so only this stale file could pass for output if it
  // were not deleted first.
  m.machine.writeFile(kExpandedTemp, "stale");
  m.dialogs.expectMessage("C:\\Target\\Notepad.exe was unable to be inflated.", ui::kOkOnly, MsgResult::Ok);
  m.inflate();
  EXPECT_EQ(m.result(), "C:\\Target\\Notepad.exe was not installed");
  EXPECT_FALSE(m.exists("C:\\Target\\Notepad.exe"));
  // No staged copy either, since InstallAtRestart runs only when output exists.
  EXPECT_FALSE(m.exists("C:\\Target\\Notepad.ex^"));
  EXPECT_FALSE(m.exists(kExpandedTemp));
  // CleanUp cleared the target label on this failure path.
  EXPECT_EQ(m.target(), "");
  EXPECT_TRUE(m.form.Label19[app::Label19Index::kFileToInflate].Enabled);
  EXPECT_EQ(m.tab.outcome(), InflateTab::Outcome::NotInstalled);
}

TEST(InflateFile, ATargetInUseIsStagedBesideItAndTheRestartInstallsIt) {
  InflateMachine m;
  const std::string system = "C:\\WINNT\\system32";
  m.machine.writeFile(system + "\\NOTEPAD.EXE", "old notepad");
  // A running process with NOTEPAD.EXE loaded keeps the copy onto the target from succeeding, and
  // the existing file counts as in use.
  m.machine.addProcess(system + "\\NOTEPAD.EXE", {system + "\\NOTEPAD.EXE"});
  m.chooseFile(m.writeCompressed("NOTEPAD.EX_", "new notepad"));
  // Choosing the folder that holds the running file makes it the target.
  m.chooseFolder(system);
  m.dialogs.expectMessage(
      "The file C:\\WINNT\\system32\\Notepad.exe is in use. You need to reboot so that NT "
      "Corvalis can install the file.",
      ui::kOkOnly, MsgResult::Ok);
  m.inflate();

  // Until the restart the old file stays as it was.
  EXPECT_EQ(m.read(system + "\\NOTEPAD.EXE"), "old notepad");
  EXPECT_EQ(m.read(system + "\\Notepad.ex^"), "new notepad");
  // In the in-use case the result names the target's short path.
  EXPECT_EQ(m.result(), "Reboot to install " + m.sys.ShortPathOf(system + "\\Notepad.exe"));
  EXPECT_FALSE(m.exists(kExpandedTemp));
  EXPECT_EQ(m.target(), "");
  EXPECT_EQ(m.tab.outcome(), InflateTab::Outcome::InstalledAtRestart);

  // The restart carries out the move that was scheduled for the staged copy.
  m.restart();
  EXPECT_EQ(m.machineRead(system + "\\NOTEPAD.EXE"), "new notepad");
  // The pattern also matches "Notepad.ex^", so a single match shows that the staged copy is gone
  // and the target was replaced.
  EXPECT_EQ(m.machine.platform().files().listFiles(system, "NOTEPAD.EX*").size(), 1u);
  EXPECT_FALSE(m.exists(system + "\\Notepad.ex^"));
}

TEST(InflateFile, ATargetThatCannotBeWrittenIsStagedAndAStagingFailureSchedulesNothing) {
  // Each case runs on a fresh machine.
  for (const bool stagedCopyFails : {false, true}) {
    SCOPED_TRACE(stagedCopyFails);
    InflateMachine m;
    auto& files = m.machine.platform().files();
    // A folder under the target's name: no file to replace, and the copy onto it fails.
    ASSERT_EQ(files.createDirectory("C:\\Dest"), platform::kErrorSuccess);
    ASSERT_EQ(files.createDirectory("C:\\Dest\\Notepad.exe"), platform::kErrorSuccess);
    if (stagedCopyFails) {
      // A read-only older staged copy makes the copy to the "^" name fail with access denied.
      m.machine.writeFile("C:\\Dest\\Notepad.ex^", "older staged copy");
      ASSERT_EQ(files.setAttributes("C:\\Dest\\Notepad.ex^", platform::kAttrReadOnly),
                platform::kErrorSuccess);
    }
    m.chooseFile(m.writeCompressed("NOTEPAD.EX_", "new notepad"));
    m.chooseFolder("C:\\Dest");
    if (stagedCopyFails) {
      m.dialogs.expectMessage("Unable to stage Notepad.exe: Access is denied.", ui::kOkOnly, MsgResult::Ok);
    } else {
      // The folder standing under the target's name does not count as an existing file, so the tab
      // takes the branch whose message is not about a file in use.
      m.dialogs.expectMessage(
          "The file C:\\Dest\\Notepad.exe was unable to be install. You need to reboot so "
          "that NT Corvalis can install the file.",
          ui::kOkOnly, MsgResult::Ok);
    }
    m.inflate();
    // Windows keeps moves delayed until reboot in this Session Manager value, so its text shows
    // whether the tab scheduled one.
    const std::string pending = m.sys
                                    .ReadRegValue("SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                                  "PendingFileRenameOperations", support::kRootLocalMachine)
                                    .text();
    if (stagedCopyFails) {
      EXPECT_EQ(m.result(), "C:\\Dest\\Notepad.exe was not installed");
      EXPECT_EQ(m.read("C:\\Dest\\Notepad.ex^"), "older staged copy");
      // A failed staging leaves both the older staged copy and the value untouched.
      EXPECT_EQ(pending, "");
      EXPECT_EQ(m.tab.outcome(), InflateTab::Outcome::NotInstalled);
    } else {
      // Outside the in-use case the long target path is kept in the result.
      EXPECT_EQ(m.result(), "Reboot to install C:\\Dest\\Notepad.exe");
      EXPECT_EQ(m.read("C:\\Dest\\Notepad.ex^"), "new notepad");
      EXPECT_NE(pending.find("Notepad.ex^"), std::string::npos);
    }
    EXPECT_FALSE(m.exists(kExpandedTemp));
  }
}

}  // namespace
}  // namespace corvalis::inflate
