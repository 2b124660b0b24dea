// The duplicate and newer-version searches on temporary machines with real PE files: which drives and
// folders are walked, which copies are listed in which mode, the newer-version test on version
// resources, Cancel Search and the blocked second search, and the comparison shown for an entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/skip_lists.h"
#include "dups/tests/dups_machine.h"
#include "dups/version_compare.h"
#include "testkit/unreadable_file.h"

namespace corvalis::dups {
namespace {

using namespace testing;  // dups_machine.h

platform::MachineDescription manyDrives() {
  using platform::Drive;
  using platform::DriveKind;
  auto d = testkit::TempMachineOptions::defaultDescription();
  d.drives['A'] = Drive{'A', DriveKind::Removable, "FAT", "drives/A", std::nullopt, "", 0};
  d.drives['E'] = Drive{'E', DriveKind::Fixed, "NTFS", "drives/E", std::nullopt, "", 0};
  d.drives['F'] = Drive{'F', DriveKind::Remote, "NTFS", "drives/F", std::nullopt, "", 0};
  d.drives['G'] = Drive{'G', DriveKind::CdRom, "CDFS", "drives/G", std::nullopt, "", 0};
  d.drives['H'] = Drive{'H', DriveKind::Fixed, "-", "drives/H", std::nullopt, "", 0};
  d.drives['I'] = Drive{'I', DriveKind::Fixed, "FAT32", "drives/I", std::nullopt, "", 0};
  return d;
}

// A.DLL and B.OCX in the system folder and copies of them in every place the walk treats apart.
struct SearchMachine : DupsMachine {
  // The constructor's writes and the registry value are the fixture that every search test here
  // starts from.
  explicit SearchMachine(platform::MachineDescription d = testkit::TempMachineOptions::defaultDescription())
      : DupsMachine(std::move(d)) {
    writeDll(system("A.DLL"), kSystemVersion);
    writeDll(system("B.OCX"), kSystemVersion);
    // Registers C:\Source as the setup source. The search then holds it as InstallPath, with a
    // trailing backslash added.
    EXPECT_EQ(sys.WriteRegValue("software\\microsoft\\windows\\currentversion\\setup", "sourcepath",
                                "C:\\Source", support::kRootLocalMachine, support::kTypeString),
              platform::kErrorSuccess);
    writeDll("C:\\Apps\\a.dll", kSystemVersion);
    writeDll("C:\\Apps\\B.OCX", kNewerVersion);
    writeDll("C:\\Apps\\other.dll", kNewerVersion);  // no copy in the system folder
    machine.writeFile("C:\\Apps\\A.TXT", "not a library");
    writeDll("C:\\Source\\A.DLL", kNewerVersion);  // the installation source
    writeDll("C:\\Source\\Sub\\A.DLL", kNewerVersion);
    writeDll("C:\\Cd\\i386\\A.DLL", kNewerVersion);
    writeDll("C:\\Cd\\i386\\lang\\A.DLL", kNewerVersion);
    writeDll("C:\\WINNT\\sysbckup\\A.DLL", kNewerVersion);
    writeDll("C:\\WINNT\\system32\\dllcache\\A.DLL", kNewerVersion);
    writeDll("C:\\WINNT\\system32x\\A.DLL", kNewerVersion);  // begins with the system folder's text
    writeDll("C:\\WINNT\\system\\A.DLL", kNewerVersion);     // the other system folder
    writeDll("C:\\WINNT\\system\\sub\\A.DLL", kOlderVersion);
    writeDll("C:\\Zoo\\A.DLL", kOlderVersion);
  }
};

TEST(DuplicateSearch, ListsCopiesOutsideTheSystemTreeInWalkOrder) {
  SearchMachine m;
  m.duplicates();
  // Listed: copies of a system file outside the system tree, matched without regard to case
  // (a.dll). Left out: other.dll and A.TXT; the copies in C:\Source and C:\Cd\i386 themselves,
  // though their subfolders are walked; and the sysbckup, dllcache, system32x and WINNT\system
  // copies, though WINNT\system\sub is listed.
  EXPECT_EQ(m.found(),
            (Strings{"C:\\Apps\\a.dll", "C:\\Apps\\B.OCX", "C:\\Cd\\i386\\lang\\A.DLL",
                     "C:\\Source\\Sub\\A.DLL", "C:\\WINNT\\system\\sub\\A.DLL", "C:\\Zoo\\A.DLL"}));
  // The folder column ends in a backslash; the name column holds the file name alone.
  EXPECT_EQ(m.form.List3[List3Index::kFolders].List(0), "C:\\Apps\\");
  EXPECT_EQ(m.line(Label13Index::kSummary), "6 file(s) were found that are duplicates.");
  EXPECT_EQ(m.colour(Label13Index::kSummary), ui::kBlack);
  EXPECT_EQ(m.line(Label13Index::kCompared), "");
  EXPECT_FALSE(m.form.StartSearch);
  EXPECT_FALSE(m.form.NewerVersion);
  EXPECT_FALSE(m.form.Label16.Visible);
  EXPECT_EQ(m.form.InstallPath, "C:\\Source\\");
  EXPECT_EQ(m.form.NortonFolder, "C:\\Program Files\\Symantec\\");
  EXPECT_EQ(m.form.Label12[Label12Index::kAllFiles].Caption.get(), "Delete all Files");
  for (int label : {Label12Index::kCopyToSystem, Label12Index::kDeleteFile, Label12Index::kAllFiles})
    EXPECT_TRUE(m.form.Label12[label].Enabled) << label;
  // After a duplicate search Cancel Search is off again, while the three actions are on.
  EXPECT_FALSE(m.form.Label12[Label12Index::kCancelSearch].Enabled);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(NewerSearch, ListsOnlyHigherVersionsAndLooksBelowTheSystemFolder) {
  SearchMachine m;
  // A copy of several megabytes whose version resource lies past its filler.
  m.writeLargeDll("C:\\Big\\A.DLL", {6, 0, 2600, 1});
  m.newer();
  // Only higher versions: a.dll (equal), other.dll (no system copy), the older Zoo and system\sub
  // copies, the install source and i386 folders, and sysbckup are left out. The dllcache,
  // system32x and WINNT\system copies are now listed.
  EXPECT_EQ(m.found(), (Strings{"C:\\Apps\\B.OCX", "C:\\Big\\A.DLL", "C:\\Cd\\i386\\lang\\A.DLL",
                                "C:\\Source\\Sub\\A.DLL", "C:\\WINNT\\system\\A.DLL",
                                "C:\\WINNT\\system32\\dllcache\\A.DLL", "C:\\WINNT\\system32x\\A.DLL"}));
  EXPECT_EQ(m.line(Label13Index::kSummary), "7 file(s) were found that need updating.");
  EXPECT_TRUE(m.form.NewerVersion);
  EXPECT_EQ(m.form.Label12[Label12Index::kAllFiles].Caption.get(), "Copy all Files");
  EXPECT_TRUE(m.form.Label12[Label12Index::kCopyToSystem].Enabled);
  EXPECT_TRUE(m.form.Label12[Label12Index::kAllFiles].Enabled);
  // After a newer search, Cancel Search stays on and Delete File is off, the reverse of the
  // duplicate case.
  EXPECT_TRUE(m.form.Label12[Label12Index::kCancelSearch].Enabled);
  EXPECT_FALSE(m.form.Label12[Label12Index::kDeleteFile].Enabled);

  // A new search replaces the results.
  m.duplicates();
  // The six duplicates of the fixture plus the large copy, which is a duplicate too.
  EXPECT_EQ(m.found().size(), 7u);  // the six duplicates and the large copy
  EXPECT_EQ(m.form.Label12[Label12Index::kAllFiles].Caption.get(), "Delete all Files");
}

// A found copy with a version beside an unversioned system copy is listed. A found copy without a
// version beside a versioned one is not.
TEST(NewerSearch, ACopyWithoutVersionIsNeverNewerAndOneBesideAnUnversionedSystemCopyIs) {
  DupsMachine m;
  m.machine.writeFile(m.system("PLAIN.DLL"), "no version resource");
  m.writeDll("C:\\Apps\\PLAIN.DLL", {1, 0, 0, 1});
  m.writeDll(m.system("V.DLL"), kSystemVersion);
  m.machine.writeFile("C:\\Apps\\V.DLL", "no version resource");
  m.newer();
  EXPECT_EQ(m.found(), Strings{"C:\\Apps\\PLAIN.DLL"});
}

TEST(DriveChoice, OnlyLocalHardDrivesWithAVolumeAndNotExcludedAreWalked) {
  SearchMachine m(manyDrives());
  for (const char* root : {"A:\\", "E:\\", "F:\\", "G:\\", "H:\\", "I:\\"})
    m.writeDll(std::string(root) + "A.DLL", kSystemVersion);
  // Excludes drive E through the no-load ini section, keyed with the colon and no backslash.
  m.sys.WriteIniString(app::NoloadIniPath(m.sys), app::kNoReadDriveSection, "E:", "1");
  // The key a migrated "DonotreadDrive" leaves has a backslash and excludes nothing.
  m.sys.WriteIniString(app::NoloadIniPath(m.sys), app::kNoReadDriveSection, "I:\\", "1");
  m.duplicates();
  const Strings found = m.found();
  // The six fixture copies plus I:\A.DLL. A, F and G are not local hard drives, E is excluded, and
  // H, with "-" as its file system, is not walked.
  ASSERT_EQ(found.size(), 7u);
  EXPECT_EQ(found.back(), "I:\\A.DLL");
}

TEST(FolderWalk, AHostLinkBackToAnAncestorIsWalkedOnceAndUnreadableFoldersAreSkipped) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  m.writeDll("C:\\Loop\\A.DLL", kSystemVersion);
  m.writeDll("C:\\Loop\\Inner\\A.DLL", kSystemVersion);
  std::filesystem::create_directory_symlink(m.machine.host("C:\\Loop"),
                                            m.machine.host("C:\\Loop\\Inner\\Back"));
  // A link that leaves the drive is neither listed nor entered.
  const auto outside = m.machine.folder() / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "A.DLL", std::ios::binary) << testkit::versionedDll(kSystemVersion);
  std::filesystem::create_directory_symlink(outside, m.machine.host("C:\\Leaves"));
  // A folder the walk cannot read contributes nothing; the walk goes on.
  m.writeDll("C:\\Locked\\A.DLL", kSystemVersion);
  m.writeDll("C:\\Next\\A.DLL", kSystemVersion);
  std::filesystem::permissions(m.machine.host("C:\\Locked"), std::filesystem::perms::none);
  m.duplicates();
  // Restores access so the locked folder can be cleaned up with the temporary machine.
  std::filesystem::permissions(m.machine.host("C:\\Locked"), std::filesystem::perms::owner_all);
  const Strings found = m.found();
  // Nothing is reached a second time through the link.
  EXPECT_EQ(std::count_if(found.begin(), found.end(),
                          [](const std::string& path) { return path.find("\\Back\\") != std::string::npos; }),
            0)
      << ::testing::PrintToString(found);
  EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\Loop\\A.DLL"), 1);
  EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\Loop\\Inner\\A.DLL"), 1);
  EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\Next\\A.DLL"), 1);
  EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\Leaves\\A.DLL"), 0);
  // Only checked when not running as root, since root is not held back by the permission bits.
  if (::geteuid() != 0) {
    EXPECT_EQ(std::count(found.begin(), found.end(), "C:\\Locked\\A.DLL"), 0);
  }
}

TEST(FolderWalk, LegacyReadmeSkipsAFolderPrefixAndADrive) {
  SearchMachine m;
  // A [Bypass] Donotread entry in lower case skips C:\Apps. Its two entries vanish and the Cd copy
  // comes first.
  m.machine.writeFile(std::string(testing::kApp) + "\\Readme.txt", "[Bypass]\r\nDonotread=c:\\apps\r\n");
  m.duplicates();
  EXPECT_EQ(m.found().front(), "C:\\Cd\\i386\\lang\\A.DLL");
  m.machine.writeFile(std::string(testing::kApp) + "\\Readme.txt", "[Bypass]\r\nDonotreadDrive=C:\\\r\n");
  m.duplicates();
  EXPECT_TRUE(m.found().empty());
  EXPECT_EQ(m.line(Label13Index::kSummary), "0 file(s) were found that are duplicates.");
}

TEST(CancelSearch, YesKeepsWhatWasFoundAndNoGoesOn) {
  // Runs the same cancel once answering No and once Yes.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    SearchMachine m;
    bool asked = false;
    m.events.step = [&m, &asked] {
      // Once the first copy is listed, the user cancels; the lists are still growing.
      if (asked || m.form.List3[List3Index::kFolders].ListCount() != 1 || !m.form.StartSearch) return;
      asked = true;
      EXPECT_TRUE(m.form.Label12[Label12Index::kCancelSearch].Enabled);
      EXPECT_FALSE(m.form.Label12[Label12Index::kAllFiles].Enabled);
      EXPECT_EQ(m.line(Label13Index::kSummary), "Searching for Duplicates \rPlease wait");
      EXPECT_EQ(m.colour(Label13Index::kSummary), ui::kRed);
      EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Hourglass);
      EXPECT_EQ(m.line(Label13Index::kCompared), "C:\\Apps\\");  // the folder being searched
      // A comparison and a second search wait for this one.
      m.select(0);
      EXPECT_EQ(m.line(Label13Index::kMessage), "");
      m.duplicates();
      // N on the name list is Cancel Search. Its question, with the second button as default, is
      // the only dialog expected.
      m.form.List3_KeyDown(List3Index::kNames, 'N', 0);
    };
    m.dialogs.expectMessage("Cancel Search?", ui::kYesNo | ui::kDefaultButton2,
                            yes ? MsgResult::Yes : MsgResult::No);
    m.duplicates();
    if (yes) {
      // Yes stops the walk and keeps the single entry found so far. No lets it run to all six.
      EXPECT_EQ(m.found(), Strings{"C:\\Apps\\a.dll"});
      EXPECT_EQ(m.line(Label13Index::kMessage), "Search Canceled");
      EXPECT_EQ(m.line(Label13Index::kSummary), "1 file(s) were found that are duplicates.");
    } else {
      EXPECT_EQ(m.found().size(), 6u);
    }
    EXPECT_FALSE(m.form.Label12[Label12Index::kCancelSearch].Enabled);
  }
}

TEST(StartingASearch, GivesTheFolderListTheFocusAndShowsTheHourglassUntilTheEnd) {
  for (const bool newer : {false, true}) {
    SCOPED_TRACE(newer);
    SearchMachine m;
    // Focus starts elsewhere. At every step of either search, the folder list has the focus and
    // the hourglass shows; after the search, the focus stays and the pointer is the default.
    m.form.Check1[Check1Index::kLogActions].SetFocus();
    int steps = 0;
    m.events.step = [&m, &steps] {
      if (!m.form.StartSearch) return;
      ++steps;
      EXPECT_EQ(m.form.ActiveControl(), &m.form.List3[List3Index::kFolders]);
      EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Hourglass);
    };
    if (newer) {
      m.newer();
    } else {
      m.duplicates();
    }
    EXPECT_GT(steps, 0);
    EXPECT_EQ(m.form.ActiveControl(), &m.form.List3[List3Index::kFolders]);
    EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  }
}

TEST(NewerSearch, ACopyThatCannotBeReadIsReportedAndNotListedAndTheWalkGoesOn) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  m.machine.writeFile("C:\\Plain\\A.DLL", "a copy without version resource");
  m.writeDll("C:\\Zoo\\A.DLL", kNewerVersion);
  std::vector<std::string> messages;
  // Collects each non-empty caption the message line takes, so messages shown during the search
  // can be checked after it ends.
  m.form.Label13[Label13Index::kMessage].listen([&messages](ui::Control& line, std::string_view property) {
    const std::string caption = static_cast<ui::Label&>(line).Caption.get();
    if (property == "Caption" && !caption.empty()) messages.push_back(caption);
  });
  const testkit::UnreadableFile locked(m.machine.host("C:\\Apps\\A.DLL"));
  // Skipped where the host cannot make the file unreadable.
  if (!locked.made()) GTEST_SKIP() << "the file could not be made unreadable here";
  m.newer();
  // The unreadable Apps copy is reported by its lower-case name and not listed. The unversioned
  // Plain copy is just not newer, without a message, and the walk still reaches Zoo.
  EXPECT_EQ(m.found(), Strings{"C:\\Zoo\\A.DLL"});
  // Shown while the search goes on; the copy without version is simply not newer.
  EXPECT_EQ(messages, Strings{"Unable to get file version for a.dll"});
  EXPECT_EQ(m.line(Label13Index::kSummary), "1 file(s) were found that need updating.");
}

TEST(Comparison, ShowsTheArrowWithHourglassWhileTheCopiesAreReadAndThenTheNormalPointer) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  m.writeDll("C:\\Apps\\A.DLL", kNewerVersion);
  m.duplicates();
  ASSERT_EQ(m.found().size(), 1u);
  std::vector<ui::MousePointer> pointers;
  // Records every pointer change on the form. whileShown records the pointer at the moment the
  // comparison line is written.
  m.form.listen([&m, &pointers](ui::Control&, std::string_view property) {
    if (property == "MousePointer") pointers.push_back(m.form.MousePointerShape.get());
  });
  ui::MousePointer whileShown = ui::MousePointer::Default;
  m.form.Label13[Label13Index::kCompared].listen([&m, &whileShown](ui::Control&, std::string_view property) {
    if (property == "Caption") whileShown = m.form.MousePointerShape.get();
  });
  m.select(0);
  EXPECT_EQ(whileShown, ui::MousePointer::ArrowHourglass);
  // Exactly two changes: arrow with hourglass while the copies are read, then the default.
  EXPECT_EQ(pointers,
            (std::vector<ui::MousePointer>{ui::MousePointer::ArrowHourglass, ui::MousePointer::Default}));
}

TEST(Comparison, ShowsBothVersionsAndDatesColouredByTheVerdict) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  m.setLastWrite(m.system("A.DLL"), testkit::noonOf(2001, 5, 6));
  m.writeDll("C:\\Apps\\A.DLL", {6, 0, 2600, 1});
  m.setLastWrite("C:\\Apps\\A.DLL", testkit::noonOf(2002, 8, 29));
  m.writeDll(m.system("B.DLL"), kSystemVersion);
  m.writeDll("C:\\Apps\\B.DLL", kOlderVersion);
  m.machine.writeFile(m.system("C.DLL"), "no version");
  m.writeDll("C:\\Apps\\C.DLL", {1999, 0, 1, 0});
  m.duplicates();
  ASSERT_EQ(m.found(), (Strings{"C:\\Apps\\A.DLL", "C:\\Apps\\B.DLL", "C:\\Apps\\C.DLL"}));

  m.select(0);
  EXPECT_EQ(m.form.List3[List3Index::kFolders].ListIndex.get(), 0);
  EXPECT_EQ(m.line(Label13Index::kSummary), "");
  // Label, three spaces, the version with its second part padded to two digits, three spaces, then
  // the date as m/d/yyyy without leading zeros.
  EXPECT_EQ(m.line(Label13Index::kMessage), "System File:   5.00.2195.1   5/6/2001");
  EXPECT_EQ(m.line(Label13Index::kCompared), "Selected File: 6.00.2600.1   8/29/2002");
  EXPECT_EQ(m.colour(Label13Index::kMessage), kNewerColor);
  EXPECT_EQ(m.colour(Label13Index::kCompared), kNewerColor);

  // Selecting through the folder column moves the name column to the same entry, and the older
  // copy colours the line with kOlderColor.
  m.select(1, List3Index::kFolders);
  EXPECT_EQ(m.form.List3[List3Index::kNames].ListIndex.get(), 1);
  EXPECT_EQ(m.colour(Label13Index::kMessage), kOlderColor);

  // A found version beginning with a year beside a system copy that does not.
  m.dialogs.expectMessage(
      "Please manually check the file versions, the System file is displaying extra buffers.", ui::kOkOnly,
      MsgResult::Ok);
  m.select(2);
  EXPECT_EQ(m.line(Label13Index::kMessage).rfind("System File:   No version #   ", 0), 0u);
  EXPECT_EQ(m.line(Label13Index::kCompared).rfind("Selected File: 1999.00.01.0   ", 0), 0u)
      << m.line(Label13Index::kCompared);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

TEST(ResultLists, ScrollAndKeysKeepTheTwoColumnsTogether) {
  DupsMachine m;
  m.writeDll(m.system("A.DLL"), kSystemVersion);
  m.writeDll("C:\\P1\\A.DLL", kSystemVersion);
  m.writeDll("C:\\P2\\A.DLL", kSystemVersion);
  m.writeDll("C:\\P3\\A.DLL", kNewerVersion);
  m.duplicates();
  // Scrolling the name list to top entry 2 gives the folder list the same top entry.
  m.form.List3[List3Index::kNames].TopIndex = 2;
  m.form.List3_Scroll(List3Index::kNames);
  EXPECT_EQ(m.form.List3[List3Index::kFolders].TopIndex.get(), 2);
  m.select(1);
  // R on the selected entry 1 drops C:\P2\A.DLL from both lists; other keys are ignored.
  m.form.List3_KeyDown(List3Index::kFolders, 'R', 0);
  EXPECT_EQ(m.found(), (Strings{"C:\\P1\\A.DLL", "C:\\P3\\A.DLL"}));
  m.form.List3_KeyDown(List3Index::kFolders, 'X', 0);  // other keys do nothing
  EXPECT_EQ(m.found().size(), 2u);
  // Delete File is off after a newer search: its key does nothing.
  m.newer();
  ASSERT_EQ(m.found(), Strings{"C:\\P3\\A.DLL"});
  m.select(0);
  // After the newer search Delete File is off, so D leaves the entry and the file in place.
  m.form.List3_KeyDown(List3Index::kFolders, 'D', 0);
  EXPECT_EQ(m.found().size(), 1u);
  EXPECT_TRUE(m.exists("C:\\P3\\A.DLL"));
}

}  // namespace
}  // namespace corvalis::dups
