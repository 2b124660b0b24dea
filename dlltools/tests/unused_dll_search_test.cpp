// Find Unused DLLs on a test machine with the real pewalk.exe: every claim that takes a DLL off the
// candidates, the 16-bit list, the drive walk's skips, Cancel Search and the questions and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dlltools/tests/clean_machine.h"
#include "testkit/window_machine.h"

namespace corvalis::dlltools {
namespace {

using namespace testing;  // clean_machine.h

constexpr const char* kCompleted =
    "Search is completed. Review the lists, you may double click on any DLL file you do not wish to archive. "
    "Right click for properties.\r\rREAD the help file before achiving any files.";

// Events that run a test's step at the n-th time they are let run.
struct HookedEvents : ui::Events {
  // Calls of processEvents so far, counted from 1.
  int count = 0;
  // The call at which step runs; the default -1 is never reached, so by default the events do
  // nothing.
  int at = -1;
  std::function<void()> step;
  void processEvents() override {
    // Runs step once, on the at-th call only; a test uses this to click a button in the middle of
    // a search.
    if (++count == at && step) step();
  }
};

// A system folder with one DLL for each claim, and binaries elsewhere on the drive.
template <class M>
void writeClaimsMachine(M& m) {
  // Each DLL here meets one claim or escapes one: user32 is loaded by a running program, bar and
  // walked are imported by programs on the drive, baz by tool.exe and saver by saver.scr in the
  // system folder, alpha by msx, stamp shares Kernel32's time and known is in Ofdata.sfc; foo,
  // root, hidden, skipme and never are left over.
  m.writeKernel();
  m.writeSystem("user32.dll", imageImporting({}));
  m.writeSystem("foo.dll", imageImporting({"kernel32.dll"}));
  m.writeSystem("bar.dll", imageImporting({}));
  m.writeSystem("baz.dll", imageImporting({}));
  m.writeSystem("alpha.dll", imageImporting({}));
  m.writeSystem("msx.dll", imageImporting({"ALPHA.dll"}));  // always used; imports a DLL before it
  m.writeSystem("stamp.dll", imageImporting({}));
  m.writeSystem("saver.dll", imageImporting({}));
  m.writeSystem("saver.scr", imageImporting({}, false));
  m.writeSystem("known.dll", imageImporting({}));
  m.writeSystem("old16.dll", testing::sixteenBitDll());
  m.writeSystem("root.dll", imageImporting({}));
  // keep.dll is in Noload, so its own imports are never asked for and hidden.dll stays a
  // candidate.
  m.writeSystem("keep.dll", imageImporting({"hidden.dll"}));
  m.writeSystem("hidden.dll", imageImporting({}));
  m.writeSystem("skipme.dll", imageImporting({}));
  m.writeSystem("never.dll", imageImporting({}));
  m.writeSystem("walked.dll", imageImporting({}));
  m.writeSystem("tool.exe", imageImporting({"baz.dll"}, false));
  m.machine.writeFile("C:\\Program Files\\X App\\app.exe", imageImporting({"BAR.DLL"}, false));
  // rootapp.exe sits in the drive's root, whose own files the walk never examines, so root.dll
  // stays listed.
  m.machine.writeFile("C:\\rootapp.exe", imageImporting({"root.dll"}, false));
  m.machine.writeFile("C:\\Skip\\skip.exe", imageImporting({"skipme.dll"}, false));
  // profile.dll counts as never loaded, so its import of never.dll does not claim it.
  m.machine.writeFile("C:\\Apps\\profile.dll", imageImporting({"never.dll"}));
  m.machine.writeFile("C:\\Deep\\A\\B\\deep.exe", imageImporting({"walked.dll"}, false));
  // Ofdata.sfc lists kernel32.dll and KNOWN.DLL; the search lower-cases each name, so known.dll
  // comes off.
  m.machine.writeFile(std::string(kApp) + "\\Ofdata.sfc",
                      "kernel32.dll,5.0.2195.1,12/7/1999\r\nKNOWN.DLL,5.0.2195.1,12/7/1999\r\n");
  const auto kernel = m.machine.platform().files().stat(m.system("kernel32.dll"));
  ASSERT_TRUE(kernel);
  // stamp.dll gets Kernel32's last-write time, which makes it count as part of Windows.
  ASSERT_EQ(m.machine.platform().files().setTimes(m.system("stamp.dll"), std::nullopt, std::nullopt,
                                                  kernel->lastWriteTime),
            platform::kErrorSuccess);
  m.setIni(app::kNoloadSection, "keep.dll", "1");
  m.setIni(app::kBypassSection, "C:\\Skip\\", "1");
  // A running program has user32.dll loaded from elsewhere.
  m.machine.addProcess("C:\\WINNT\\explorer.exe", {"C:\\Other\\USER32.DLL"});
  // A host link from a folder back to its parent: walked once.
  m.machine.writeFile("C:\\Loop\\inner\\x.txt", "x");
  // Without the walk's check of folders already visited, C:\Loop\inner\back would lead into
  // C:\Loop again and again.
  std::filesystem::create_directory_symlink("..", m.machine.host("C:\\Loop\\inner") / "back");
}

TEST(UnusedDllSearch, EveryClaimTakesItsDllOffAndWhatIsLeftIsListed) {
  CleanMachine<> m;
  writeClaimsMachine(m);
  m.enterTab();
  m.searchToTheEnd();
  // Of the 17 system DLLs only the five whose claims fail above are left; old16.dll goes to its
  // own list.
  EXPECT_EQ(m.dlls32(),
            (std::vector<std::string>{"foo.dll", "hidden.dll", "never.dll", "root.dll", "skipme.dll"}));
  EXPECT_EQ(m.dlls16(), std::vector<std::string>{"old16.dll"});
  EXPECT_EQ(m.form.Label28[Label28Index::kSystemDllCount].Caption.get(), " There are 17 System dlls");
  EXPECT_EQ(m.form.Label27.Caption.get(), "5 32 bit Dlls with no dependencies found");
  EXPECT_EQ(m.form.Label28[Label28Index::k16BitCount].Caption.get(), "1 16 bit Dlls not verified");
  // Six, not five: this count is last shown before old16.dll is taken off the 32-bit list.
  EXPECT_EQ(m.form.Label25.Caption.get(), "Dependent not found for 6 dlls");
  EXPECT_EQ(m.form.Label26.Caption.get(),
            std::to_string(m.form.BinaryFilesProcessed) + " binary files processed");
  // msx.dll of the always-used pass, the 13 candidates left after it, tool.exe and saver.scr, then
  // app.exe and deep.exe of the walk; never keep.dll ("Noload"), profile.dll (never loaded), skip.exe
  // (bypassed) or rootapp.exe (in the root).
  EXPECT_EQ(m.tab.search().PewalkRuns(), 1 + 13 + 2 + 2);
  // The search itself writes odbccu32.dll into Noload each time it runs.
  EXPECT_EQ(m.ini(app::kNoloadSection, "odbccu32.dll"), "1");
  // The completed state.
  EXPECT_TRUE(m.form.List4[List4Index::kDlls32].Visible);
  EXPECT_TRUE(m.form.List7[List7Index::kDlls16].Visible);
  EXPECT_TRUE(m.form.Label28[Label28Index::k32BitHeading].Visible);
  EXPECT_FALSE(m.form.Frame3.Visible);
  EXPECT_TRUE(m.form.Command7.Enabled);
  EXPECT_TRUE(m.form.Command5[Command5Index::kRestoreAFile].Enabled);
  EXPECT_FALSE(m.form.Command5[Command5Index::kCancelSearch].Enabled);
  EXPECT_TRUE(m.form.Command4.Enabled);
  EXPECT_FALSE(m.form.UnusedSearchRunning);
  for (int tab = 0; tab < m.form.SSTab1.Tabs(); ++tab) EXPECT_TRUE(m.form.SSTab1.TabEnabled(tab));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~eds.tmp"));
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(UnusedDllSearch, OnlyLocalDrivesNotMarkedNotToBeReadAreWalked) {
  platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription();
  // D: is a local fixed drive and E: a CD-ROM; the walk only goes through local drives, so e.exe
  // never claims cdonly.dll.
  description.drives['D'] =
      platform::Drive{'D', platform::DriveKind::Fixed, "NTFS", "drives/D", std::nullopt, "", 0};
  description.drives['E'] =
      platform::Drive{'E', platform::DriveKind::CdRom, "CDFS", "drives/E", std::nullopt, "", 0};
  CleanMachine<> m(false, description);
  m.writeKernel();
  m.writeSystem("dme.dll", imageImporting({}));
  m.writeSystem("cdonly.dll", imageImporting({}));
  m.machine.writeFile("D:\\Apps\\d.exe", imageImporting({"dme.dll"}, false));
  m.machine.writeFile("E:\\Setup\\e.exe", imageImporting({"cdonly.dll"}, false));
  // Marking D: as not to be read keeps d.exe out of the walk, so dme.dll stays listed.
  m.setIni(app::kNoReadDriveSection, "D:", "1");
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), (std::vector<std::string>{"cdonly.dll", "dme.dll"}));
  // Only the value "1" is the mark, so an empty value lets the second search walk D:.
  m.setIni(app::kNoReadDriveSection, "D:", "");
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{"cdonly.dll"});
}

TEST(UnusedDllSearch, WithoutOfdataNothingStarts) {
  CleanMachine<> m;
  m.writeSystem("foo.dll", imageImporting({}));
  std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Ofdata.sfc"));
  m.dialogs.expectMessage("You must use the System Version Checker and Check System Files first.",
                          ui::kOkOnly | ui::kExclamation, ui::MsgResult::Ok);
  // The click stops at the missing file: nothing is listed, the Find button stays enabled and
  // pewalk.exe is never run.
  m.form.Command4_Click();
  EXPECT_EQ(m.form.List4[List4Index::kDlls32].ListCount(), 0);
  EXPECT_TRUE(m.form.Command4.Enabled);
  EXPECT_EQ(m.tab.search().PewalkRuns(), 0);
}

TEST(UnusedDllSearch, WithoutPewalkNothingStartsEither) {
  CleanMachine<> m;
  m.writeSystem("foo.dll", imageImporting({}));
  std::filesystem::remove(m.machine.host(std::string(kApp) + "\\pewalk.exe"));
  // The message names the app folder that pewalk.exe is missing from.
  m.dialogs.expectMessage("Unable to load pewalk.exe. Missing from C:\\Program Files\\Corvalis",
                          ui::kOkOnly | ui::kExclamation, ui::MsgResult::Ok);
  m.form.Command4_Click();
  EXPECT_EQ(m.form.List4[List4Index::kDlls32].ListCount(), 0);
}

TEST(UnusedDllSearch, CancelLeavesTheListsHidden) {
  CleanMachine<HookedEvents> m;
  writeClaimsMachine(m);
  // The Cancel Search click comes on the 40th processEvents call, in the middle of the search.
  m.events.at = 40;
  m.events.step = [&m] { m.form.Command5_Click(Command5Index::kCancelSearch); };
  m.dialogs.expectMessage("Search Canceled", ui::kOkOnly, ui::MsgResult::Ok, "");
  m.form.Command4_Click();
  EXPECT_FALSE(m.form.List4[List4Index::kDlls32].Visible);
  EXPECT_FALSE(m.form.List7[List7Index::kDlls16].Visible);
  EXPECT_FALSE(m.form.Command7.Enabled);
  EXPECT_FALSE(m.form.Command5[Command5Index::kCancelSearch].Enabled);
  EXPECT_TRUE(m.form.Command4.Enabled);
  // Restore a File stays on: the lists have entries.
  EXPECT_TRUE(m.form.Command5[Command5Index::kRestoreAFile].Enabled);
  for (int tab = 0; tab < m.form.SSTab1.Tabs(); ++tab) EXPECT_TRUE(m.form.SSTab1.TabEnabled(tab));
}

TEST(UnusedDllSearch, AFolderThatCannotBeListedIsAskedAbout) {
  CleanMachine<> m;
  m.writeKernel();
  m.writeSystem("first.dll", imageImporting({}));
  m.writeSystem("second.dll", imageImporting({}));
  // A host folder whose name the code page cannot spell shows as "Snow?Folder", a name no listing
  // takes.
  std::filesystem::create_directories(m.machine.host("C:\\") / "Snow\u2603Folder");
  m.machine.writeFile("C:\\Zed\\later.exe", imageImporting({"second.dll"}, false));
  m.machine.writeFile("C:\\Aaa\\a.exe", imageImporting({"first.dll"}, false));
  // The folder is asked about once; answering Ok lets the walk go on, so a.exe and later.exe both
  // claim their DLLs.
  m.dialogs.expectMessage(
      "The following folder could not be search, the folder name maybe invalid. C:\\Snow?Folder",
      ui::kOkCancel, ui::MsgResult::Ok, "");
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{});

  // Cancel abandons the rest of the root's level: the folders after it are not examined, those
  // walked before are.
  m.dialogs.expectMessage(
      "The following folder could not be search, the folder name maybe invalid. C:\\Snow?Folder",
      ui::kOkCancel, ui::MsgResult::Cancel, "");
  // The question comes again, as each search forgets the folders it reported before; this time
  // Cancel is the answer.
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{"second.dll"});
}

TEST(UnusedDllSearch, TheImportListingOfAPathWithBlanks) {
  CleanMachine<> m;
  m.writeSystem("blank.dll", imageImporting({}));
  m.machine.writeFile("C:\\Program Files\\Some Vendor\\Sub Dir\\tool one.exe",
                      imageImporting({"blank.dll"}, false));
  // The path holds blanks and goes to pewalk.exe unquoted, yet blank.dll is claimed.
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{});
  // Asked again, the listing still names blank.dll, but it is no candidate any more, so nothing is
  // removed and the count is 0.
  EXPECT_EQ(m.tab.search().RemoveImportsOf("C:\\Program Files\\Some Vendor\\Sub Dir\\tool one.exe"), 0);
}

TEST(UnusedDllSearch, ALargeBinaryIsReadWhole) {
  CleanMachine<> m;
  m.writeSystem("far.dll", imageImporting({}));
  pe::ImageSpec spec;
  // Even with 5 MiB of filler in the image, big.exe's import must still claim far.dll.
  spec.fillerSize = 5 * 1024 * 1024;
  std::filesystem::create_directories(m.machine.host("C:\\Big"));
  spec.imports.push_back({"far.dll", {{"Anything", 0, std::nullopt}}});
  ASSERT_TRUE(pe::writeImage(spec, m.machine.host("C:\\Big\\big.exe")));
  m.searchToTheEnd();
  EXPECT_EQ(m.dlls32(), std::vector<std::string>{});
}

}  // namespace
}  // namespace corvalis::dlltools
