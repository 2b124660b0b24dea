// Archive Files, Restore a File, the double clicks, the clicks that show a DLL's description and
// the Properties pop-up, on a test machine after a real search.
#include <gtest/gtest.h>

#include <filesystem>

#include "dlltools/tests/clean_machine.h"
#include "platform/registry.h"

namespace corvalis::dlltools {
namespace {

using namespace testing;  // clean_machine.h

// The message ArchiveFiles shows, with the test machine's Windows folder C:\WINNT in it.
constexpr const char* kArchived =
    "The files have been Archived to C:\\WINNT\\Bckupdll. Do not delete the two sub folders until you are "
    "100% sure "
    "that none of these DLLs are needed by any of your software.";
// The message restoreAtRestart shows the first time it runs.
constexpr const char* kReboot =
    "You need to reboot to finish installing the file. Please remember to reboot when you have finished "
    "restoring "
    "files.";

// Kernel32.dll with its set date, foo.dll with version strings, busy.dll importing nothing and the
// 16-bit old16.dll, then a full search.
struct FoundMachine : CleanMachine<> {
  FoundMachine() {
    writeKernel();
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version =
        pe::makeVersionInfo({5, 0, 2195, 1}, pe::kFileTypeDll, "Old Maker", "An old helper", "foo.dll");
    writeSystem("foo.dll", pe::buildImage(spec));
    writeSystem("busy.dll", imageImporting({}));
    writeSystem("old16.dll", testing::sixteenBitDll());
    searchToTheEnd();
  }
  void archive() {
    // The message has to be expected before the click, which shows it.
    dialogs.expectMessage(kArchived, ui::kOkOnly | ui::kExclamation, ui::MsgResult::Ok);
    form.Command7_Click();
  }
  void select(int list, const std::string& name) {
    // ListIndex ends on the last row equal to name; with no match it stays as it was.
    ui::ListBox& box = list == kListBox16 ? form.List7[List7Index::kDlls16] : form.List4[List4Index::kDlls32];
    const auto& items = box.Items();
    for (int i = 0; i < box.ListCount(); ++i)
      if (items[static_cast<std::size_t>(i)] == name) box.ListIndex = i;
  }
  // Delayed moves are recorded in PendingFileRenameOperations under Session Manager; a missing key
  // or value gives the empty string.
  std::string pendingMoves() {
    auto& reg = machine.platform().registry();
    platform::HKey key = 0;
    if (reg.openKey(platform::kHKeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                    key) != 0)
      return {};
    platform::RegKeyHandle handle(reg, key);
    std::string data;
    std::uint32_t type = 0;
    // No pending moves at all reads as none.
    if (reg.queryValue(key, "PendingFileRenameOperations", &type, &data) != platform::kErrorSuccess)
      return {};
    return data;
  }
};

TEST(ArchiveFiles, MovesBothListsIntoTheArchiveAndKeepsADllInUse) {
  FoundMachine m;
  ASSERT_EQ(m.dlls32(), (std::vector<std::string>{"busy.dll", "foo.dll"}));
  ASSERT_EQ(m.dlls16(), std::vector<std::string>{"old16.dll"});
  const std::string fooBytes = m.read(m.system("foo.dll"));
  // A program started after the search has busy.dll loaded.
  m.machine.addProcess("C:\\Apps\\late.exe", {m.system("busy.dll")});
  // With busy.dll loaded its delete fails, so it stays in the system folder, its archive copy is
  // removed and it goes into Noload.
  m.archive();
  EXPECT_FALSE(m.exists(m.system("foo.dll")));
  EXPECT_EQ(m.read("C:\\WINNT\\Bckupdll\\32Bit\\foo.dll"), fooBytes);
  EXPECT_TRUE(m.exists("C:\\WINNT\\Bckupdll\\16Bit\\old16.dll"));
  EXPECT_FALSE(m.exists(m.system("old16.dll")));
  EXPECT_TRUE(m.exists(m.system("busy.dll")));
  EXPECT_FALSE(m.exists("C:\\WINNT\\Bckupdll\\32Bit\\busy.dll"));
  EXPECT_EQ(m.ini(app::kNoloadSection, "busy.dll"), "1");
  EXPECT_EQ(m.form.List4[List4Index::kDlls32].ListCount(), 0);
  EXPECT_EQ(m.form.List7[List7Index::kDlls16].ListCount(), 0);
  // After archiving only Restore a File is enabled again.
  EXPECT_TRUE(m.form.Command5[Command5Index::kRestoreAFile].Enabled);
  EXPECT_FALSE(m.form.Command4.Enabled);
  EXPECT_FALSE(m.form.Command7.Enabled);
  EXPECT_EQ(m.form.ProgressBar1.Value.get(), m.form.ProgressBar1.Max.get());

  // The next search (in a later run of the program, the other program ended) no longer lists the DLL
  // that was in use.
  std::filesystem::remove(m.machine.folder() / "processes.txt");
  // With processes.txt gone the reload leaves busy.dll loaded by nothing.
  m.machine.platform().reloadProcesses();
  // Enabled by hand, since ArchiveFiles leaves Command4 disabled.
  m.form.Command4.Enabled = true;
  m.searchToTheEnd();
  // busy.dll is now in Noload, and foo.dll and old16.dll are no longer in the system folder.
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{});
}

TEST(RestoreAFile, ListsTheArchiveAndPutsFilesBack) {
  FoundMachine m;
  m.archive();
  m.form.Command5_Click(Command5Index::kRestoreAFile);
  EXPECT_TRUE(m.form.Restoring);
  // No process holds busy.dll in this test, so it was archived with foo.dll and is listed too.
  EXPECT_EQ(m.dlls32(), (std::vector<std::string>{"busy.dll", "foo.dll"}));
  EXPECT_EQ(m.dlls16(), std::vector<std::string>{"old16.dll"});
  EXPECT_EQ(m.form.Label27.Caption.get(), "Double click on the files you wish to restore");
  EXPECT_TRUE(m.form.List4[List4Index::kDlls32].Visible);
  EXPECT_TRUE(m.form.Label28[Label28Index::k16BitHeading].Visible);

  // A click shows the archived file's description and copyright.
  m.select(kListBox32, "foo.dll");
  m.form.List4_Click(List4Index::kDlls32);
  EXPECT_EQ(m.form.Label28[Label28Index::kDllDescription].Caption.get(), "An old helper");
  EXPECT_EQ(m.form.Label28[Label28Index::kDllCopyright].Caption.get(), "Copyright (C) Old Maker");
  EXPECT_TRUE(m.form.Label28[Label28Index::kDllDescription].Visible);
  // The expected path gives the name with a capital first letter, as the Properties window reports
  // it.
  EXPECT_EQ(m.tab.properties().FullPath(), "C:\\WINNT\\Bckupdll\\32Bit\\Foo.dll");

  // Not in the system folder: copied back at once, the archive copy removed.
  m.form.List4_DblClick(List4Index::kDlls32);
  EXPECT_TRUE(m.exists(m.system("foo.dll")));
  EXPECT_FALSE(m.exists("C:\\WINNT\\Bckupdll\\32Bit\\foo.dll"));
  EXPECT_EQ(m.ini(app::kNoloadSection, "foo.dll"), "1");
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{"busy.dll"});
  EXPECT_EQ(m.form.Label27.Caption.get(), "1 32 bit Dlls with no dependencies found");
  // One row left in each list makes 2.
  EXPECT_EQ(m.form.Label25.Caption.get(), "Dependent not found for 2 dlls");
  // An immediate copy back asks for no restart.
  EXPECT_FALSE(m.form.ToldToReboot);

  // A file of that name is back in the system folder: the archive copy replaces it at the next
  // restart, and the restart message comes once in a run.
  m.writeSystem("old16.dll", "a newer one");
  m.select(kListBox16, "old16.dll");
  // This restore goes through restoreAtRestart, so the message is expected before the double
  // click.
  m.dialogs.expectMessage(kReboot, ui::kOkOnly, ui::MsgResult::Ok, "");
  m.form.List7_DblClick(List7Index::kDlls16);
  EXPECT_TRUE(m.form.ToldToReboot);
  EXPECT_TRUE(m.form.RebootPending);
  EXPECT_NE(m.pendingMoves().find("Bckupdll\\16Bit\\old16.dll"), std::string::npos);
  // The newer file is left alone until the restart carries out the move.
  EXPECT_EQ(m.read(m.system("old16.dll")), "a newer one");
  EXPECT_EQ(m.dlls16(), std::vector<std::string>{});
  EXPECT_EQ(m.form.Label28[Label28Index::k16BitCount].Caption.get(), "0 16 bit Dlls not verified");

  m.machine.writeFile("C:\\WINNT\\Bckupdll\\32Bit\\other.dll", "other");
  m.writeSystem("other.dll", "present");
  // Clicked again to relist the archive so other.dll appears.
  m.form.Command5_Click(Command5Index::kRestoreAFile);
  m.select(kListBox32, "other.dll");
  m.form.List4_DblClick(List4Index::kDlls32);  // no second message
  EXPECT_NE(m.pendingMoves().find("other.dll"), std::string::npos);
}

TEST(RestoreAFile, AnEmptyArchiveShowsTwoEmptyLists) {
  CleanMachine<> m;
  // The archive folders are created by the click itself.
  m.form.Command5_Click(Command5Index::kRestoreAFile);
  EXPECT_TRUE(m.sys.FolderExists("C:\\WINNT\\Bckupdll\\32Bit"));
  EXPECT_TRUE(m.sys.FolderExists("C:\\WINNT\\Bckupdll\\16Bit"));
  EXPECT_EQ(m.form.List4[List4Index::kDlls32].ListCount(), 0);
  EXPECT_EQ(m.form.List7[List7Index::kDlls16].ListCount(), 0);
  EXPECT_TRUE(m.form.List4[List4Index::kDlls32].Visible);
  // A double click without a selection does nothing.
  m.form.List4_DblClick(List4Index::kDlls32);
}

TEST(FoundDlls, ADoubleClickKeepsTheDllAndTouchesNoFile) {
  FoundMachine m;
  const std::string bytes = m.read(m.system("foo.dll"));
  m.select(kListBox32, "foo.dll");
  m.form.List4_DblClick(List4Index::kDlls32);
  // The kept DLL leaves the list without any file being touched.
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{"busy.dll"});
  EXPECT_EQ(m.ini(app::kNoloadSection, "foo.dll"), "1");
  EXPECT_EQ(m.read(m.system("foo.dll")), bytes);
  // foo.dll removed leaves busy.dll and old16.dll, so 2.
  EXPECT_EQ(m.form.Label25.Caption.get(), "Dependent not found for 2 dlls");
  m.archive();
  // Once kept, foo.dll is no longer listed, so archiving leaves it in place.
  EXPECT_TRUE(m.exists(m.system("foo.dll")));
}

TEST(FoundDlls, TheRightButtonOpensThePropertiesMenu) {
  FoundMachine m;
  int popups = 0;
  // Replaces the form's pop-up so the test can count calls and check the menu item.
  m.form.PopupMenu = [&](ui::MenuItem& item) {
    ++popups;
    EXPECT_EQ(item.Caption.get(), "Properties");
  };
  // Right button with no selection: no pop-up.
  m.form.List4_MouseDown(List4Index::kDlls32, 2, 0);  // nothing selected
  EXPECT_EQ(popups, 0);
  m.select(kListBox32, "foo.dll");
  // Left button with a selection: no pop-up either.
  m.form.List4_MouseDown(List4Index::kDlls32, 1, 0);
  EXPECT_EQ(popups, 0);
  m.form.List4_MouseDown(List4Index::kDlls32, 2, 0);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(m.form.ListBox, kListBox32);
  // Firing the menu item runs mnuProperties_Click through the callback the tab installed.
  m.form.mnuProperties.Click();
  EXPECT_TRUE(m.tab.properties().Visible);
  EXPECT_EQ(m.tab.properties().Caption.get(), "Properties of Foo.dll");
  EXPECT_EQ(m.tab.properties().txtDescription.Text.get(), "An old helper");

  // A click shows the description in red below the lists; a Command5 click clears it.
  m.form.List4_Click(List4Index::kDlls32);
  EXPECT_EQ(m.form.Label28[Label28Index::kDllDescription].Caption.get(), "An old helper");
  // Either Command5 index clears both labels before doing anything else.
  m.form.Command5_Click(Command5Index::kRestoreAFile);
  EXPECT_EQ(m.form.Label28[Label28Index::kDllDescription].Caption.get(), "");
  EXPECT_EQ(m.form.Label28[Label28Index::kDllCopyright].Caption.get(), "");
}

}  // namespace
}  // namespace corvalis::dlltools
