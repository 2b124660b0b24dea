// The Imports/Exports tab with the real Dumpbin.exe: the importer of a selected row, the two lists,
// Verify Calls and its three messages, the click on an imported call, Go Back, Tasks and Restore a File.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depends/tests/depends_machine.h"

namespace corvalis::depends {
namespace {

using testing::DependsMachine;
using testing::kTool;
using ui::MsgResult;

// This fixture starts on the Dependencies tab with tool.exe listed. showCalls picks a row before
// clicking, because Imports/Exports is only enabled once a module row is selected.
struct CallsMachine : DependsMachine {
  CallsMachine() {
    enterTab(app::kTabDependencies);
    findFile(kTool);
  }
  void showCalls(std::string_view row) {
    pick(app::List6Index::kDependencies, row);
    click(app::Command6Index::kImportsExports);
  }
};

TEST(ImportsExports, AFirstLevelModuleIsCalledByTheChosenFile) {
  CallsMachine m;
  m.showCalls("    KERNEL32.DLL");
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabImportsExports);
  // The imports list holds a title, a blank row, then each call tool.exe makes into kernel32; the
  // import by ordinal shows as the bare number 7.
  EXPECT_EQ(m.rows(app::List6Index::kImports),
            (std::vector<std::string>{"Calls by tool.exe to kernel32.dll", "", "     GetProcAddress",
                                      "     LoadLibraryA", "     7"}));
  // kernel32's exports include the entry [NONAME], which stands for an export without a name.
  EXPECT_EQ(m.rows(app::List6Index::kExports),
            (std::vector<std::string>{"Available Exports of kernel32.dll", "", "     GetProcAddress",
                                      "     LoadLibraryA", "     [NONAME]"}));
  EXPECT_TRUE(m.form.DoNotChange);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kGoBack].Visible);
  EXPECT_FALSE(m.form.Label30.Visible);
  EXPECT_TRUE(m.form.List6[app::List6Index::kImports].Visible);
  EXPECT_TRUE(m.form.List6[app::List6Index::kExports].Visible);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kVerifyCalls].Enabled);
  // The dependency lists came along.
  EXPECT_EQ(m.rows(app::List6Index::kDependencies), testing::toolRows());
  // Both temporary dumps, one per side, are deleted after the lists are filled.
  for (const char* dump : {"C:\\WINNT\\Temp\\Dump1.tmp", "C:\\WINNT\\Temp\\Dump2.tmp"})
    EXPECT_FALSE(m.exists(dump));

  // The import by ordinal is no named export.
  m.dialogs.expectMessage("the Call      7 was not found as an export.", ui::kOkOnly, MsgResult::Ok);
  m.click(app::Command6Index::kVerifyCalls);

  m.pick(app::List6Index::kImports, "     LoadLibraryA");
  // Picking an import selects the export of the same name: LoadLibraryA is at index 3, after the
  // title at 0, the blank row at 1 and GetProcAddress at 2.
  EXPECT_EQ(m.form.List6[app::List6Index::kExports].ListIndex.get(), 3);
  // No export is named 7, so the pick shows the hidden-export hint instead of selecting anything.
  m.dialogs.expectMessage(
      "The selected Export can not be found. If this Call has no name or is just a number it maybe a hidden "
      "Export. Look in the Import list for [NONAME].",
      ui::kExclamation, MsgResult::Ok);
  m.pick(app::List6Index::kImports, "     7");

  // Go Back returns to the Dependencies tab with the listing intact and the imports list hidden.
  m.click(app::Command6Index::kGoBack);
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabDependencies);
  EXPECT_EQ(m.rows(app::List6Index::kDependencies), testing::toolRows());
  EXPECT_FALSE(m.form.List6[app::List6Index::kImports].Visible);
}

// For an indented row, the importer is the first-level module listed above it: gdi32 under user32,
// and ntdll under kernel32.
TEST(ImportsExports, ASecondLevelRowIsCalledByTheModuleItIsListedUnder) {
  CallsMachine m;
  m.showCalls("       gdi32.dll");
  EXPECT_EQ(m.rows(app::List6Index::kImports),
            (std::vector<std::string>{"Calls by user32.dll to gdi32.dll", "", "     Anything"}));
  // gdi32 exports nothing below its title, so its one call, Anything, fails Verify Calls.
  EXPECT_EQ(m.rows(app::List6Index::kExports),
            (std::vector<std::string>{"Available Exports of gdi32.dll", ""}));
  m.dialogs.expectMessage("the Call      Anything was not found as an export.", ui::kOkOnly, MsgResult::Ok);
  m.click(app::Command6Index::kVerifyCalls);

  m.click(app::Command6Index::kGoBack);
  m.showCalls("       ntdll.dll");
  EXPECT_EQ(m.rows(app::List6Index::kImports),
            (std::vector<std::string>{"Calls by kernel32.dll to ntdll.dll", "", "     RtlAllocateHeap"}));
  // ntdll exports RtlAllocateHeap, so every call is found and the summary message appears.
  m.dialogs.expectMessage("All Calls Found", ui::kOkOnly, MsgResult::Ok);
  m.click(app::Command6Index::kVerifyCalls);
}

TEST(ImportsExports, AModuleNoRootHoldsHasNoExportsAndEveryCallIsMissing) {
  CallsMachine m;
  m.pick(app::List6Index::kDependencies, "    MISSING.DLL  File Not Found in Path");
  // A not-found row leaves Imports/Exports disabled, which is why SelectedDll is overwritten
  // below.
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kImportsExports].Enabled);
  // A first-level row, standing for the module no root holds; its section is the last of the
  // importer's dump, so the reading ends at the summary.
  m.pick(app::List6Index::kDependencies, "    USER32.DLL");
  m.form.SelectedDll = "MISSING.DLL";
  m.click(app::Command6Index::kImportsExports);
  // With no file for the module, the exports list holds only the note, with no title or blank row.
  EXPECT_EQ(m.rows(app::List6Index::kExports), (std::vector<std::string>{"   No Exports found"}));
  EXPECT_EQ(m.rows(app::List6Index::kImports),
            (std::vector<std::string>{"Calls by tool.exe to missing.dll", "", "     Anything"}));
  m.dialogs.expectMessage("the Call      Anything was not found as an export.", ui::kOkOnly, MsgResult::Ok);
  m.click(app::Command6Index::kVerifyCalls);
}

TEST(ImportsExports, TheImporterIsLookedUpByNameSoTheWindowsTreeComesFirst) {
  CallsMachine m;
  pe::ImageSpec other;
  other.imports = {testing::importsOf("KERNEL32.dll", {"LoadLibraryA"})};
  // A second tool.exe under C:\WINNT imports only LoadLibraryA; it wins over C:\Apps\tool.exe
  // because the importer is resolved by name, with the Windows tree searched first.
  m.writeImage("C:\\WINNT\\tool.exe", other);
  m.showCalls("    KERNEL32.DLL");
  EXPECT_EQ(m.rows(app::List6Index::kImports),
            (std::vector<std::string>{"Calls by tool.exe to kernel32.dll", "", "     LoadLibraryA"}));
}

TEST(Tasks, ListsTheProcessesAndRefreshes) {
  CallsMachine m;
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {"C:\\WINNT\\system32\\KERNEL32.dll"});
  m.enterTab(app::kTabImportsExports);
  m.click(app::Command6Index::kTasks);
  // Each process appears as a lower-case row, and its modules follow it indented four spaces.
  EXPECT_EQ(m.rows(app::List6Index::kExports),
            (std::vector<std::string>{"c:\\winnt\\explorer.exe", "    c:\\winnt\\system32\\kernel32.dll"}));
  EXPECT_FALSE(m.form.List6[app::List6Index::kImports].Visible);
  EXPECT_TRUE(m.form.List6[app::List6Index::kExports].Visible);
  // The button becomes Refresh and stays enabled, while Verify Calls turns off because no import
  // list is shown.
  EXPECT_EQ(m.form.Command6[app::Command6Index::kTasks].Caption.get(), "Refresh");
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kVerifyCalls].Enabled);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kTasks].Enabled);

  m.machine.addProcess("C:\\Apps\\tool.exe", {});
  m.click(app::Command6Index::kTasks);
  // The refresh reads the processes again: three rows now, with tool.exe last and no modules under
  // it.
  EXPECT_EQ(m.rows(app::List6Index::kExports).size(), 3u);
  EXPECT_EQ(m.rows(app::List6Index::kExports).back(), "c:\\apps\\tool.exe");
}

TEST(RestoreAFile, HandsTheNameToTheVersionCheckerTab) {
  CallsMachine m;
  const std::string prompt =
      "Enter the file name that you wish to install to the c:\\winnt\\system32 folder.";
  // An empty answer does nothing, so the tab stays on Dependencies.
  m.dialogs.expectInput(prompt, std::string(""));
  m.click(app::Command6Index::kRestoreAFile);
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabDependencies);

  // OLD.DLL is placed first so the test shows the list being replaced rather than added to.
  m.form.List5[app::List5Index::kChangedFiles].AddItem("OLD.DLL");
  m.dialogs.expectInput(prompt, std::string("KERNEL32.DLL"));
  m.click(app::Command6Index::kRestoreAFile);
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabVersionChecker);
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].Items(), std::vector<std::string>{"KERNEL32.DLL"});
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].ListIndex.get(), 0);
  // The window grows to its tall height for the version checker.
  EXPECT_EQ(m.form.Height.get(), app::kTallHeight);
}

}  // namespace
}  // namespace corvalis::depends
