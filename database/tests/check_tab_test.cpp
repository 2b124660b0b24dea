// The System Version Checker tab's commands on temporary machines: the new-Windows rule before every
// command, the two comparison questions, Remove From List, the list click's help topic, and the
// collection started when there is no Ofdata.sfc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help.h"
#include "database/tests/check_machine.h"
#include "database/tests/collect_questions.h"

namespace corvalis::database {
namespace {

using testing::CheckMachine;
using testing::kApp;
using ui::MsgResult;

// Drives the version-checker tab's buttons on a CheckMachine and checks the files, settings, list
// rows and status that each click leaves behind. Each test queues the dialogs it expects, with
// their answers, before the click, so the order of the expectMessage calls is the order in which
// the code must ask. RuleMachine adds five database files and two settings for the new-Windows
// rule to clear, and counts how many survive. The help test reads the pending anchor from inside
// the message callback, while the routine is still showing its message.
constexpr const char* kNewWindows =
    "You have installed a new version of Windows. You will need to create a new list file System Files. You "
    "cannot restore files from the old saved files.";

// The five database files the rule deletes: present() returns 5 when none were touched and 0 when
// all of them were removed.
struct RuleMachine : CheckMachine {
  const std::vector<std::string> databases = {
      std::string(kApp) + kLodataCab, std::string(kApp) + kOfdataSfc, std::string(kApp) + kLodataSfc,
      std::string(kApp) + kLongfileSfc, std::string(kApp) + "\\Crc.sfc"};
  // Recreates the files and the Explorer and Reboot settings before each click, so the second
  // click starts from the same full state even after the first one deleted it.
  void writeDatabases() {
    for (const auto& path : databases) machine.writeFile(path, "x");
    settings.SaveSetting(kSectionFiles, kKeyExplorer, "5.00.2195.1");
    settings.SaveSetting(kSectionContent, kKeyReboot, "1");
  }
  int present() {
    int count = 0;
    for (const auto& path : databases) count += exists(path) ? 1 : 0;
    return count;
  }
};

TEST(NewWindowsRule, AnotherRecordedWindowsRemovesTheDatabasesAtEveryCommand) {
  struct Case {
    const char* recorded;
    bool fires;
  };
  // "4.00" differs from the machine's "5.00" and fires. An equal record does not fire, and neither
  // does an empty one, which saves nothing, so a version that was never recorded never removes
  // anything.
  const Case cases[] = {{"4.00", true}, {"5.00", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    RuleMachine m;
    // The cases hold only while the machine reports 5.00, since "4.00" counts as another Windows
    // only against that value.
    ASSERT_EQ(m.sys.WinVersion, "5.00");
    // An empty case string leaves the setting unsaved, so its later read gives "" rather than a
    // stored empty value.
    if (*c.recorded) m.settings.SaveSetting(kSectionControl, kKeyWinVersion, c.recorded);
    // Twice: the rule keeps firing until the value is changed from outside.
    for (int click = 0; click < 2; ++click) {
      m.writeDatabases();
      // When the rule fires, the OK-only warning is queued once for each of the two clicks.
      if (c.fires) m.dialogs.expectMessage(kNewWindows, ui::kOkOnly, MsgResult::Ok);
      m.click(app::Label10Index::kRemoveFromList);  // Remove From List with no row selected: the rule is all
                                                    // that happens
      EXPECT_EQ(m.present(), c.fires ? 0 : 5);
      // When the rule fires it clears both settings as well as the files.
      EXPECT_EQ(m.settings.GetSetting(kSectionFiles, kKeyExplorer), c.fires ? "" : "5.00.2195.1");
      EXPECT_EQ(m.settings.GetSetting(kSectionContent, kKeyReboot), c.fires ? "" : "1");
    }
    // The rule never rewrites the recorded version, which is why it fires on both clicks.
    EXPECT_EQ(m.settings.GetSetting(kSectionControl, kKeyWinVersion), c.recorded);
  }
}

// Only a finished collection records the running version, and after that the same command leaves
// Ofdata.sfc in place.
TEST(NewWindowsRule, AFinishedCollectionRecordsTheRunningWindowsAndTheRuleStops) {
  RuleMachine m;
  m.settings.SaveSetting(kSectionControl, kKeyWinVersion, "4.00");
  m.writeDatabases();
  // An installation source of one uncompressed file needs no run of Expand.exe, only its presence.
  m.machine.writeFile(std::string(kApp) + kExpandExe, "tool");
  // The source folder needs Winnt32.exe, or the path check refuses it.
  m.machine.writeFile("C:\\I386\\Winnt32.exe", "setup");
  // The installed copy and the source copy share version and date.
  m.writeSystemFile("KERNEL32.DLL", {5, 0, 2195, 1}, testing::noonOf(2000, 1, 1));
  m.writeFile("C:\\I386\\KERNEL32.DLL", testkit::versionedDll({5, 0, 2195, 1}), testing::noonOf(2000, 1, 1));
  m.setRegistrySourcePath("C:\\");

  // The warning comes first, then the collection's questions up to the listing, then the final
  // message.
  m.dialogs.expectMessage(kNewWindows, ui::kOkOnly, MsgResult::Ok);
  testing::expectQuestionsUpToListing(m.dialogs, testing::kSource);
  testing::expectFinished(m.dialogs);
  m.click(app::Label10Index::kCheckSystemFiles);
  EXPECT_TRUE(m.exists(std::string(kApp) + kOfdataSfc));
  // "5.00" is the machine's m.sys.WinVersion.
  EXPECT_EQ(m.settings.GetSetting(kSectionControl, kKeyWinVersion), "5.00");

  // The record now describes this Windows: the next command keeps it.
  m.click(app::Label10Index::kRemoveFromList);
  EXPECT_TRUE(m.exists(std::string(kApp) + kOfdataSfc));
}

// Answering No to both questions changes no row and no status, enables Restore A File and leaves
// Abort Search disabled.
TEST(CheckSystemFilesClick, NoToBothQuestionsKeepsTheListAndSetsTheButtons) {
  CheckMachine m;
  m.writeDatabase(kOfdataSfc, {{"X.DLL", "1.00.0.1", "1/1/2000"}});
  m.writeCabinet();
  m.form.List5[app::List5Index::kChangedFiles].AddItem("OLD.DLL\tfrom before");
  m.form.Label2.Caption = "before";
  m.dialogs.expectMessage(testing::kCompareSaved, ui::kYesNo, MsgResult::No);
  m.dialogs.expectMessage(testing::kCompareOriginal, ui::kYesNo, MsgResult::No);
  m.click(app::Label10Index::kCheckSystemFiles);
  EXPECT_EQ(m.rows(), std::vector<std::string>{"OLD.DLL\tfrom before"});
  EXPECT_EQ(m.status(), "before");
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kAbortSearch].Enabled);
}

// AbortSearch starts true to show that starting the collection resets it. Cancelling at the
// explanation then leaves the Windows version unrecorded.
TEST(CheckSystemFilesClick, WithoutOfdataTheCollectionStartsAndACancelledOneRecordsNothing) {
  CheckMachine m;
  m.form.AbortSearch = true;
  m.dialogs.expectMessage(testing::rebootAdvice(), ui::kYesNo, MsgResult::No);
  m.dialogs.expectMessage(testing::explanation(), ui::kOkCancel, MsgResult::Cancel);
  m.click(app::Label10Index::kCheckSystemFiles);
  EXPECT_FALSE(m.form.AbortSearch);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kAbortSearch].Enabled);
  EXPECT_EQ(m.settings.GetSetting(kSectionControl, kKeyWinVersion), "");
}

// With no selection (-1) nothing is asked and the status is kept. Answering No keeps both rows but
// still recounts them into the status. Yes removes the selected row.
TEST(RemoveFromList, AsksForTheSelectedRowsFileAndCountsWhatIsLeft) {
  struct Case {
    int selected;
    MsgResult answer;
    std::vector<std::string> left;
    const char* status;
  };
  // The first row's name is padded before its tab, yet the question names "ABC.DLL", so the
  // padding is not part of the asked name.
  const std::vector<std::string> rows = {"ABC.DLL    \t1.00  \tx", "KERNEL32.DLL\t5.00\ty"};
  const Case cases[] = {
      {-1, MsgResult::Ok, rows, "unchanged"},
      {0, MsgResult::No, rows, "2 files to be saved"},
      {1, MsgResult::Yes, {rows[0]}, "1 files to be saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    CheckMachine m;
    for (const auto& row : rows) m.form.List5[app::List5Index::kChangedFiles].AddItem(row);
    m.form.List5[app::List5Index::kChangedFiles].ListIndex = c.selected;
    m.form.Label2.Caption = "unchanged";
    if (c.selected >= 0) {
      const std::string name = c.selected == 0 ? "ABC.DLL" : "KERNEL32.DLL";
      m.dialogs.expectMessage("Remove " + name + " for this list?", ui::kYesNo, c.answer);
    }
    m.click(app::Label10Index::kRemoveFromList);
    EXPECT_EQ(m.rows(), c.left);
    EXPECT_EQ(m.status(), c.status);
  }
}

// A click on a selected row of the changed-files list sets HelpBefore.
TEST(ChangedFilesList, AClickOnARowMakesBeforeThePendingHelpTopic) {
  CheckMachine m;
  m.form.List5[app::List5Index::kChangedFiles].AddItem("ABC.DLL\t1.0");
  m.form.List5[app::List5Index::kChangedFiles].ListIndex = 0;
  EXPECT_FALSE(m.form.HelpBefore);
  m.form.List5_Click(app::List5Index::kChangedFiles);
  EXPECT_TRUE(m.form.HelpBefore);
}

TEST(VersionCheckerHelp, OpensTheVersionTopicUnlessMapi32OrBeforeIsPending) {
  struct Case {
    // A member pointer to the flag that each case sets beforehand.
    bool app::Form1::*pending;  // nullptr: none
    const char* anchor;
  };
  // Each pending flag leads to its own anchor, and only the case with no flag gets "#Version".
  const Case cases[] = {{nullptr, "#Version"},
                        {&app::Form1::HelpBefore, "#Before"},
                        {&app::Form1::HelpMapi32, "#Mapi32"},
                        {&app::Form1::HelpMissingCab, "#MissingCab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    CheckMachine m;
    // A browser that has gone: the help routine says so before it forgets the one-time topics, which
    // shows the topic it would have opened.
    const std::string browser = "C:\\Gone\\browse.exe";
    m.settings.SaveSetting("Content", "Help", browser);
    if (c.pending) m.form.*c.pending = true;
    std::string anchor = "not asked";
    // Captures the anchor at the moment the browser-missing message is shown.
    m.dialogs.onMessage = [&](std::string_view) { anchor = app::PendingHelpAnchor(m.form); };
    m.dialogs.expectMessage(browser + " cannot be found.", ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
    m.click(app::Label10Index::kHelp);
    EXPECT_EQ(anchor, c.anchor);
    // HelpVersion is false after the click in every case.
    EXPECT_FALSE(m.form.HelpVersion);
  }
}

}  // namespace
}  // namespace corvalis::database
