// The actions on found copies on temporary machines with real PE files: Copy to System with its
// backup, log line and the staged "^" copy of a system file in use; Delete File with its guards and
// the deletion at restart; Remove from list; Delete all Files and Copy all Files over the whole list.
#include "dups/dll_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dups/tests/dups_machine.h"
#include "dups/version_compare.h"

namespace corvalis::dups {
namespace {

using namespace testing;  // dups_machine.h

// The folder where Copy to System keeps the replaced system copy. The backup test puts a plain
// file at this path, and the Copy all Files test checks that the folder is never created.
const std::string kBackups = "C:\\WINNT\\Bckupdll";

// Every line of Action.log ends in CR LF and begins with today's date; the lines without it.
Strings logLines(const std::string& log) {
  Strings lines;
  std::size_t start = 0;
  // An empty log gives an empty list. Tests that expect nothing logged therefore compare
  // actionLog() with "" directly.
  while (start < log.size()) {
    std::size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    // Cuts the text before the first space (the date) but keeps the space. So "<date> Copied X"
    // becomes " Copied X", which is why every expected line begins with a space.
    lines.push_back(line.substr(line.find(' ')));
    // Steps past the CR LF pair. For a last line with no CR LF, end is log.size(), so start lands
    // two past the end and the loop stops.
    start = end + 2;
  }
  return lines;
}

// Puts system copies of A.DLL, B.DLL and null.dll at kSystemVersion. A found copy then has a
// counterpart to compare with and copy over.
struct ActionMachine : DupsMachine {
  ActionMachine() {
    writeDll(system("A.DLL"), kSystemVersion);
    writeDll(system("B.DLL"), kSystemVersion);
    writeDll(system("null.dll"), kSystemVersion);
  }
  // The Copy to System question for one entry, with its leading space, naming the found path and
  // the system destination.
  std::string copyQuestion(const std::string& found, const std::string& name) const {
    return " Do you want to copy " + found + " to " + system(name);
  }
};

TEST(CopyToSystem, BacksUpTheSystemCopyLogsAndReportsTheCopy) {
  ActionMachine m;
  // Several megabytes, so the copy and the backup carry real sizes.
  m.writeLargeDll("C:\\Apps\\A.DLL", {6, 0, 2600, 1});
  m.newer();
  ASSERT_EQ(m.found(), Strings{"C:\\Apps\\A.DLL"});
  const std::string newBytes = m.read("C:\\Apps\\A.DLL");
  const std::string oldBytes = m.read(m.system("A.DLL"));
  // Makes the system copy read-only before the copy. The checks below expect the copy and the
  // backup to succeed anyway.
  ASSERT_EQ(m.sys.platform().files().setAttributes(m.system("A.DLL"), platform::kAttrReadOnly), 0u);
  m.select(0);
  m.dialogs.expectMessage(m.copyQuestion("C:\\Apps\\A.DLL", "A.DLL"), ui::kYesNo, MsgResult::Yes);
  // Backups are left at their default, and one Yes answer is enough. The old bytes go to kBackups
  // and the new bytes replace the system copy.
  m.click(Label12Index::kCopyToSystem);
  EXPECT_EQ(m.read(m.system("A.DLL")), newBytes);
  EXPECT_EQ(m.read(kBackups + "\\A.DLL"), oldBytes);
  // The summary gives the name and the system folder in lower case, while the log line keeps the
  // original case.
  EXPECT_EQ(m.line(Label13Index::kSummary), "a.dll copied to c:\\winnt\\system32");
  EXPECT_EQ(m.line(Label13Index::kMessage), "Versions match");
  EXPECT_EQ(m.colour(Label13Index::kMessage), kNewerColor);
  EXPECT_EQ(m.line(Label13Index::kCompared), "");
  EXPECT_EQ(logLines(m.actionLog()), Strings{" Copied C:\\Apps\\A.DLL to C:\\WINNT\\system32\\A.DLL"});
  EXPECT_FALSE(m.form.RebootPending);
  // A copy made does not remove its entry, unlike Delete File.
  EXPECT_EQ(m.found().size(), 1u);  // the entry stays
}

TEST(CopyToSystem, ASystemCopyInUseIsStagedAndReplacedAtTheRestart) {
  ActionMachine m;
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  // A process holding the system A.DLL makes it in use, so the copy cannot simply overwrite it.
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("A.DLL")});
  m.newer();
  ASSERT_EQ(m.found().size(), 1u);
  m.select(0);
  // With Do not prompt on, no question is expected. With backups off, kBackups must not appear
  // (checked below).
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  m.setCheck(Check1Index::kMakeBackups, 0);
  m.click(Label12Index::kCopyToSystem);
  EXPECT_EQ(m.line(Label13Index::kMessage), "A.DLL will be updated when you reboot");
  EXPECT_TRUE(m.form.RebootPending);
  // The staged copy's name is the system name with its last character replaced by '^', so A.DLL
  // becomes A.DL^.
  EXPECT_EQ(m.read(m.system("A.DL^")), m.read("C:\\Apps\\A.DLL"));
  EXPECT_NE(m.pendingMoves().find("A.DL^"), std::string::npos);
  EXPECT_FALSE(m.exists(kBackups));
  // Logged as a copy to the final name, although the replacement only happens at the restart.
  EXPECT_EQ(logLines(m.actionLog()), Strings{" Copied C:\\Apps\\A.DLL to C:\\WINNT\\system32\\A.DLL"});
  // The restart carries out the pending move: A.DL^ replaces A.DLL and is gone afterwards.
  platform::restartMachine(m.machine.platform());
  EXPECT_EQ(m.read(m.system("A.DLL")), m.read("C:\\Apps\\A.DLL"));
  EXPECT_FALSE(m.exists(m.system("A.DL^")));
}

TEST(CopyToSystem, ACopyThatCanBeNeitherMadeNorStagedIsNotLoggedNorScheduled) {
  ActionMachine m;
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  m.newer();
  m.select(0);
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  // The found copy went since the search.
  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\Apps\\A.DLL"), platform::kErrorSuccess);
  m.click(Label12Index::kCopyToSystem);
  // The copy fails at staging, with the platform's error text. Nothing is logged, scheduled or
  // marked as needing a restart.
  EXPECT_EQ(m.line(Label13Index::kMessage),
            "Unable to stage A.DLL: The system cannot find the file specified.");
  EXPECT_FALSE(m.form.RebootPending);
  EXPECT_EQ(m.pendingMoves(), "");
  EXPECT_EQ(m.actionLog(), "");
}

TEST(CopyToSystem, ABackupThatCannotBeMadeLeavesTheSystemCopyAlone) {
  ActionMachine m;
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  m.newer();
  m.select(0);
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  // A read-only file where the backup folder belongs.
  m.machine.writeFile(kBackups, "in the way");
  const std::string before = m.read(m.system("A.DLL"));
  // The only dialog is this OK-only message, with two spaces before the name. The system copy
  // keeps its bytes and no log line is written.
  m.dialogs.expectMessage("Path not found,  A.DLL", ui::kOkOnly, MsgResult::Ok);
  m.click(Label12Index::kCopyToSystem);
  EXPECT_EQ(m.read(m.system("A.DLL")), before);
  EXPECT_EQ(m.actionLog(), "");
}

TEST(CopyToSystem, QuestionsForSubfoldersTheVcmFolderAndNullFiles) {
  ActionMachine m;
  m.writeDll("C:\\WINNT\\system32\\dllcache\\A.DLL", kNewerVersion);
  m.writeDll("C:\\WINNT\\VCM\\B.DLL", kNewerVersion);
  m.writeDll("C:\\Apps\\null.dll", kNewerVersion);
  m.newer();
  // The newer search looks below the system folder, so the dllcache and VCM copies are listed
  // alongside C:\Apps.
  ASSERT_EQ(m.found(),
            (Strings{"C:\\Apps\\null.dll", "C:\\WINNT\\system32\\dllcache\\A.DLL", "C:\\WINNT\\VCM\\B.DLL"}));
  const std::string systemA = m.read(m.system("A.DLL"));
  const std::string systemB = m.read(m.system("B.DLL"));

  // Entry 1 is the dllcache copy. The usual question comes first, then the sub-folder warning; No
  // to the warning leaves the system A.DLL as it was.
  m.select(1);
  m.dialogs
      .expectMessage(m.copyQuestion("C:\\WINNT\\system32\\dllcache\\A.DLL", "A.DLL"), ui::kYesNo,
                     MsgResult::Yes)
      .expectMessage(
          "You are attempting to copy a file from a sub folder of the System Directory. This file may not "
          "be compatiable with your system! Do you want to copy it anyway?",
          ui::kYesNo | ui::kExclamation, MsgResult::No);
  m.click(Label12Index::kCopyToSystem);
  EXPECT_EQ(m.read(m.system("A.DLL")), systemA);

  m.select(2);
  // With Do not prompt on, the usual question is gone, but the VCM warning is still asked; No
  // keeps the system B.DLL.
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  m.dialogs.expectMessage(
      "You are attempting to copy a file from the VCM folder. Windows has removed this file from "
      "your System folder because it thought the version was a conflict on your System. Do you "
      "want to copy it to the System folder anyway?",
      ui::kYesNo | ui::kInformation, MsgResult::No);
  m.click(Label12Index::kCopyToSystem);
  EXPECT_EQ(m.read(m.system("B.DLL")), systemB);

  // Do not prompt is still on. The null file gets an OK-only refusal instead of a question.
  m.select(0);
  m.dialogs.expectMessage("Unable to copy a Null file. null.dll. Please remove it from the list.",
                          ui::kOkOnly, MsgResult::Ok);
  m.click(Label12Index::kCopyToSystem);
  // Unlike Delete File, refusing a null file here keeps its entry.
  EXPECT_EQ(m.found().size(), 3u);
  EXPECT_EQ(m.actionLog(), "");
}

// Duplicates in several places, with the questions Delete File asks of each.
struct DeleteMachine : ActionMachine {
  // duplicates() lists four entries: C:\Apps\A.DLL, C:\Apps\null.dll, the Program Files copy and
  // the copy in the backup folder.
  DeleteMachine() {
    writeDll("C:\\Apps\\A.DLL", kSystemVersion);
    writeDll("C:\\Apps\\null.dll", kSystemVersion);
    writeDll("C:\\Program Files\\Symantec\\A.DLL", kSystemVersion);
    writeDll("C:\\WINNT\\Bckupdll\\B.DLL", kSystemVersion);
    duplicates();
  }
  // Returns the entry's index in the lists, or -1 after recording a test failure; -1 is then
  // passed on to select.
  int entryOf(const std::string& path) {
    const Strings all = found();
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
      if (all[static_cast<std::size_t>(i)] == path) return i;
    ADD_FAILURE() << path << " is not listed";
    return -1;
  }
  // Every dialog expected before this call must be answered by the one Delete File click it makes.
  void deleteEntry(const std::string& path) {
    select(entryOf(path));
    click(Label12Index::kDeleteFile);
  }
};

// No leaves the file. Yes deletes it, logs it and drops its entry, so four entries become three.
TEST(DeleteFile, DeletesAfterTheQuestionLogsAndRemovesTheEntry) {
  DeleteMachine m;
  m.dialogs.expectMessage("Do you want to delete C:\\Apps\\A.DLL?", ui::kYesNo, MsgResult::No);
  m.deleteEntry("C:\\Apps\\A.DLL");
  EXPECT_TRUE(m.exists("C:\\Apps\\A.DLL"));
  m.dialogs.expectMessage("Do you want to delete C:\\Apps\\A.DLL?", ui::kYesNo, MsgResult::Yes);
  m.deleteEntry("C:\\Apps\\A.DLL");
  EXPECT_FALSE(m.exists("C:\\Apps\\A.DLL"));
  EXPECT_EQ(m.line(Label13Index::kMessage), "A.DLL has been deleted");
  EXPECT_EQ(logLines(m.actionLog()), Strings{" Deleted C:\\Apps\\A.DLL"});
  EXPECT_EQ(m.found().size(), 3u);
}

TEST(DeleteFile, TheBackupFolderAsksTwiceAndNortonsFolderAsksEvenUnprompted) {
  DeleteMachine m;
  // A file in the backup folder gets an extra warning before the usual question, so it needs two
  // Yes answers.
  m.dialogs
      .expectMessage(
          "You are about to delete the backup file that NT Corvalis has created. Do you still want to "
          "delete it?",
          ui::kYesNo, MsgResult::Yes)
      .expectMessage("Do you want to delete C:\\WINNT\\Bckupdll\\B.DLL?", ui::kYesNo, MsgResult::Yes);
  m.deleteEntry("C:\\WINNT\\Bckupdll\\B.DLL");
  EXPECT_FALSE(m.exists("C:\\WINNT\\Bckupdll\\B.DLL"));

  // Do not prompt removes the usual question, yet the warning for the Program Files copy is still
  // asked; No keeps that file.
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  m.dialogs.expectMessage(
      "You are about to delete a file Norton may require to run. Norton may want both files on "
      "your system, even though it can only use one. Do you want to delete it anyway?",
      ui::kYesNo, MsgResult::No);
  m.deleteEntry("C:\\Program Files\\Symantec\\A.DLL");
  EXPECT_TRUE(m.exists("C:\\Program Files\\Symantec\\A.DLL"));

  // The null file is refused and kept, but its entry is dropped. Only two entries remain, the two
  // A.DLL copies that were not deleted.
  m.dialogs.expectMessage("unable to delete a Null file.", ui::kOkOnly, MsgResult::Ok);
  m.deleteEntry("C:\\Apps\\null.dll");
  EXPECT_TRUE(m.exists("C:\\Apps\\null.dll"));
  EXPECT_EQ(m.found(), (Strings{"C:\\Apps\\A.DLL", "C:\\Program Files\\Symantec\\A.DLL"}));
}

TEST(DeleteFile, RefusesTheSystemTreeAndDropsAVanishedFile) {
  DeleteMachine m;
  // An entry below the system folder, as a newer search lists one.
  m.form.List3[List3Index::kFolders].AddItem("C:\\WINNT\\system32\\dllcache\\");
  m.form.List3[List3Index::kNames].AddItem("A.DLL");
  m.writeDll("C:\\WINNT\\system32\\dllcache\\A.DLL", kSystemVersion);
  // The refusal is OK-only and the file stays.
  m.dialogs.expectMessage(
      "You may not delete the file C:\\WINNT\\system32\\dllcache\\A.DLL. However you may delete "
      "the if in the C:\\WINNT\\system32 folder.",
      ui::kOkOnly, MsgResult::Ok);
  m.deleteEntry("C:\\WINNT\\system32\\dllcache\\A.DLL");
  EXPECT_TRUE(m.exists("C:\\WINNT\\system32\\dllcache\\A.DLL"));

  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\Apps\\A.DLL"), platform::kErrorSuccess);
  m.deleteEntry("C:\\Apps\\A.DLL");
  EXPECT_EQ(m.line(Label13Index::kMessage), "File does not exist");
  // Five entries were listed. The vanished copy's entry is dropped and the refused system-tree
  // entry stays, leaving four.
  EXPECT_EQ(m.found().size(), 4u);
}

TEST(DeleteFile, ACopyInUseIsDeletedAtTheRestart) {
  DeleteMachine m;
  // A process holding the found copy makes it in use. Delete File then schedules the deletion,
  // logs it as done and sets RebootPending.
  m.machine.addProcess("C:\\Apps\\app.exe", {"C:\\Apps\\A.DLL"});
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  m.deleteEntry("C:\\Apps\\A.DLL");
  EXPECT_EQ(m.line(Label13Index::kMessage), "A.DLL will be deleted when you reboot");
  EXPECT_TRUE(m.form.RebootPending);
  EXPECT_EQ(logLines(m.actionLog()), Strings{" Deleted C:\\Apps\\A.DLL"});
  EXPECT_EQ(m.found().size(), 3u);
  platform::restartMachine(m.machine.platform());
  EXPECT_FALSE(m.exists("C:\\Apps\\A.DLL"));
}

TEST(DeleteAllFiles, DeletesEveryListedCopySkippingVanishedAndHiddenOnes) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  for (const char* folder : {"C:\\P1\\", "C:\\P2\\", "C:\\P3\\", "C:\\P4\\"})
    m.writeDll(std::string(folder) + "A.DLL", kSystemVersion);
  // Four copies are listed, P1 to P4. Then P2 is deleted behind the list, P3 is hidden and P4 is
  // made read-only.
  m.duplicates();
  ASSERT_EQ(m.found().size(), 4u);
  auto& files = m.machine.platform().files();
  ASSERT_EQ(files.deleteFile("C:\\P2\\A.DLL"), platform::kErrorSuccess);
  ASSERT_EQ(files.setAttributes("C:\\P3\\A.DLL", platform::kAttrHidden), platform::kErrorSuccess);
  ASSERT_EQ(files.setAttributes("C:\\P4\\A.DLL", platform::kAttrReadOnly), platform::kErrorSuccess);
  m.dialogs.expectMessage("Do you want to delete all the duplicate DLLs", ui::kYesNo, MsgResult::Yes);
  m.click(Label12Index::kAllFiles);
  // P1 and the read-only P4 are deleted and the hidden P3 is left. Still, every entry goes, and
  // only P1 and P4 are logged.
  EXPECT_FALSE(m.exists("C:\\P1\\A.DLL"));
  EXPECT_TRUE(m.exists("C:\\P3\\A.DLL"));
  EXPECT_FALSE(m.exists("C:\\P4\\A.DLL"));
  EXPECT_TRUE(m.found().empty());
  EXPECT_EQ(m.line(Label13Index::kMessage), " All Files Deleted");
  EXPECT_EQ(logLines(m.actionLog()), (Strings{" Deleted C:\\P1\\A.DLL", " Deleted C:\\P4\\A.DLL"}));
}

TEST(DeleteAllFiles, ACopyInUseEndsTheRunAndTheEntriesStay) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  for (const char* folder : {"C:\\P1\\", "C:\\P2\\", "C:\\P3\\"})
    m.writeDll(std::string(folder) + "A.DLL", kSystemVersion);
  // P2 is in use. In walk order P1 is deleted first; the in-use P2 then stops the run before P3.
  m.machine.addProcess("C:\\P2\\app.exe", {"C:\\P2\\A.DLL"});
  m.duplicates();
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  m.setCheck(Check1Index::kLogActions, 0);
  m.dialogs.expectMessage("The file C:\\P2\\A.DLL is in use. Remove the file from the list and try again.",
                          ui::kOkOnly, MsgResult::Ok);
  m.click(Label12Index::kAllFiles);
  EXPECT_FALSE(m.exists("C:\\P1\\A.DLL"));
  EXPECT_TRUE(m.exists("C:\\P2\\A.DLL"));
  EXPECT_TRUE(m.exists("C:\\P3\\A.DLL"));
  // The run removes no entries, not even P1's, whose file is gone. With logging off, nothing is
  // logged, and the pointer returns to the default.
  EXPECT_EQ(m.found().size(), 3u);
  EXPECT_EQ(m.actionLog(), "");
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(CopyAllFiles, LogsOnlyTheCopiesMadeOrScheduled) {
  DupsMachine m;
  for (const char* name : {"A.DLL", "B.DLL", "C.DLL"}) m.writeDll(m.system(name), kSystemVersion);
  for (const char* name : {"A.DLL", "B.DLL", "C.DLL"})
    m.writeDll(std::string("C:\\New\\") + name, kNewerVersion);
  // Three copies, each going a different way. A is copied directly, B is in use and is staged as
  // B.DL^, and C is deleted before the run.
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("B.DLL")});
  m.newer();
  ASSERT_EQ(m.found().size(), 3u);
  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\New\\C.DLL"),
            platform::kErrorSuccess);  // gone since the search
  m.dialogs.expectMessage(" Do you want to copy all files to C:\\WINNT\\system32", ui::kYesNo,
                          MsgResult::Yes);
  m.click(Label12Index::kAllFiles);
  EXPECT_EQ(m.read(m.system("A.DLL")), m.read("C:\\New\\A.DLL"));
  EXPECT_EQ(m.read(m.system("B.DL^")), m.read("C:\\New\\B.DLL"));
  EXPECT_TRUE(m.form.RebootPending);
  // The vanished C.DLL is skipped without a log line or a message. The staged B.DLL is logged like
  // a direct copy.
  EXPECT_EQ(logLines(m.actionLog()), (Strings{" Copied C:\\New\\A.DLL to C:\\WINNT\\system32\\A.DLL",
                                              " Copied C:\\New\\B.DLL to C:\\WINNT\\system32\\B.DLL"}));
  EXPECT_EQ(m.line(Label13Index::kSummary), " All Versions match");
  EXPECT_EQ(m.line(Label13Index::kMessage), "");
  EXPECT_EQ(m.found().size(), 3u);
  // No backup folder appears here, although the single copy in the first test made one with the
  // same default settings.
  EXPECT_FALSE(m.exists(kBackups));
}

TEST(TabCommands, ExitAfterAReplacementAtTheRestartOffersTheRestart) {
  ActionMachine m;
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("A.DLL")});
  m.newer();
  m.select(0);
  m.setCheck(Check1Index::kDoNotPrompt, 1);
  // The staged copy sets RebootPending. Exit then asks about restarting before it closes.
  m.click(Label12Index::kCopyToSystem);
  ASSERT_TRUE(m.form.RebootPending);
  m.dialogs.expectMessage(
      "You need to reboot your computer to finish updating system files. Do you want to reboot now?",
      ui::kYesNo, MsgResult::No);
  m.click(Label12Index::kExit);
}

}  // namespace
}  // namespace corvalis::dups
