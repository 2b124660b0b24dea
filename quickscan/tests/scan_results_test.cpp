// Form3's buttons on the results: OK, Save To File and its failure, Restore Files into the changed-files
// list, deleting zero-byte files with the system's error descriptions, and Remove Read Only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickscan/tests/quick_scan_machine.h"

namespace corvalis::quickscan {
namespace {

using testing::QuickScanMachine;
using ui::MsgResult;
using Lines = std::vector<std::string>;

// A scan that found one zero-byte file and one read-only hidden system file.
struct ResultsMachine : QuickScanMachine {
  // The scan leaves a zero-byte group holding empty.dll and a read-only group holding locked.sys.
  // A row is then added to the changed-files list so the tests can see which buttons keep or clear
  // it.
  ResultsMachine() {
    writeSystemFile("empty.dll", "");
    writeSystemFile("locked.sys", "x", 7);
    scan();
    form.List5[app::List5Index::kChangedFiles].AddItem("a row of the check");
  }
  // Sets ListIndex to the last item equal to the line; when nothing matches, the selection is left
  // as it was.
  void select(const std::string& line) {
    const auto& items = form3.List1.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == line) form3.List1.ListIndex = static_cast<int>(i);
  }
};

TEST(ScanResults, OkClearsTheChangedFilesAndStartsTheNextScanFromAFreshWindow) {
  ResultsMachine m;
  m.form3.Command1_Click();
  EXPECT_TRUE(m.form.List5[app::List5Index::kChangedFiles].Items().empty());
  EXPECT_TRUE(m.form.Visible);
  EXPECT_FALSE(m.form3.Visible);
  EXPECT_FALSE(m.form3.Loaded());
  // The unloaded window comes back empty, with Command4 hidden, which is the state the next scan
  // starts from.
  EXPECT_TRUE(m.form3.List1.Items().empty());
  EXPECT_FALSE(m.form3.Command4.Visible);
}

TEST(ScanResults, SaveToFileWritesEveryLineToTheDesktop) {
  ResultsMachine m;
  const std::string path = m.sys.ShellFolderPath("Desktop") + "\\Update Files.txt";
  // The older, longer text must be fully replaced, so no tail of it may remain after the shorter
  // list.
  m.machine.writeFile(path, "an older list that is replaced, longer than the new one by far ......");
  m.dialogs.expectMessage("The file list has been saved to your desktop as " + path, ui::kOkOnly,
                          MsgResult::Ok);
  m.form3.Command2_Click();
  std::string expected;
  for (const auto& line : m.results()) expected += line + "\r\n";
  EXPECT_EQ(m.read(path), expected);
  // After a successful save, Form3 stays open on its results.
  EXPECT_TRUE(m.form3.Visible);
}

TEST(ScanResults, SaveToFileThatCannotWriteSaysSoAndClosesAsOk) {
  ResultsMachine m;
  const std::string path = m.sys.ShellFolderPath("Desktop") + "\\Update Files.txt";
  m.machine.writeFile(path, "kept");
  // Attribute 1 (read-only) on the target makes the write fail, and the old content must survive.
  ASSERT_EQ(m.machine.platform().files().setAttributes(path, 1), platform::kErrorSuccess);
  m.dialogs.expectMessage("Unable to create " + path, ui::kOkOnly, MsgResult::Ok);
  m.form3.Command2_Click();
  EXPECT_EQ(m.read(path), "kept");
  EXPECT_FALSE(m.form3.Visible);
  EXPECT_TRUE(m.form.Visible);
  // The failure path closes as OK does, so the row added by ResultsMachine is cleared too.
  EXPECT_TRUE(m.form.List5[app::List5Index::kChangedFiles].Items().empty());
}

TEST(ScanResults, RestoreFilesHandsTheFileLinesToTheVersionChecker) {
  ResultsMachine m;
  m.form.Label10[app::Label10Index::kRestoreAFile].Enabled = false;
  m.form3.Command3_Click();
  // The file lines follow the row already in the list; headers and blank lines are not copied.
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].Items(),
            (Lines{"a row of the check", "empty.dll", "locked.sys"}));
  EXPECT_EQ(m.form.SSTab1.Tab.get(), app::kTabVersionChecker);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
  EXPECT_TRUE(m.form.Visible);
  EXPECT_FALSE(m.form3.Visible);
  EXPECT_TRUE(m.form3.List1.Items().empty());
  // Form3 is only hidden, not unloaded, yet its list is emptied and its height is back at the
  // scanning size.
  EXPECT_EQ(m.form3.Height.get(), kScanningHeight);
}

TEST(ScanResults, DeletingAZeroByteFileAsksAndRemovesTheLine) {
  ResultsMachine m;
  // With ListIndex unset, IsFileLine rejects the empty text, so no question is queued.
  m.form3.Command4_Click();  // nothing selected: nothing asked
  m.select("_  The following files are zero byte files");
  m.form3.Command4_Click();  // a header: nothing asked
  m.select("empty.dll");
  m.dialogs.expectMessage("Delete the file C:\\WINNT\\system32\\empty.dll?", ui::kYesNo, MsgResult::No);
  m.form3.Command4_Click();
  EXPECT_TRUE(m.exists(m.system("empty.dll")));
  m.dialogs.expectMessage("Delete the file C:\\WINNT\\system32\\empty.dll?", ui::kYesNo, MsgResult::Yes);
  m.form3.Command4_Click();
  EXPECT_FALSE(m.exists(m.system("empty.dll")));
  for (const auto& line : m.results()) EXPECT_NE(line, "empty.dll");
}

TEST(ScanResults, ADeletionThatFailsShowsWhyAndKeepsTheLine) {
  struct Case {
    const char* what;
    const char* line;
    std::string message;
  };
  for (const Case& c : {Case{"read-only", "locked.sys", "Path/File access error"},
                        Case{"in use", "empty.dll", "empty.dll is in use and cannot be delete."}}) {
    ResultsMachine m;
    if (std::string(c.line) == "empty.dll")
      m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("empty.dll")});
    m.select(c.line);
    m.dialogs
        .expectMessage(std::string("Delete the file C:\\WINNT\\system32\\") + c.line + "?", ui::kYesNo,
                       MsgResult::Yes)
        .expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    m.form3.Command4_Click();
    EXPECT_TRUE(m.exists(m.system(c.line))) << c.what;
    // On failure the line stays selected, so ListIndex still points at it.
    EXPECT_EQ(m.form3.List1.Text(), c.line) << c.what;
  }
}

TEST(ScanResults, RemoveReadOnlyClearsOnlyThePlainReadOnlyBit) {
  ResultsMachine m;
  m.select("locked.sys");
  m.dialogs.expectMessage("Remove the Read Only attribute from C:\\WINNT\\system32\\locked.sys?", ui::kYesNo,
                          MsgResult::Yes);
  m.form3.Command5_Click();
  // Attributes 7 become 6: read-only is cleared, while hidden and system remain.
  EXPECT_EQ(m.machine.platform().files().attributes(m.system("locked.sys")), 6u);
  for (const auto& line : m.results()) EXPECT_NE(line, "locked.sys");

  // A file that is not plainly read-only any more is refused.
  m.select("empty.dll");
  m.dialogs
      .expectMessage("Remove the Read Only attribute from C:\\WINNT\\system32\\empty.dll?", ui::kYesNo,
                     MsgResult::Yes)
      .expectMessage("C:\\WINNT\\system32\\empty.dll is not a Read Only File.",
                     ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
  // empty.dll was written with attribute 0x20 only, so IsPlainReadOnly fails and the line stays
  // selected.
  m.form3.Command5_Click();
  EXPECT_EQ(m.form3.List1.Text(), "empty.dll");
}

TEST(ScanResults, RemoveReadOnlyDoesNothingWithoutItsCaption) {
  QuickScanMachine m;
  m.writeSystemFile("empty.dll", "");
  m.scan();
  // The last line is a file line, so the only thing that stops the question is the empty caption.
  m.form3.List1.ListIndex = static_cast<int>(m.results().size()) - 1;
  m.form3.Command5_Click();  // no question expected
  EXPECT_EQ(m.form3.Command5.Caption.get(), "");
}

}  // namespace
}  // namespace corvalis::quickscan
