// Protect's pass on temporary machines: files in order, changed and deleted files repaired from their
// backups, the refusals, and a file in use staged for the restart (the copy first, then Wininit.ini).
#include "protect/protect_pass.h"

#include <gtest/gtest.h>

#include "platform/restart.h"
#include "protect/tests/protect_machine.h"

namespace corvalis::protect {
namespace {

using testing::kSystem;
using testing::ProtectMachine;
using ui::MsgResult;

// The time a protected file and its backup carry; a file rewritten at kLater no longer matches it,
// and the pass reports it as changed.
const platform::FileTime kProtected = testkit::noonOf(2001, 5, 3);
const platform::FileTime kLater = testkit::noonOf(2002, 1, 9);

// The exact question expected for a changed file in C:\WINNT\system32; deleted() below gives the
// one for a missing file.
std::string changed(const std::string& name) {
  return "The file C:\\WINNT\\system32\\" + name + " has been changed. Do you want to repair this file?";
}
std::string deleted(const std::string& name) {
  return "The file C:\\WINNT\\system32\\" + name + " has been deleted. Do you want to replace it?";
}

// Queues one expected dialog under the Protect title, with its style and the answer the fake
// dialog returns; each test queues these before Run, in the order the pass asks them.
void expect(ProtectMachine& m, const std::string& text, int style, MsgResult answer) {
  m.dialogs.expectMessage(text, style, answer, kProtectTitle);
}

TEST(ProtectPass, AFileInOrderOnlyGetsItsAttributesReset) {
  ProtectMachine m;
  m.protectFile("winaspi.dll", "aspi", kProtected);
  // Attribute 1 is read-only; setting it first lets the test see the pass set the attributes back
  // to archive-only while leaving the content alone.
  ASSERT_EQ(m.machine.platform().files().setAttributes(m.system("winaspi.dll"), 1), platform::kErrorSuccess);
  ProtectPass(m.sys).Run("protect");
  EXPECT_EQ(m.machine.platform().files().attributes(m.system("winaspi.dll")), kArchiveOnly);
}

TEST(ProtectPass, NothingHappensWithoutTheArgumentOrTheList) {
  ProtectMachine m;
  m.machine.writeFile("C:\\WINNT\\temp\\left.txt", "x");
  ProtectPass(m.sys).Run("protect");  // no list: ends silently
  m.protectFile("winaspi.dll", "aspi", kProtected);
  (void)m.machine.platform().files().deleteFile(m.system("winaspi.dll"));
  // Neither an empty argument nor "Protect" with a capital letter starts the pass, so the deleted
  // file stays missing and no dialog is queued.
  ProtectPass(m.sys).Run("");
  ProtectPass(m.sys).Run("Protect");
  EXPECT_FALSE(m.exists(m.system("winaspi.dll")));
  EXPECT_TRUE(m.exists("C:\\WINNT\\temp\\left.txt"));  // only an empty temp folder is removed
}

TEST(ProtectPass, DeletedAndChangedFilesAreRepairedFromTheirBackups) {
  ProtectMachine m;
  m.protectFile("a.dll", "original a", kProtected);
  m.protectFile("b.dll", "original b", kProtected);
  m.protectFile("c.dll", "original c", kProtected);
  (void)m.machine.platform().files().deleteFile(m.system("a.dll"));
  m.writeFile(m.system("b.dll"), "newer b", kLater);
  m.writeFile(m.system("c.dll"), "newer c", kLater);
  // The questions come in file order a, b, c; the one for a deleted file has no exclamation icon,
  // the one for a changed file does.
  expect(m, deleted("a.dll"), ui::kYesNo, MsgResult::Yes);
  expect(m, "C:\\WINNT\\system32\\a.dll has been repaired.", ui::kOkOnly, MsgResult::Ok);
  expect(m, changed("b.dll"), ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  expect(m, "C:\\WINNT\\system32\\b.dll has been repaired.", ui::kOkOnly, MsgResult::Ok);
  // Answering No keeps c's newer content in place.
  expect(m, changed("c.dll"), ui::kYesNo | ui::kExclamation, MsgResult::No);
  ProtectPass(m.sys).Run("protect");
  EXPECT_EQ(m.read(m.system("a.dll")), "original a");
  EXPECT_EQ(m.read(m.system("b.dll")), "original b");
  EXPECT_EQ(m.read(m.system("c.dll")), "newer c");
  // A repaired file has the backup's time, so the next logon finds it in order and asks only about c.
  expect(m, changed("c.dll"), ui::kYesNo | ui::kExclamation, MsgResult::No);
  ProtectPass(m.sys).Run("protect");
}

TEST(ProtectPass, AMissingOrChangedBackupIsToldAndTheNextFileFollows) {
  ProtectMachine m;
  m.protectFile("a.dll", "a", kProtected);
  m.protectFile("b.dll", "b", kProtected);
  (void)m.machine.platform().files().deleteFile(m.backup("a.dll"));
  (void)m.machine.platform().files().deleteFile(m.system("a.dll"));
  // b and its backup are both rewritten at kLater, so the backup no longer carries the stored time
  // either.
  m.writeFile(m.system("b.dll"), "changed b", kLater);
  m.writeFile(m.backup("b.dll"), "changed backup", kLater);
  expect(m, deleted("a.dll"), ui::kYesNo, MsgResult::Yes);
  // With a's backup gone, answering Yes only brings this notice; the pass then moves on to b
  // without stopping.
  expect(m, "C:\\WINNT\\sysbckup\\a.dll does not exist. Unable to make repairs.", ui::kOkOnly, MsgResult::Ok);
  expect(m, changed("b.dll"), ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  expect(m, "The backup file has also changed. Unable to restore the file.", ui::kOkOnly, MsgResult::Ok);
  ProtectPass(m.sys).Run("protect");
  // The refused restore leaves b with its changed content.
  EXPECT_EQ(m.read(m.system("b.dll")), "changed b");
}

TEST(ProtectPass, AStoredTimeOfAnotherDateFormatCountsAsAChange) {
  ProtectMachine m;
  m.protectFile("a.dll", "a", kProtected);
  // Overwrites the time stored for a.dll under the Protect section with a text in another date
  // format.
  m.settings.SaveSetting("Protect", "a.dll", "03.05.2001 12:00:00");
  // The backup's time cannot match a text that does not read: the repair is refused.
  expect(m, changed("a.dll"), ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  expect(m, "The backup file has also changed. Unable to restore the file.", ui::kOkOnly, MsgResult::Ok);
  ProtectPass(m.sys).Run("protect");
}

TEST(ProtectPass, AFileInUseIsStagedThenNamedInWininitAndThePassEnds) {
  ProtectMachine m;
  m.protectFile("a.dll", "original a", kProtected);
  m.protectFile("b.dll", "original b", kProtected);
  m.writeFile(m.system("a.dll"), "changed a", kLater);
  m.writeFile(m.system("b.dll"), "changed b", kLater);
  // A running process holds a.dll, so the pass cannot overwrite it in place.
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("a.dll")});
  expect(m, changed("a.dll"), ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  // No question about b.dll is queued, because the pass ends after this notice.
  expect(m, "a.dll is in use. You must reboot your computer so that the file can be updated.", ui::kOkOnly,
         MsgResult::Ok);
  ProtectPass(m.sys).Run("protect");  // b.dll waits for the next logon

  // Until the restart the system file keeps its changed content; the backup sits in C:\WINNT\temp,
  // and Wininit.ini's Rename section maps the system path to that copy.
  EXPECT_EQ(m.read(m.system("a.dll")), "changed a");
  EXPECT_EQ(m.read("C:\\WINNT\\temp\\a.dll"), "original a");
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\Wininit.ini", "Rename", m.system("a.dll")),
            "C:\\WINNT\\temp\\a.dll");

  // The simulated restart carries out the Rename entries without a failure, so the staged copy
  // replaces the file in use.
  EXPECT_EQ(platform::restartMachine(m.machine.platform()).failures, 0);
  EXPECT_EQ(m.read(m.system("a.dll")), "original a");
}

TEST(ProtectPass, AStagedCopyThatFailsIsToldAndNothingIsScheduled) {
  ProtectMachine m;
  m.protectFile("a.dll", "original a", kProtected);
  m.writeFile(m.system("a.dll"), "changed a", kLater);
  m.machine.addProcess("C:\\WINNT\\Explorer.exe", {m.system("a.dll")});
  // A read-only leftover of an earlier run stands where the copy goes.
  m.machine.writeFile("C:\\WINNT\\temp\\a.dll", "leftover");
  // The read-only leftover makes the copy into C:\WINNT\temp fail with an access error.
  ASSERT_EQ(m.machine.platform().files().setAttributes("C:\\WINNT\\temp\\a.dll", 1), platform::kErrorSuccess);
  expect(m, changed("a.dll"), ui::kYesNo | ui::kExclamation, MsgResult::Yes);
  // The notice names the backup, the target and the error, and says the file will not be updated
  // at restart.
  expect(m,
         "Unable to copy C:\\WINNT\\sysbckup\\a.dll to C:\\WINNT\\temp\\a.dll: Path/File access error. a.dll "
         "cannot be updated at the next restart.",
         ui::kOkOnly, MsgResult::Ok);
  ProtectPass(m.sys).Run("protect");
  // Because the copy failed, no Rename entry is written and the leftover keeps its content.
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\Wininit.ini", "Rename", m.system("a.dll")), "");
  EXPECT_EQ(m.read("C:\\WINNT\\temp\\a.dll"), "leftover");
}

}  // namespace
}  // namespace corvalis::protect
