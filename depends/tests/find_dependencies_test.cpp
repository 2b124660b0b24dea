// The Find Dependencies tab on temporary machines with real PE images and the real Dumpbin.exe: the
// listing's rows, the empty and non-PE dumps, the search roots and their messages, the list clicks,
// Show Sub Dependencies and DLL Info with its CRC verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crc/crc_tab.h"
#include "depends/find_file_in_tree.h"
#include "depends/tests/depends_machine.h"

namespace corvalis::depends {
namespace {

using testing::DependsMachine;
using testing::kCommon;
using testing::kTool;
using testing::toolRows;
using ui::MsgResult;

// The expected sub-dependency list for tool.exe: a title, a blank row, then the second-level
// module names in lower case.
const std::vector<std::string> kToolSubDependencies = {"List of sub Dependencies", "", "ntdll.dll",
                                                       "kernel32.dll", "gdi32.dll"};

TEST(FindFileToView, ListsEachModuleWithItsOwnOneLevelDown) {
  DependsMachine m;
  m.enterTab(app::kTabDependencies);
  m.findFile(kTool);
  EXPECT_EQ(m.rows(app::List6Index::kDependencies), toolRows());
  EXPECT_EQ(m.rows(app::List6Index::kSubDependencies), kToolSubDependencies);
  EXPECT_TRUE(m.form.List6[app::List6Index::kDependencies].Visible);
  EXPECT_TRUE(m.form.List6[app::List6Index::kSubDependencies].Visible);
  EXPECT_FALSE(m.form.Label34.Visible);
  // Only the prefix is compared through rfind(...,0), because the version and date values after
  // the labels vary.
  EXPECT_EQ(
      m.form.Label29.Caption.get().rfind(std::string(kTool) + ":   Version:   " + "   File Date Time:   ", 0),
      0u)
      << m.form.Label29.Caption.get();
  EXPECT_EQ(m.form.List6[app::List6Index::kImports].FontSize.get(), 12);
  EXPECT_TRUE(m.form.List6[app::List6Index::kImports].FontBold);
  // These are the Command6 Enabled flags in index order, as m.enabled() returns them; indices 2 to
  // 4 stay off after a fresh listing.
  EXPECT_EQ(m.enabled(),
            (std::vector<bool>{true, true, false, false, false, true, true, true, true, true, true}));
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  // The temporary dump files written while listing must be deleted once the listing is done.
  for (const char* dump : {"C:\\WINNT\\Temp\\Dump.tmp", "C:\\WINNT\\Temp\\~Dum.tmp"})
    EXPECT_FALSE(m.exists(dump));
}

TEST(FindFileToView, FilesWithoutImportsOrWithoutPeSignature) {
  DependsMachine m;
  m.machine.writeFile("C:\\Apps\\text.exe", "just some text, not a program");
  m.findFile("C:\\Apps\\text.exe");
  // A file without a PE header still gets the dump header rows, followed by the no-signature note
  // instead of modules.
  EXPECT_EQ(m.rows(app::List6Index::kDependencies),
            (std::vector<std::string>{"", "Dump of file C:\\Apps\\text.exe", "", "No PE Signature found"}));
  EXPECT_EQ(m.rows(app::List6Index::kSubDependencies),
            (std::vector<std::string>{"List of sub Dependencies", ""}));

  // NTDLL imports nothing, so its listing has exactly six rows: the subject at 1, the file type at
  // 3 and the no-dependencies note at 5.
  m.findFile(m.system("NTDLL.dll"));
  const auto rows = m.rows(app::List6Index::kDependencies);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1], "Dependencies of C:\\WINNT\\SYSTEM32\\NTDLL.DLL");
  EXPECT_EQ(rows[3], "File Type: DLL");
  EXPECT_EQ(rows[5], "No Dependencies found");
  // The subject's own row names a DLL but selects nothing.
  m.pick(app::List6Index::kDependencies, rows[1]);
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kDllInfo].Enabled);
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kImportsExports].Enabled);
}

TEST(FindFileToView, CancelKeepsTheListing) {
  DependsMachine m;
  m.findFile(kTool);
  // A cancelled open dialog is queued for the next click.
  m.dialogs.expectOpenFile(std::nullopt);
  m.click(app::Command6Index::kFindFileToView);
  // After the cancel, the previous listing is still shown unchanged.
  EXPECT_EQ(m.rows(app::List6Index::kDependencies), toolRows());
  // The sub-dependency list got its title again, as the click does before asking.
  EXPECT_EQ(m.rows(app::List6Index::kSubDependencies).back(), "List of sub Dependencies");
}

TEST(FindFileInTree, SearchesTheCommonFilesAndTheHomeFolderAndSaysWhenCommonFilesIsUnknown) {
  DependsMachine m;
  // MISSING.dll beside the program is found through the home folder, and its own imports listed.
  m.writeImage("C:\\Apps\\MISSING.dll", [] {
    pe::ImageSpec spec;
    spec.dll = true;
    // MISSING.dll imports SHARED.dll, which is written only under the Common Files folder, so its
    // row showing up proves that root is searched.
    spec.imports = {testing::importsOf("SHARED.dll")};
    return spec;
  }());
  m.writeImage(std::string(kCommon) + "\\Shared\\SHARED.dll", pe::ImageSpec{});
  m.findFile(kTool);
  auto rows = m.rows(app::List6Index::kDependencies);
  // The listing gains exactly one row, MISSING.dll's own import, at the seven-space level under
  // it.
  ASSERT_EQ(rows.size(), toolRows().size() + 1);
  EXPECT_EQ(rows[12], "    MISSING.DLL");
  EXPECT_EQ(rows[13], "       shared.dll");

  // Without the Common Files folder each name the Windows tree lacks is reported once.
  m.form.CommonDir = "";
  m.dialogs.expectOpenFile(kTool);
  // Two messages are queued, one for each of the two lookups that fall past the Windows tree here.
  m.dialogs.expectMessage(kNoCommonFiles, ui::kExclamation, MsgResult::Ok, "ERROR");
  m.dialogs.expectMessage(kNoCommonFiles, ui::kExclamation, MsgResult::Ok, "ERROR");
  m.click(app::Command6Index::kFindFileToView);
  rows = m.rows(app::List6Index::kDependencies);
  EXPECT_EQ(rows[12], "    MISSING.DLL");
  // MISSING.dll is still found beside the program, but shared.dll, which exists only under Common
  // Files, now gets the not-found suffix.
  EXPECT_EQ(rows[13], "       shared.dll  File Not Found in Path");
}

TEST(ListClicks, ModuleRowsEnableInfoAndCallsAndSubDependencyRowsInfoAndShow) {
  DependsMachine m;
  m.findFile(kTool);
  m.pick(app::List6Index::kDependencies, "    KERNEL32.DLL");
  EXPECT_EQ(m.form.SelectedDll, "KERNEL32.DLL");
  // ListBox records which list the selection came from: 2 for the dependency list, 0 for the
  // sub-dependency list.
  EXPECT_EQ(m.form.ListBox, 2);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kDllInfo].Enabled);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kImportsExports].Enabled);
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kShowSubDependencies].Enabled);

  m.pick(app::List6Index::kSubDependencies, "gdi32.dll");
  // A pick in the sub list clears the dependency list's selection to -1, so only one list holds a
  // selection at a time.
  EXPECT_EQ(m.form.List6[app::List6Index::kDependencies].ListIndex.get(), -1);
  EXPECT_EQ(m.form.SelectedDll, "gdi32.dll");
  EXPECT_EQ(m.form.ListBox, 0);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kShowSubDependencies].Enabled);
  EXPECT_TRUE(m.form.Command6[app::Command6Index::kDllInfo].Enabled);
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kImportsExports].Enabled);

  // Header rows and not-found rows name no usable module, so both buttons turn off.
  for (const char* row :
       {"  Image has the following dependencies:", "    MISSING.DLL  File Not Found in Path"}) {
    SCOPED_TRACE(row);
    m.pick(app::List6Index::kDependencies, row);
    EXPECT_FALSE(m.form.Command6[app::Command6Index::kDllInfo].Enabled);
    EXPECT_FALSE(m.form.Command6[app::Command6Index::kImportsExports].Enabled);
  }
  // The title row of the sub list selects no module, so Show Sub Dependencies turns off.
  m.pick(app::List6Index::kSubDependencies, "List of sub Dependencies");
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kShowSubDependencies].Enabled);
}

TEST(ShowSubDependencies, MakesTheDllTheSubjectAndKeepsTheListsAcrossTheTwoTabs) {
  DependsMachine m;
  m.enterTab(app::kTabDependencies);
  m.findFile(kTool);
  m.pick(app::List6Index::kSubDependencies, "gdi32.dll");
  m.click(app::Command6Index::kShowSubDependencies);
  EXPECT_TRUE(m.form.IsNewDll);
  EXPECT_EQ(m.form.NewDll, "gdi32.dll");
  EXPECT_EQ(m.form.SelectedDll, "gdi32.dll");
  EXPECT_TRUE(m.form.DoNotChange);
  EXPECT_FALSE(m.form.Command6[app::Command6Index::kShowSubDependencies].Enabled);
  const auto rows = m.rows(app::List6Index::kDependencies);
  // GDI32 becomes the subject: its KERNEL32 import is at row 7 with ntdll below it, then NTDLL at
  // row 9, and the sub list shrinks to ntdll.dll alone.
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[1], "Dependencies of C:\\WINNT\\SYSTEM32\\GDI32.DLL");
  EXPECT_EQ(rows[7], "    KERNEL32.DLL");
  EXPECT_EQ(rows[8], "       ntdll.dll");
  EXPECT_EQ(rows[9], "    NTDLL.DLL");
  EXPECT_EQ(m.rows(app::List6Index::kSubDependencies),
            (std::vector<std::string>{"List of sub Dependencies", "", "ntdll.dll"}));
  EXPECT_EQ(m.form.Label29.Caption.get().rfind("C:\\WINNT\\system32\\GDI32.dll:   Version:", 0), 0u);

  // Going to Imports/Exports and back keeps the listing, while going to the CRC tab empties it.
  m.enterTab(app::kTabImportsExports);
  m.enterTab(app::kTabDependencies);
  EXPECT_EQ(m.rows(app::List6Index::kDependencies), rows);
  m.enterTab(app::kTabCrc);
  EXPECT_TRUE(m.rows(app::List6Index::kDependencies).empty());
}

TEST(DllInfo, HeaderWithTheCrcVerdictForSystemFilesOnly) {
  DependsMachine m;
  // The CRC tab is bound to the same form, so this click saves the system folder's CRCs that DLL
  // Info later compares against.
  crc::CrcTab crcTab(m.form);
  m.form.Label8_Click(app::Label8Index::kCheckSystemFiles);  // save the system folder's CRCs
  ASSERT_EQ(m.form.Label9.Caption.get(), "Finished saving CRCs");
  // HELPER.dll sits only in Common Files, to show that a file outside the system folder gets no
  // CRC verdict.
  m.writeImage(std::string(kCommon) + "\\HELPER.dll", pe::ImageSpec{});
  m.findFile(kTool);

  m.pick(app::List6Index::kDependencies, "    USER32.DLL");
  m.click(app::Command6Index::kDllInfo);
  EXPECT_EQ(m.form.Label29.Caption.get().rfind("C:\\WINNT\\system32\\USER32.dll:   Version:", 0), 0u);
  EXPECT_TRUE(m.form.Label29.Caption.get().ends_with("   CRC OK")) << m.form.Label29.Caption.get();

  // Outside the system folder: the header alone.
  m.form.SelectedDll = "helper.dll";
  // Setting SelectedDll directly skips the list pick; the button acts on that name alone.
  m.click(app::Command6Index::kDllInfo);
  EXPECT_EQ(m.form.Label29.Caption.get().rfind(std::string(kCommon) + "\\HELPER.dll:   Version:", 0), 0u);
  EXPECT_EQ(m.form.Label29.Caption.get().find("CRC"), std::string::npos);

  // Only the Windows and Common Files trees are searched: tool.exe's folder is not.
  m.form.SelectedDll = "tool.exe";
  m.dialogs.expectMessage(kFileNotFoundInPath, ui::kOkOnly, MsgResult::Ok);
  m.click(app::Command6Index::kDllInfo);
  // When the name is not found, the message is shown and the header caption is left empty.
  EXPECT_EQ(m.form.Label29.Caption.get(), "");
}

}  // namespace
}  // namespace corvalis::depends
