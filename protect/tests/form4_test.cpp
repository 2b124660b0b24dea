// The Protected Files dialog on temporary machines: its lists at load, Add / Update, Remove, a click on
// a long-named file, Reset list, and the end of the program started as "protect".
#include "protect/form4.h"

#include <gtest/gtest.h>

#include <vector>

#include "protect/tests/protect_machine.h"

namespace corvalis::protect {
namespace {

using testing::kApp;
using testing::ProtectMachine;
using ui::MsgResult;
using Lines = std::vector<std::string>;

const platform::FileTime kDay = testkit::noonOf(2001, 5, 3);
const std::string kLongfile = std::string(kApp) + "\\Longfile.sfc";

// The first load has no Longfile.sfc, so List2 shows the names as found, sorted and with no
// status, and the baseline is written.
TEST(Form4, LoadListsTheProtectedFilesAndTheLongNamesAgainstLongfileSfc) {
  ProtectMachine m;
  m.protectFile("winaspi.dll", "aspi", kDay);
  m.writeFile(m.system("ShortName.dll"), "x", kDay);  // 13 characters: listed
  m.writeFile(m.system("12345678.dll"), "x", kDay);   // 8.3: never listed
  m.writeFile(m.system("VersionedLibrary.dll"), testkit::versionedDll({5, 0, 2195, 1}), kDay);
  m.writeFile(m.system("DatedLongName.ocx"), "x", kDay);
  m.ProtectedFiles_Click();
  EXPECT_FALSE(m.form.Visible);
  EXPECT_TRUE(m.form4().Visible);
  EXPECT_EQ(m.form4().List1.Items(), (Lines{"winaspi.dll"}));
  EXPECT_EQ(m.form4().List2.Items(), (Lines{"DatedLongName.ocx", "ShortName.dll", "VersionedLibrary.dll"}));
  EXPECT_TRUE(m.exists(kLongfile));

  // The next run compares with the baseline.
  m.writeFile(m.system("VersionedLibrary.dll"), testkit::versionedDll({5, 0, 2195, 7}), kDay);
  m.writeFile(m.system("DatedLongName.ocx"), "x", testkit::noonOf(2002, 2, 2));
  m.writeFile(m.system("AddedLongName.dll"), "x", kDay);
  // A new tab makes Form4 load again, so List2 is rebuilt against the saved baseline.
  m.restartProgram();
  m.ProtectedFiles_Click();
  // Names are now lowercase, and a status follows tabs: "Added" for the new file, "Date Changed"
  // for the redated one and "Version Changed" for the new version resource on an unchanged date.
  // shortname.dll has no status.
  EXPECT_EQ(m.form4().List2.Items(), (Lines{"addedlongname.dll\t\tAdded", "datedlongname.ocx\t\tDate Changed",
                                            "shortname.dll", "versionedlibrary.dll\tVersion Changed"}));
}

TEST(Form4, AddProtectsAFileAndAddingItAgainOnlyRefreshesItsTime) {
  ProtectMachine m;
  m.writeFile(m.system("winaspi.dll"), "aspi 1", kDay);
  // Attribute 1 is set so that the reset to kArchiveOnly checked below can be seen.
  ASSERT_EQ(m.machine.platform().files().setAttributes(m.system("winaspi.dll"), 1), platform::kErrorSuccess);
  // A baseline that exists before Add is deleted by it.
  m.machine.writeFile(kLongfile, "OLD.DLL,1,1/1/2000\r\n");
  m.ProtectedFiles_Click();
  m.dialogs.expectOpenFile(m.system("winaspi.dll"));
  m.form4().Command1_Click(Form4::Command1Index::kAddUpdate);
  EXPECT_EQ(m.form4().List1.Items(), (Lines{"winaspi.dll"}));
  EXPECT_EQ(m.settings.GetSetting("Protect", "winaspi.dll"),
            FileDateTimeText(m.sys, m.system("winaspi.dll")));
  EXPECT_EQ(m.read(m.backup("winaspi.dll")), "aspi 1");
  EXPECT_EQ(m.machine.platform().files().attributes(m.system("winaspi.dll")), kArchiveOnly);
  EXPECT_EQ(m.logonValue(), m.logonData());
  EXPECT_FALSE(m.exists(kLongfile));

  // A second Add of a listed file brings the "has been updated" message and a new stored time, but
  // not a new backup.
  m.writeFile(m.system("winaspi.dll"), "aspi 2", testkit::noonOf(2002, 2, 2));
  m.dialogs.expectOpenFile(m.system("winaspi.dll"))
      .expectMessage("winaspi.dll has been updated.", ui::kOkOnly, MsgResult::Ok);
  m.form4().Command1_Click(Form4::Command1Index::kAddUpdate);
  EXPECT_EQ(m.settings.GetSetting("Protect", "winaspi.dll"),
            FileDateTimeText(m.sys, m.system("winaspi.dll")));
  EXPECT_EQ(m.read(m.backup("winaspi.dll")), "aspi 1");  // the backup stays the first one
  EXPECT_EQ(m.form4().List1.Items(), (Lines{"winaspi.dll"}));
}

TEST(Form4, AddRefusesAFileOutsideTheSystemFolderAndACancel) {
  ProtectMachine m;
  m.machine.writeFile("C:\\Data\\mine.dll", "x");
  m.ProtectedFiles_Click();
  // An empty answer is a cancelled open dialog, and no message is expected for it.
  m.dialogs.expectOpenFile(std::nullopt);
  m.form4().Command1_Click(Form4::Command1Index::kAddUpdate);
  // A file outside the system folder is refused with a message. The list stays empty and no logon
  // value is written.
  m.dialogs.expectOpenFile("C:\\Data\\mine.dll")
      .expectMessage("mine.dll is not a System File.", ui::kOkOnly, MsgResult::Ok);
  m.form4().Command1_Click(Form4::Command1Index::kAddUpdate);
  EXPECT_TRUE(m.form4().List1.Items().empty());
  EXPECT_FALSE(m.logonValueExists());
}

TEST(Form4, RemovingTheLastFileRemovesTheLogonValueAndNoKeepsEverything) {
  ProtectMachine m;
  m.protectFile("a.dll", "a", kDay);
  m.protectFile("b.dll", "b", kDay);
  // protectFile does not write the logon value, so it is set here so that its removal can be seen.
  ASSERT_EQ(m.sys.WriteRegValue(kRunKey, kLogonValue, m.logonData(), support::kRootLocalMachine,
                                support::kTypeString),
            platform::kErrorSuccess);
  m.ProtectedFiles_Click();
  // With no ListIndex set no question is expected, and the dialogs would fail on an unexpected
  // one.
  m.form4().Command1_Click(Form4::Command1Index::kRemove);  // nothing selected: nothing asked

  m.form4().List1.ListIndex = 0;
  m.dialogs.expectMessage("Remove protection from a.dll?", ui::kYesNo, MsgResult::No);
  m.form4().Command1_Click(Form4::Command1Index::kRemove);
  EXPECT_EQ(m.form4().List1.Items(), (Lines{"a.dll", "b.dll"}));
  EXPECT_TRUE(m.logonValueExists());

  // Index 0 each time, because removing a.dll moves b.dll to the top.
  for (const char* name : {"a.dll", "b.dll"}) {
    m.form4().List1.ListIndex = 0;
    m.dialogs.expectMessage(std::string("Remove protection from ") + name + "?", ui::kYesNo, MsgResult::Yes);
    m.form4().Command1_Click(Form4::Command1Index::kRemove);
    EXPECT_EQ(m.settings.GetSetting("Protect", name), "");
    EXPECT_FALSE(m.exists(m.backup(name)));
    // Only the setting and the backup go; the system file itself stays.
    EXPECT_TRUE(m.exists(m.system(name)));
  }
  EXPECT_TRUE(m.form4().List1.Items().empty());
  // Removing the last protected file also removes the logon value.
  EXPECT_FALSE(m.logonValueExists());
}

TEST(Form4, AClickOnALongNameProtectsThatFile) {
  ProtectMachine m;
  m.writeFile(m.system("LongLibraryName.dll"), "long", kDay);
  // An empty baseline makes the long-named file show with the status "Added".
  m.machine.writeFile(kLongfile, "");
  m.ProtectedFiles_Click();
  ASSERT_EQ(m.form4().List2.Items(), (Lines{"longlibraryname.dll\tAdded"}));
  m.form4().List2.ListIndex = 0;
  m.dialogs.expectMessage("Add longlibraryname.dll to the Protected Files list?", ui::kYesNo, MsgResult::Yes);
  m.form4().List2_Click();
  EXPECT_EQ(m.form4().List1.Items(), (Lines{"longlibraryname.dll"}));
  // The copy takes the name as the line shows it.
  EXPECT_EQ(m.read(m.backup("longlibraryname.dll")), "long");
  EXPECT_EQ(m.logonValue(), m.logonData());
  EXPECT_TRUE(m.exists(kLongfile));  // a click leaves the baseline alone
}

TEST(Form4, ResetListDeletesTheBaselineAndChangesNothingVisible) {
  ProtectMachine m;
  m.writeFile(m.system("LongLibraryName.dll"), "long", kDay);
  m.ProtectedFiles_Click();
  const Lines before = m.form4().List2.Items();
  // Reset list asks first and then tells the user to restart; the open List2 is left as it was.
  m.dialogs
      .expectMessage("Rebuild the list of non 8.3 files in the System folder?", ui::kYesNo, MsgResult::Yes)
      .expectMessage("Close NT Corvalis restart it", ui::kOkOnly, MsgResult::Ok);
  m.form4().Command1_Click(Form4::Command1Index::kResetList);
  EXPECT_FALSE(m.exists(kLongfile));
  // OK hides the dialog and shows the main window again.
  m.form4().Command1_Click(Form4::Command1Index::kOk);
  EXPECT_TRUE(m.form.Visible);
  m.ProtectedFiles_Click();  // still loaded: the list is not rebuilt
  EXPECT_EQ(m.form4().List2.Items(), before);
  EXPECT_FALSE(m.exists(kLongfile));
}

TEST(Form4, ActivateEndsTheProgramStartedAsProtect) {
  // Only the command line exactly "protect" makes Activate request the end of the program;
  // "protect now" does not.
  ProtectMachine m("protect");
  m.ProtectedFiles_Click();
  EXPECT_TRUE(m.sys.ProgramEndRequested);
  ProtectMachine other("protect now");
  other.ProtectedFiles_Click();
  EXPECT_FALSE(other.sys.ProgramEndRequested);
}

}  // namespace
}  // namespace corvalis::protect
