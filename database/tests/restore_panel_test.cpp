// The restore panel on temporary machines with the real Expand.exe and Extract.exe: opening and
// closing it, the questions in order, backups, the copy into the system folder, the staged
// replacement of a file in use and the restart that applies it, and Action.log.
#include "database/restore_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "database/staged_replacement.h"
#include "database/tests/restore_save_machine.h"

namespace corvalis::database {
namespace {

using testing::kApp;
using testing::kBckupdll;
using testing::kSource;
using testing::RestoreMachine;
using ui::MsgResult;

// The one %s stands for the file name; unlike the last-save question, this one also asks for the
// CD.
constexpr const char* kReplaceOriginal =
    "Replace C:\\WINNT\\SYSTEM32\\%s with the original Windows file? Please insert your Windows CD.";

// Replaces only the first %s; a pattern without one makes find return npos and replace throw
// std::out_of_range.
std::string with(const char* pattern, const std::string& name) {
  std::string text = pattern;
  text.replace(text.find("%s"), 2, name);
  return text;
}

std::string replaceWithOriginal(const std::string& name) { return with(kReplaceOriginal, name); }
std::string replaceWithLastSaved(const std::string& name) {
  return "Replace C:\\WINNT\\SYSTEM32\\" + name + " with the last saved file?";
}

// Attaches the restore panel to the form before each click. As the tests use them, index 0 closes
// the panel, 1 restores from the Windows installation files and 2 from the last-save cabinet.
void click(RestoreMachine& m, int index) {
  AttachRestorePanel(m.form);
  m.form.Command2[index].Click();
}

// ---- Opening and closing ----------------------------------------------------------------------

TEST(RestorePanel, OpensTallWithLastSaveButtonFollowingTheCabinetAndCancelCloses) {
  for (const bool cabinet : {false, true}) {
    SCOPED_TRACE(cabinet);
    RestoreMachine m;
    if (cabinet) m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"A.DLL", "a"}});
    RestoreFile(m.form);
    // RestoreFile opens the panel at kTallHeight and disables the Restore a file label while it is
    // open; the cancel click undoes both, and the last-save button follows only whether Lodata.cab
    // exists.
    EXPECT_EQ(m.form.Height.get(), app::kTallHeight);
    EXPECT_FALSE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
    EXPECT_EQ(m.form.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled.get(), cabinet);
    click(m, 0);
    EXPECT_EQ(m.form.Height.get(), app::kNormalHeight);
    EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
  }
}

TEST(RestorePanel, AnEmptyListDoesNothingAndNoSelectionAsksForOne) {
  RestoreMachine m;
  // Lodata.cab need only exist here, since no click gets as far as extracting.
  m.machine.writeFile(std::string(kApp) + "\\Lodata.cab", "cab");
  for (const int button : {1, 2}) click(m, button);  // empty list: not one question
  // One unselected row makes each of the two buttons ask for a selection once, hence the two
  // expected messages.
  m.form.List5[app::List5Index::kChangedFiles].AddItem("A.DLL  changed");
  m.dialogs.expectMessage("Select a file to restore.", ui::kOkOnly, MsgResult::Ok);
  m.dialogs.expectMessage("Select a file to restore.", ui::kOkOnly, MsgResult::Ok);
  for (const int button : {1, 2}) click(m, button);
  EXPECT_TRUE(m.sys.FolderExists(testing::kTemp));
}

// ---- From the installation files --------------------------------------------------------------

TEST(RestoreFromWindowsFiles, ExpandsBacksUpInstallsAndLogs) {
  RestoreMachine m;
  const std::string fresh = testkit::versionedDll({5, 0, 2195, 1});
  // The source is KERNEL32.DL_, compressed with the letter L that its installed name takes back.
  m.writeCompressed("KERNEL32.DL_", fresh, 'L');
  m.machine.writeFile(m.system("KERNEL32.DLL"), "changed copy");
  // A row starts with the file name; the version text after the blanks is not part of the name
  // restored.
  m.selectRow("KERNEL32.DLL     5.00.2195.9");
  m.dialogs.expectMessage(replaceWithOriginal("KERNEL32.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 1);

  // The changed system file is copied to the backup folder before the expanded copy replaces it,
  // and the Temp copy is removed afterwards, so no reboot is needed and the pointer is back to the
  // default.
  EXPECT_EQ(m.read(m.system("KERNEL32.DLL")), fresh);
  EXPECT_EQ(m.read(std::string(kBckupdll) + "\\KERNEL32.DLL"), "changed copy");
  EXPECT_FALSE(m.exists(m.temp("KERNEL32.DLL")));
  EXPECT_EQ(m.actionLog(), m.replacedLine("KERNEL32.DLL", ReplacedFrom::WindowsInstallationFiles));
  EXPECT_EQ(m.status(), "KERNEL32.DLL was installed");
  EXPECT_FALSE(m.form.RebootPending);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  // The marker is "1" while Expand.exe runs and empty after it.
  ASSERT_FALSE(m.markers.empty());
  EXPECT_EQ(m.markers.back(), "");
  EXPECT_NE(std::find(m.markers.begin(), m.markers.end(), "1"), m.markers.end());
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
}

// selectRow leaves the backup box Check4 ticked, so the cases differ only in the source file: a
// plain WINSOCK.DLL is copied in with no backup, while a compressed WINSOCK.DL_ is expanded and
// the current file backed up.
TEST(RestoreFromWindowsFiles, AnUncompressedSourceFileIsCopiedWithoutBackupAndOnlyCompressedOnesAreBackedUp) {
  struct Case {
    bool compressed;
    bool backedUp;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.compressed);
    RestoreMachine m;
    if (c.compressed)
      m.writeCompressed("WINSOCK.DL_", "original winsock", 'L');
    else
      m.writePlain("WINSOCK.DLL", "original winsock");
    m.machine.writeFile(m.system("WINSOCK.DLL"), "replaced winsock");
    m.selectRow("WINSOCK.DLL  1.00  2.00");
    ASSERT_EQ(m.form.Check4.Value.get(), 1);
    m.dialogs.expectMessage(replaceWithOriginal("WINSOCK.DLL"), ui::kYesNo, MsgResult::Yes);
    click(m, 1);
    EXPECT_EQ(m.read(m.system("WINSOCK.DLL")), "original winsock");
    EXPECT_EQ(m.exists(std::string(kBckupdll) + "\\WINSOCK.DLL"), c.backedUp);
  }
}

TEST(RestoreFromWindowsFiles, AFileInUseIsStagedAndTheRestartReplacesIt) {
  RestoreMachine m;
  m.writeCompressed("USER32.DL_", "new user32", 'L');
  m.machine.writeFile(m.system("USER32.DLL"), "old user32");
  // explorer.exe holding USER32.DLL as a module puts it in use, so it cannot be overwritten now.
  m.machine.addProcess("C:\\WINNT\\explorer.exe", {m.system("USER32.DLL")});
  m.selectRow("USER32.DLL");
  // With Check4 cleared no backup is made, which is why none appears below.
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithOriginal("USER32.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 1);

  // The system file stays as it was, the new copy waits as USER32.DL^, the Temp copy is gone, and
  // the log line is written now rather than at the restart.
  EXPECT_EQ(m.read(m.system("USER32.DLL")), "old user32");
  EXPECT_EQ(m.read(m.system("USER32.DL^")), "new user32");
  EXPECT_FALSE(m.exists(m.temp("USER32.DLL")));
  EXPECT_FALSE(m.exists(std::string(kBckupdll) + "\\USER32.DLL"));
  EXPECT_TRUE(m.form.RebootPending);
  EXPECT_EQ(m.status(), "Reboot to finish updating USER32.DLL");
  EXPECT_EQ(m.actionLog(), m.replacedLine("USER32.DLL", ReplacedFrom::WindowsInstallationFiles));

  // The restart moves the staged copy onto USER32.DLL and removes the USER32.DL^ name.
  m.restart();
  EXPECT_EQ(m.read(m.system("USER32.DLL")), "new user32");
  EXPECT_FALSE(m.exists(m.system("USER32.DL^")));
}

TEST(RestoreFromWindowsFiles, AStagedCopyThatCannotBeMadeKeepsTheExpandedFileAndSchedulesNothing) {
  RestoreMachine m;
  m.writeCompressed("USER32.DL_", "new user32", 'L');
  m.machine.writeFile(m.system("USER32.DLL"), "old user32");
  m.machine.writeFile(m.system("USER32.DL^"), "an earlier staged copy");
  // The earlier staged copy is itself loaded, so the new staged copy cannot be written over it.
  m.machine.addProcess("C:\\WINNT\\explorer.exe", {m.system("USER32.DLL"), m.system("USER32.DL^")});
  m.selectRow("USER32.DLL");
  m.dialogs.expectMessage(replaceWithOriginal("USER32.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 1);

  // On that failure the expanded copy stays in Temp, the earlier staged copy is untouched, no
  // reboot is marked, the status carries the system's sharing-violation text and the pointer is
  // restored.
  EXPECT_EQ(m.read(m.temp("USER32.DLL")), "new user32");
  EXPECT_EQ(m.read(m.system("USER32.DL^")), "an earlier staged copy");
  EXPECT_FALSE(m.form.RebootPending);
  EXPECT_EQ(
      m.status(),
      "Unable to stage USER32.DLL: The process cannot access the file because it is being used by another "
      "process.");
  EXPECT_EQ(m.actionLog(), "");
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(RestoreFromWindowsFiles, Vmm32AndMapi32Questions) {
  struct Case {
    const char* name;
    const char* installedVersion;  // of the system's file, "" for none
    MsgResult answer;
    bool goesOn;
    bool mapiTopicPending;
  };
  const std::string vmm =
      "You are about to restore the VMM32.vxd file. This is not recommended. Do you want to abort the "
      "restoration "
      "of this file?";
  const std::string mapi =
      "You are about to restore the file Mapi32.dll which may actually be a newer version. Do you want to "
      "abort the "
      "restoration of this file and read the help file about versions of Mapi32.dll?";
  for (const Case& c : {Case{"VMM32.VXD", "", MsgResult::Yes, false, false},
                        Case{"vmm32.vxd", "", MsgResult::No, true, false},
                        Case{"MAPI32.DLL", "1.0.0.1", MsgResult::Yes, false, true},
                        Case{"MAPI32.DLL", "1.0.0.1", MsgResult::No, true, false},
                        Case{"MAPI32.DLL", "5.0.0.1", MsgResult::No, true, false}}) {
    SCOPED_TRACE(std::string(c.name) + " " + c.installedVersion);
    RestoreMachine m;
    const std::string name = c.name;
    // The first character of installedVersion picks which versioned mapi32.dll to write; the empty
    // string writes none.
    if (*c.installedVersion == '1')
      m.machine.writeFile(m.system("mapi32.dll"), testkit::versionedDll({1, 0, 0, 1}));
    else if (*c.installedVersion == '5')
      m.machine.writeFile(m.system("mapi32.dll"), testkit::versionedDll({5, 0, 0, 1}));
    m.selectRow(name + "  x");
    const bool asked = name != "MAPI32.DLL" || *c.installedVersion == '1';
    if (asked) m.dialogs.expectMessage(name == "MAPI32.DLL" ? mapi : vmm, ui::kYesNo, c.answer);
    if (c.goesOn) m.dialogs.expectMessage(replaceWithOriginal(name), ui::kYesNo, MsgResult::No);
    click(m, 1);
    // In these cases HelpMapi32 is set only after a Yes to the MAPI32 warning.
    EXPECT_EQ(m.form.HelpMapi32, c.mapiTopicPending);
  }
}

TEST(RestoreFromWindowsFiles, ACorrectedSourcePathServesThisRestoreOnly) {
  RestoreMachine m;
  // The stored path has no trailing backslash and names a folder without the installation files,
  // so the input box is shown.
  m.settings.SaveSetting("Control", "SourcePath", "D:\\NOWHERE");
  m.machine.writeFile("C:\\CD\\I386\\Winnt32.exe", "setup");
  m.machine.writeFile("C:\\CD\\I386\\TAPI32.DL_", "");
  m.writeFile("C:\\CD\\I386\\TAPI32.DL_", cabinet::compressSzdd("tapi", 'L'), testing::noonOf(1999, 12, 7));
  m.selectRow("TAPI32.DLL");
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithOriginal("TAPI32.DLL"), ui::kYesNo, MsgResult::Yes);
  // Typing C:\CD fails the Winnt32.exe check, so the box is shown again with the typed path as its
  // default.
  m.dialogs.expectInput("Verify the path to your Windows installation files.", "C:\\CD");
  m.dialogs.expectMessage("C:\\CD\\Winnt32.exe was not found. Please check the path.", ui::kOkOnly,
                          MsgResult::Ok);
  m.dialogs.expectInput("Verify the path to your Windows installation files.", "C:\\CD\\I386");
  click(m, 1);
  EXPECT_EQ(m.read(m.system("TAPI32.DLL")), "tapi");
  // Both defaults end in a backslash, whether or not the stored or typed path had one.
  EXPECT_EQ(m.dialogs.defaults, (std::vector<std::string>{"D:\\NOWHERE\\", "C:\\CD\\"}));
  // The typed path serves this restore, yet the stored path stays as it was, unlike
  // RestoreDeletedFile, which saves the corrected path.
  EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), "D:\\NOWHERE");
}

TEST(RestoreFromWindowsFiles, MissingFilesAndToolsAreReportedAndNothingIsReplaced) {
  const std::string notFound =
      "GONE.DLL was not found in your Windows installation files. Try extracting it from the Last Save "
      "Files.";
  // GONE.DL_ is not written in either case, so with expandMissing both Expand.exe and the source
  // are absent and the Expand.exe message is shown: the tool is checked before the source file is
  // looked for.
  for (const bool expandMissing : {false, true}) {
    SCOPED_TRACE(expandMissing);
    RestoreMachine m;
    m.machine.writeFile(m.system("GONE.DLL"), "current");
    if (expandMissing) std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Expand.exe"));
    m.selectRow("GONE.DLL");
    m.dialogs.expectMessage(replaceWithOriginal("GONE.DLL"), ui::kYesNo, MsgResult::Yes);
    m.dialogs.expectMessage(
        expandMissing ? std::string(kApp) + "\\Expand.exe if missing. Cannot continue." : notFound,
        ui::kOkOnly, MsgResult::Ok);
    click(m, 1);
    // Either failure leaves the system file as it was and makes no backup.
    EXPECT_EQ(m.read(m.system("GONE.DLL")), "current");
    EXPECT_FALSE(m.exists(std::string(kBckupdll) + "\\GONE.DLL"));
  }
}

TEST(RestoreFromWindowsFiles, WithLogActionsClearedNoLineIsWritten) {
  RestoreMachine m;
  m.writeCompressed("A.DL_", "a", 'L');
  // With Log actions cleared, Action.log is not even created.
  m.form.Check1[app::Check1Index::kLogActions].Value = 0;
  m.selectRow("A.DLL");
  m.dialogs.expectMessage(replaceWithOriginal("A.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 1);
  EXPECT_EQ(m.read(m.system("A.DLL")), "a");
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\Action.log"));
}

// A file left in Temp by an earlier run is never taken for Expand.exe's result: a failed run is told
// as the failure it is, titled "ERROR", and nothing is replaced or logged.
TEST(RestoreFromWindowsFiles, ALeftoverIsNeverInstalledWhenExpandFails) {
  RestoreMachine m;
  // A 200,000-byte DLL compressed and then cut to half its size makes Expand.exe fail part way
  // with exit code 1.
  std::string cutShort = cabinet::compressSzdd(testing::largeDll(200'000, 1), 'L');
  cutShort.resize(cutShort.size() / 2);
  m.writePlain("KERNEL32.DL_", cutShort);
  // The leftover in Temp has the name Expand.exe would write; the restore removes it rather than
  // installing it, as checked below.
  m.machine.writeFile(m.temp("KERNEL32.DLL"), "left by an earlier run");
  m.machine.writeFile(m.system("KERNEL32.DLL"), "current kernel32");
  m.selectRow("KERNEL32.DLL");
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithOriginal("KERNEL32.DLL"), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage(
      "Expand.exe ended with exit code 1 and did not make " + m.temp("KERNEL32.DLL") + ".", ui::kOkOnly,
      MsgResult::Ok, "ERROR");
  // The panel is built directly rather than through click so that its outcome can be read
  // afterwards.
  RestorePanel panel(m.form);
  panel.Command2_Click(app::Command2Index::kRestoreUsingWindowsFile);
  EXPECT_EQ(panel.outcome(), RestorePanel::Outcome::NothingReplaced);
  EXPECT_EQ(m.read(m.system("KERNEL32.DLL")), "current kernel32");
  EXPECT_FALSE(m.exists(m.temp("KERNEL32.DLL")));
  EXPECT_EQ(m.actionLog(), "");
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
}

// An Expand.exe that cannot be started is not a file missing from the installation files: the box
// titled "ERROR" gives the system's description of the start error.
TEST(RestoreFromWindowsFiles, AnExpandThatCannotStartIsToldWithTheSystemsDescription) {
  RestoreMachine m;
  m.writeCompressed("KERNEL32.DL_", "original kernel32", 'L');
  m.machine.writeFile(m.system("KERNEL32.DLL"), "current kernel32");
  // Expand.exe is replaced by bytes that are not a program, so starting it fails with the
  // bad-format error.
  std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Expand.exe"));
  m.machine.writeFile(std::string(kApp) + "\\Expand.exe", "not a program");
  m.selectRow("KERNEL32.DLL");
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithOriginal("KERNEL32.DLL"), ui::kYesNo, MsgResult::Yes);
  std::string shown;
  // onMessage keeps the shown text, so the test pins the system description's wording as well as
  // its match with winErrorMessage.
  m.dialogs.onMessage = [&](std::string_view prompt) { shown = prompt; };
  m.dialogs.expectMessage(platform::winErrorMessage(platform::kErrorBadFormat), ui::kOkOnly, MsgResult::Ok,
                          "ERROR");
  click(m, 1);
  EXPECT_EQ(shown, "An attempt was made to load a program with an incorrect format.");
  EXPECT_EQ(m.read(m.system("KERNEL32.DLL")), "current kernel32");
  EXPECT_EQ(m.actionLog(), "");
}

// A read-only system file is replaced as the user asked and stays read-only; its backup is not
// read-only, so the next restore can back it up again.
TEST(RestoreFromWindowsFiles, AReadOnlySystemFileIsReplacedAndKeepsItsAttribute) {
  RestoreMachine m;
  m.writeCompressed("KERNEL32.DL_", "original kernel32", 'L');
  m.machine.writeFile(m.system("KERNEL32.DLL"), "current kernel32");
  m.setReadOnly(m.system("KERNEL32.DLL"));
  m.selectRow("KERNEL32.DLL");
  // Round 1 backs up the file round 0 installed, writing over the first backup, so the backup ends
  // holding original kernel32 rather than current kernel32.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    m.dialogs.expectMessage(replaceWithOriginal("KERNEL32.DLL"), ui::kYesNo, MsgResult::Yes);
    RestorePanel panel(m.form);
    panel.Command2_Click(app::Command2Index::kRestoreUsingWindowsFile);
    // outcome is Replaced in both rounds, though a backup already exists in round 1.
    EXPECT_EQ(panel.outcome(), RestorePanel::Outcome::Replaced);
    EXPECT_EQ(m.read(m.system("KERNEL32.DLL")), "original kernel32");
    EXPECT_TRUE(m.readOnly(m.system("KERNEL32.DLL")));
    EXPECT_FALSE(m.readOnly(std::string(kBckupdll) + "\\KERNEL32.DLL"));
    EXPECT_EQ(m.status(), "KERNEL32.DLL was installed");
  }
  EXPECT_EQ(m.read(std::string(kBckupdll) + "\\KERNEL32.DLL"), "original kernel32");
}

// ---- From the last-save cabinet ---------------------------------------------------------------

TEST(RestoreFromLastSave, ExtractsAndAlwaysReplacesAtTheRestart) {
  RestoreMachine m;
  // B.DLL is a second entry, so the right file must be picked out of the cabinet.
  m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"COMCTL32.DLL", "saved comctl"}, {"B.DLL", "b"}});
  // Nothing holds COMCTL32.DLL in use, yet the cabinet's copy is staged as COMCTL32.DL^ instead of
  // being written over it.
  m.machine.writeFile(m.system("COMCTL32.DLL"), "current comctl");
  m.selectRow("COMCTL32.DLL  5.81  5.82");
  m.dialogs.expectMessage(replaceWithLastSaved("COMCTL32.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 2);

  // Extraction leaves the cabinet's short path in the Content Cabinet setting and Content Ran
  // empty; the current file is backed up before staging.
  EXPECT_EQ(m.settings.GetSetting("Content", "Cabinet"),
            m.sys.ShortPathOf(std::string(kApp) + "\\Lodata.cab"));
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
  EXPECT_EQ(m.read(std::string(kBckupdll) + "\\COMCTL32.DLL"), "current comctl");
  EXPECT_EQ(m.read(m.system("COMCTL32.DL^")), "saved comctl");
  EXPECT_FALSE(m.exists(m.temp("COMCTL32.DLL")));
  EXPECT_TRUE(m.form.RebootPending);
  EXPECT_EQ(m.status(), "Reboot to finish updating COMCTL32.DLL");
  EXPECT_EQ(m.actionLog(), m.replacedLine("COMCTL32.DLL", ReplacedFrom::LastSavedFiles));
  m.restart();
  EXPECT_EQ(m.read(m.system("COMCTL32.DLL")), "saved comctl");
}

TEST(RestoreFromLastSave, AFileNotInTheCabinetIsReported) {
  RestoreMachine m;
  m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"B.DLL", "b"}});
  m.selectRow("A.DLL");
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithLastSaved("A.DLL"), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage("A.DLL was not found in the Last Save Files cabinet. Try the Windows Files.",
                          ui::kOkOnly, MsgResult::Ok);
  click(m, 2);
  // A file missing from the cabinet stages nothing and leaves no reboot pending.
  EXPECT_FALSE(m.form.RebootPending);
  EXPECT_FALSE(m.exists(m.system("A.DL^")));
}

TEST(RestoreFromLastSave, TheCabinetAndExtractExeMustBeThere) {
  struct Case {
    const char* what;
    bool extract;
    bool cabinet;
    const char* readmeKey;
    std::string message;
  };
  const std::string app = kApp;
  // The first case keeps the cabinet so only Extract.exe is missing; the two others keep
  // Extract.exe, lack the cabinet, and differ in whether Readme.txt has a SavedFiles key, which
  // adds the request to edit Readme.txt.
  for (const Case& c : {Case{"no Extract.exe", false, true, "",
                             "The file " + app + "\\Extract.exe is missing. Unable to continue."},
                        Case{"no cabinet", true, false, "", "Unable to locate " + app + "\\Lodata.cab"},
                        Case{"no cabinet where Readme.txt says", true, false, "D:\\Saves",
                             "Unable to locate " + app + "\\Lodata.cab. Please edit the Readme.txt file."}}) {
    SCOPED_TRACE(c.what);
    RestoreMachine m;
    if (!c.extract) std::filesystem::remove(m.machine.host(app + "\\Extract.exe"));
    if (c.cabinet) m.writeCabinet(app + "\\Lodata.cab", {{"A.DLL", "a"}});
    // Readme.txt is written only when readmeKey is not empty, as a Bypass section holding the
    // SavedFiles key.
    if (*c.readmeKey)
      m.machine.writeFile(app + "\\Readme.txt",
                          std::string("[Bypass]\r\nSavedFiles=") + c.readmeKey + "\r\n");
    m.selectRow("A.DLL");
    // Each failure is the one message shown, with no replace question before it.
    m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    click(m, 2);
    EXPECT_FALSE(m.exists(m.system("A.DL^")));
  }
}

TEST(RestoreFromLastSave, ReadmeKeyIsPointedAtTheCabinetsFolder) {
  RestoreMachine m;
  const std::string app = kApp;
  m.writeCabinet(app + "\\Lodata.cab", {{"A.DLL", "a"}});
  m.machine.writeFile(app + "\\Readme.txt", "[Bypass]\r\nSavedFiles=D:\\Elsewhere\r\n");
  m.selectRow("A.DLL");
  // The answer is No, yet SavedFiles is rewritten to the cabinet's folder, so the rewrite does not
  // wait on a restore.
  m.dialogs.expectMessage(replaceWithLastSaved("A.DLL"), ui::kYesNo, MsgResult::No);
  click(m, 2);
  EXPECT_EQ(m.sys.ReadIniString(app + "\\Readme.txt", "Bypass", "SavedFiles"), app);
}

// A read-only file restored from the last save is replaced by the restart, not only announced: the
// staged copy and the file lose the read-only attribute that would make the restart fail. A read-only
// staged copy left by an earlier run does not stop the restore, nor does the backup of a read-only
// file stop the next restore.
TEST(RestoreFromLastSave, AReadOnlySystemFileIsReplacedAtTheRestart) {
  RestoreMachine m;
  m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"COMCTL32.DLL", "saved comctl"}});
  m.machine.writeFile(m.system("COMCTL32.DLL"), "current comctl");
  // A read-only staged copy from an earlier run is in the way in round 0 only; the restart removes
  // it.
  m.machine.writeFile(m.system("COMCTL32.DL^"), "an older staged copy");
  m.setReadOnly(m.system("COMCTL32.DL^"));
  m.selectRow("COMCTL32.DLL");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The restart puts a new file in place, so the read-only attribute is set again to repeat the
    // case in round 1.
    m.setReadOnly(m.system("COMCTL32.DLL"));
    m.dialogs.expectMessage(replaceWithLastSaved("COMCTL32.DLL"), ui::kYesNo, MsgResult::Yes);
    click(m, 2);
    EXPECT_EQ(m.status(), "Reboot to finish updating COMCTL32.DLL");
    EXPECT_EQ(m.read(m.system("COMCTL32.DL^")), "saved comctl");
    // The backup of the read-only file is not read-only, so round 1 can write over it.
    EXPECT_FALSE(m.readOnly(std::string(kBckupdll) + "\\COMCTL32.DLL"));
    m.restart();
    EXPECT_EQ(m.read(m.system("COMCTL32.DLL")), "saved comctl");
    EXPECT_FALSE(m.exists(m.system("COMCTL32.DL^")));
  }
}

// A read-only file in use is staged; it loses the read-only attribute now, so that the restart, which
// could not move the staged copy onto a read-only file, replaces it as announced.
TEST(RestoreFromWindowsFiles, AReadOnlyFileInUseIsReplacedByTheRestartAsAnnounced) {
  RestoreMachine m;
  m.writeCompressed("USER32.DL_", "new user32", 'L');
  m.machine.writeFile(m.system("USER32.DLL"), "old user32");
  // USER32.DLL is both read-only and in use, so it is staged rather than overwritten.
  m.setReadOnly(m.system("USER32.DLL"));
  m.machine.addProcess("C:\\WINNT\\explorer.exe", {m.system("USER32.DLL")});
  m.selectRow("USER32.DLL");
  m.form.Check4.Value = 0;
  m.dialogs.expectMessage(replaceWithOriginal("USER32.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 1);
  EXPECT_EQ(m.status(), "Reboot to finish updating USER32.DLL");
  EXPECT_EQ(m.actionLog(), m.replacedLine("USER32.DLL", ReplacedFrom::WindowsInstallationFiles));
  EXPECT_FALSE(m.readOnly(m.system("USER32.DLL")));
  m.restart();
  EXPECT_EQ(m.read(m.system("USER32.DLL")), "new user32");
  EXPECT_FALSE(m.exists(m.system("USER32.DL^")));
}

// A leftover in Temp is never staged when the cabinet lacks the file, and a name with a blank reaches
// Extract.exe as one argument.
TEST(RestoreFromLastSave, LeftoversAreNotTakenForTheFileAndNamesWithABlankAreExtracted) {
  RestoreMachine m;
  m.writeCabinet(std::string(kApp) + "\\Lodata.cab", {{"MY FILE.DLL", "saved my file"}, {"B.DLL", "b"}});
  m.machine.writeFile(m.system("MY FILE.DLL"), "current my file");
  // The leftover has the name of a file the cabinet lacks; it must be neither staged nor left in
  // Temp.
  m.machine.writeFile(m.temp("A.DLL"), "left by an earlier run");
  m.form.Check4.Value = 0;
  m.selectRow("A.DLL");
  m.dialogs.expectMessage(replaceWithLastSaved("A.DLL"), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage("A.DLL was not found in the Last Save Files cabinet. Try the Windows Files.",
                          ui::kOkOnly, MsgResult::Ok);
  click(m, 2);
  EXPECT_FALSE(m.exists(m.system("A.DL^")));
  EXPECT_FALSE(m.exists(m.temp("A.DLL")));
  EXPECT_EQ(m.actionLog(), "");

  // Clearing the list leaves MY FILE.DLL as its only row.
  m.form.List5[app::List5Index::kChangedFiles].Clear();
  m.selectRow("MY FILE.DLL");
  m.dialogs.expectMessage(replaceWithLastSaved("MY FILE.DLL"), ui::kYesNo, MsgResult::Yes);
  click(m, 2);
  EXPECT_EQ(m.status(), "Reboot to finish updating MY FILE.DLL");
  m.restart();
  // The restart puts the cabinet's copy under the name with the blank.
  EXPECT_EQ(m.read(m.system("MY FILE.DLL")), "saved my file");
}

// A cabinet that lists the file but cannot give it back is a failure, not a missing file.
TEST(RestoreFromLastSave, ACabinetThatCannotBeReadIsAnErrorNotAMissingFile) {
  RestoreMachine m;
  const std::string cabinet = std::string(kApp) + "\\Lodata.cab";
  m.writeCabinet(cabinet, {{"A.DLL", testing::largeDll(100'000, 2)}});
  std::string bytes = m.read(cabinet);
  // Flipping a byte 100 from the end spoils the stored data while the cabinet still names A.DLL,
  // so Extract.exe fails with exit code 1 and no copy appears in Temp.
  bytes[bytes.size() - 100] ^= 0x55;
  m.machine.writeFile(cabinet, bytes);
  m.form.Check4.Value = 0;
  m.selectRow("A.DLL");
  m.dialogs.expectMessage(replaceWithLastSaved("A.DLL"), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage("Extract.exe ended with exit code 1 and did not make " + m.temp("A.DLL") + ".",
                          ui::kOkOnly, MsgResult::Ok, "ERROR");
  click(m, 2);
  EXPECT_FALSE(m.exists(m.system("A.DL^")));
  EXPECT_FALSE(m.form.RebootPending);
}

}  // namespace
}  // namespace corvalis::database
