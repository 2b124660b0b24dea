// CollectInstallInfo on temporary machines with the real Expand.exe: the questions in order, the
// records of Ofdata.sfc, the fallback to the installed copy's version, the checkpoint pauses and the
// drive, path and tool checks.
#include "database/collect_install_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/file_date.h"
#include "database/sfc_file.h"
#include "database/tests/collect_machine.h"

namespace corvalis::database {
namespace {

using testing::closingAdvice;
using testing::CollectMachine;
using testing::expectFinished;
using testing::expectQuestionsUpToListing;
using testing::explanation;
using testing::finished;
using testing::kApp;
using testing::kSource;
using testing::kSystem;
using testing::kVerifyPrompt;
using testing::kWindows;
using testing::noonOf;
using testing::rebootAdvice;
using ui::MsgResult;

// Runs the installation-file collection from start to end on a CollectMachine. Every dialog is
// scripted in order, and afterwards the test reads Ofdata.sfc, the settings, the registry source
// path and the recorded pauses. The first group checks the records, status lines, Ran marker and
// busy clip of a full run. The later groups check the version fallback, the pauses at every
// hundredth position, and each way the questions, the path check, the drive check or a missing
// Expand.exe ends the run. kTmp exists alongside Ofdata.sfc at the final message and is gone once
// the run returns.
const std::string kOfdata = std::string(kApp) + kOfdataSfc;
const std::string kTmp = std::string(kApp) + kOfdataTmp;

// ---- The whole collection ----------------------------------------------------------------------

TEST(CollectInstallInfo, WritesOneRecordPerQualifyingEntryInListingOrder) {
  CollectMachine m;
  // The last argument is the character that the '_' stands for, so KERNEL32.DL_ is recorded as
  // KERNEL32.DLL.
  m.writeCompressed("KERNEL32.DL_", testkit::versionedDll({5, 0, 2195, 1}), 'L', noonOf(1999, 12, 7));
  m.writeCompressed("VMM32.VX_", testkit::versionedDll({4, 0, 0, 950}), 'D', noonOf(1998, 5, 11));
  m.writePlain("NOTEPAD.EXE", testkit::versionedDll({5, 0, 2195, 0}), noonOf(1999, 12, 8));
  // SETUP.IN_ and HELP.HL_ get no record in the expected listing below.
  m.writeCompressed("SETUP.IN_", "[Setup]\r\n", 'F');
  m.writeCompressed("HELP.HL_", "help", 'P');
  m.writeCompressed("X.DL_", testkit::versionedDll({1, 0, 0, 1}), 'L', noonOf(2000, 1, 1));
  m.writePlain("X.DLL", testkit::versionedDll({1, 0, 0, 2}), noonOf(2000, 1, 2));
  // A file with no version resource still gets a record: its name is uppercased and its version
  // field is left empty.
  m.writePlain("Winnt32.exe", "setup program", noonOf(1999, 11, 30));
  // Left from an interrupted collection: neither may survive into the new one.
  m.machine.writeFile(kTmp, "STALE.DLL,,1/1/1990\r\n");
  m.machine.writeFile(std::string(kWindows) + "\\Temp\\Cabs\\OLD.DLL", "old");

  expectQuestionsUpToListing(m.dialogs, kSource);
  // Checks the files at two moments. At the closing advice Ofdata.sfc does not exist yet. At the
  // final message it exists and matches the working file byte for byte.
  m.dialogs.onMessage = [&](std::string_view prompt) {
    if (prompt == closingAdvice(false)) {
      EXPECT_FALSE(m.exists(kOfdata));
    }
    if (prompt == finished()) {
      EXPECT_TRUE(m.exists(kOfdata));
      EXPECT_EQ(m.read(kTmp), m.read(kOfdata));
    }
  };
  expectFinished(m.dialogs);
  m.collect();

  std::vector<std::string> lines;
  // The expected text is built in the platform's listing order, since the records follow that
  // order. The worked versions are {1,0,0,1}, recorded as 1.00.0001, and {5,0,2195,1}, recorded as
  // 5.00.2195.1. Dates are recorded without leading zeros.
  for (const auto& entry : m.machine.platform().files().listFiles("C:\\I386", kInstallSourceMask)) {
    const std::string& n = entry.name;
    if (n == "KERNEL32.DL_") lines.push_back("KERNEL32.DLL,5.00.2195.1,12/7/1999\r\n");
    if (n == "VMM32.VX_") lines.push_back("VMM32.VXD,4.00.0950,5/11/1998\r\n");
    if (n == "NOTEPAD.EXE") lines.push_back("NOTEPAD.EXE,5.00.2195.0,12/8/1999\r\n");
    if (n == "X.DL_") lines.push_back("X.DLL,1.00.0001,1/1/2000\r\n");
    if (n == "X.DLL") lines.push_back("X.DLL,1.00.0002,1/2/2000\r\n");
    if (n == "Winnt32.exe") lines.push_back("WINNT32.EXE,,11/30/1999\r\n");
  }
  // Six of the eight source entries qualify.
  ASSERT_EQ(lines.size(), 6u);
  std::string expected;
  for (const auto& line : lines) expected += line;
  EXPECT_EQ(m.read(kOfdata), expected);

  // Both X.DLL records are kept; a look-up finds the one first in the listing.
  const SfcFile ofdata = SfcFile::Load(m.machine.platform().files(), kOfdata);
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("X.DLL,", 0) == 0; });
  ASSERT_NE(ofdata.Find("x.dll"), nullptr);
  EXPECT_EQ(FileRecordLine(*ofdata.Find("x.dll")), *first);

  // The run ends cleaned up and idle: the working file is removed, the Cabs folder is empty, the
  // Reboot and Ran markers are cleared, and only one default path was offered.
  EXPECT_FALSE(m.exists(kTmp));
  EXPECT_TRUE(m.cabsFiles().empty());
  EXPECT_EQ(m.status(), "Finished");
  EXPECT_TRUE(m.form.Label4[app::Label4Index::kScanFiles].Enabled);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kAbortSearch].Enabled);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), kSource);
  EXPECT_EQ(m.settings.GetSetting("Content", "Reboot"), "");
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
  EXPECT_EQ(m.registrySourcePath(), "C:\\");
  EXPECT_EQ(m.dialogs.defaults, (std::vector<std::string>{kSource}));
  EXPECT_TRUE(m.pauses.empty());
}

// Only the three compressed names run Expand.exe; the plain D.DLL adds no run.
TEST(CollectInstallInfo, TheRanMarkerIsSetAroundEachExpandRunOnly) {
  CollectMachine m;
  for (const char* name : {"A.DL_", "B.EX_", "C.SY_"})
    m.writeCompressed(name, testkit::versionedDll({1, 0, 0, 1}), 'L');
  m.writePlain("D.DLL", "plain");
  expectQuestionsUpToListing(m.dialogs, kSource);
  expectFinished(m.dialogs);
  m.collect();

  // Each run is "1" from before Expand.exe starts until it has ended, then "" again.
  int runs = 0;
  // The bound i + 1 < size keeps the loop safe when markers is empty. Each "1" followed by ""
  // counts as one completed run.
  for (std::size_t i = 0; i + 1 < m.markers.size(); ++i)
    if (m.markers[i] == "1" && m.markers[i + 1] == "") ++runs;
  EXPECT_EQ(runs, 3);
  ASSERT_FALSE(m.markers.empty());
  EXPECT_EQ(m.markers.front(), "1");
  EXPECT_EQ(m.markers.back(), "");
}

// The first two runs name their position. The third shows the total of 4, which counts
// Winnt32.exe, and 2 already processed.
TEST(CollectInstallInfo, StatusNamesTheFirstAndSecondFileThenCountsThem) {
  CollectMachine m;
  for (const char* name : {"A.DL_", "B.DL_", "C.DL_"}) m.writeCompressed(name, "data", 'L');
  expectQuestionsUpToListing(m.dialogs, kSource);
  expectFinished(m.dialogs);
  m.collect();

  const std::string head = "Collecting version and file information.\rPlease wait!\r";
  // The listing holds the three files and Winnt32.exe; the status is shown as each Expand.exe run starts.
  const std::vector<std::string> shown{head + "Processing first file.", head + "Processing second file.",
                                       head + "Processing 4 files.\r2 files processed"};
  // Events run several times while one status is shown, so repeated neighbours are collapsed
  // before the comparison.
  std::vector<std::string> distinct;
  for (const auto& s : m.statuses)
    if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
  EXPECT_EQ(distinct, shown);
}

TEST(CollectInstallInfo, TheBusyClipPlaysDuringTheCollectionAndIsHiddenAfterIt) {
  CollectMachine m;
  const std::string clip = std::string(kApp) + kBusyClip;
  m.machine.writeFile(clip, "clip");
  m.writeCompressed("A.DL_", "data", 'L');
  bool playedDuringListing = false;
  // Runs at each event pass and notes whether the clip was visible, playing and loaded from the
  // program folder.
  m.also = [&] {
    if (m.form.Player.Visible && m.form.Player.Playing && m.form.Player.FileName.get() == clip)
      playedDuringListing = true;
  };
  expectQuestionsUpToListing(m.dialogs, kSource);
  m.dialogs.onMessage = [&](std::string_view prompt) {
    if (prompt == finished()) {
      EXPECT_FALSE(m.form.Player.Visible || m.form.Player.Playing);
    }
  };
  expectFinished(m.dialogs);
  m.collect();
  EXPECT_TRUE(playedDuringListing);
  EXPECT_FALSE(m.form.Player.Visible);
  EXPECT_FALSE(m.form.Player.Playing);
}

// ---- Versions of files that Expand.exe does not give ------------------------------------------

TEST(CollectInstallInfo, AFailedExpansionTakesTheInstalledCopysVersionOnlyWhenItsDateIsTheSame) {
  // Each name shows one case. SAME has an installed copy with the source date, so its version is
  // taken. OTHER's copy has another date, so its version stays empty. NONE has no installed copy.
  // The recorded date is the source's 12/7/1999 in every case.
  CollectMachine m;
  const auto sourceDay = noonOf(1999, 12, 7);
  // Not compressed at all: Expand.exe copies the bytes, which hold no version resource.
  for (const char* name : {"SAME.DL_", "OTHER.DL_", "NONE.DL_"})
    m.writePlain(name, "no version here", sourceDay);
  // The mixed-case name shows that the installed copy is matched without regard to case.
  m.writeFile(std::string(kSystem) + "\\SAME.DLl", testkit::versionedDll({5, 0, 2195, 7}), sourceDay);
  m.writeFile(std::string(kSystem) + "\\OTHER.DLl", testkit::versionedDll({5, 0, 2195, 8}),
              noonOf(2001, 6, 1));
  expectQuestionsUpToListing(m.dialogs, kSource);
  expectFinished(m.dialogs);
  m.collect();

  const SfcFile ofdata = SfcFile::Load(m.machine.platform().files(), kOfdata);
  struct Case {
    const char* name;
    const char* version;
  };
  for (const Case& c : {Case{"SAME.DLL", "5.00.2195.7"}, Case{"OTHER.DLL", ""}, Case{"NONE.DLL", ""}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(ofdata.Find(c.name), nullptr);
    EXPECT_EQ(*ofdata.Find(c.name), (FileRecord{c.name, c.version, "12/7/1999"}));
  }
  EXPECT_TRUE(m.cabsFiles().empty());
}

// ---- Checkpoint pauses ------------------------------------------------------------------------

platform::MachineDescription windowsNt4() {
  // A description that reports Windows NT 4.0 build 1381, which selects the event-driven
  // two-second wait instead of the sleep.
  auto d = testkit::TempMachineOptions::defaultDescription();
  d.major = 4;
  d.minor = 0;
  d.build = 1381;
  return d;
}

// Pads to three digits, so numbered(7, ".DLL") gives "F007.DLL".
std::string numbered(int i, const char* extension) {
  std::string n = std::to_string(i);
  return "F" + std::string(3 - n.size(), '0') + n + extension;
}

TEST(CollectInstallInfo, PausesAtEveryHundredthPositionThatIsACompressedFile) {
  const std::string verifying = "Verifying information.\rPlease wait!\r";
  struct Case {
    const char* what;
    bool nt4;
    bool compressedAt100;
    std::vector<std::string> pauses;
  };
  // The first two cases expect two pauses, at positions 100 and 200. In the third, a plain file at
  // 100 means no pause happens even at the compressed 200.
  const Case cases[] = {
      {"Windows 2000 sleeps five seconds",
       false,
       true,
       {"sleep 5000 " + verifying + "100 files processed",
        "sleep 5000 " + verifying + "200 files processed"}},
      {"Windows NT 4.0 waits two seconds with events",
       true,
       true,
       {"wait 2 " + verifying + "100 files processed", "wait 2 " + verifying + "200 files processed"}},
      {"a plain file at 100 ends the pauses for the run", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollectMachine m(c.nt4 ? windowsNt4() : testkit::TempMachineOptions::defaultDescription());
    // Positions 0..200 are F000..F200; only 100 (when asked) and 200 are compressed.
    for (int i = 0; i <= 200; ++i) {
      const bool compressed = i == 200 || (i == 100 && c.compressedAt100);
      if (compressed)
        m.writeCompressed(numbered(i, ".DL_"), "data", 'L');
      else
        m.writePlain(numbered(i, ".DLL"), "plain");
    }
    expectQuestionsUpToListing(m.dialogs, kSource);
    expectFinished(m.dialogs);
    m.collect();
    EXPECT_EQ(m.pauses, c.pauses);
    // The 202 records are the 201 numbered files plus Winnt32.exe, so pausing never drops a
    // record.
    EXPECT_EQ(SfcFile::Load(m.machine.platform().files(), kOfdata).size(), 202u);
  }
}

// ---- Questions before the collection ------------------------------------------------------------

TEST(CollectInstallInfo, RestartingAtTheAdviceMarksItAndEndsTheProgram) {
  // Answering Yes to the restart advice sets Reboot to "1", hides the form, requests the program's
  // end and writes no working file.
  CollectMachine m;
  m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::Yes);
  m.collect();
  EXPECT_EQ(m.settings.GetSetting("Content", "Reboot"), "1");
  EXPECT_FALSE(m.form.Visible);
  EXPECT_TRUE(m.sys.ProgramEndRequested);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kAbortSearch].Enabled);
  EXPECT_FALSE(m.exists(kTmp));
}

// A stored Reboot mark skips the advice and is cleared. Cancelling at the explanation then stores
// no source path.
TEST(CollectInstallInfo, AfterTheChosenRestartTheAdviceIsSkippedAndTheMarkCleared) {
  CollectMachine m;
  m.settings.SaveSetting("Content", "Reboot", "1");
  m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Cancel);
  m.collect();
  EXPECT_EQ(m.settings.GetSetting("Content", "Reboot"), "");
  EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), "");
  EXPECT_FALSE(m.exists(kTmp));
}

TEST(CollectInstallInfo, AnEmptyOrCancelledPathEndsTheCollection) {
  // An empty answer and a cancelled input box (nullopt) are both checked to end the run with
  // nothing stored.
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    SCOPED_TRACE(answer ? "empty" : "cancelled");
    CollectMachine m;
    m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
    m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
    m.dialogs.expectInput(kVerifyPrompt, answer);
    m.collect();
    EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), "");
    EXPECT_EQ(m.settings.GetSetting("Content", "Reboot"), "");
    EXPECT_FALSE(m.form.HelpMissingCab);
    EXPECT_FALSE(m.exists(kTmp));
  }
}

// The registry root gets "I386\" appended with one separator: "D:" and "D:\" both give "D:\I386\".
TEST(CollectInstallInfo, TheDefaultPathIsTheRegistrysRootWithI386) {
  struct Case {
    const char* registry;
    const char* offered;
  };
  for (const Case& c :
       {Case{"D:\\", "D:\\I386\\"}, Case{"D:", "D:\\I386\\"}, Case{"E:\\CD\\", "E:\\CD\\I386\\"}}) {
    SCOPED_TRACE(c.registry);
    CollectMachine m;
    m.setRegistrySourcePath(c.registry);
    m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
    m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
    m.dialogs.expectInput(kVerifyPrompt, "");
    m.collect();
    EXPECT_EQ(m.dialogs.defaults, (std::vector<std::string>{c.offered}));
  }
}

// Each refusal offers the last entered path again as the default, with a trailing backslash.
// Giving up afterwards sets HelpMissingCab and stores no path.
TEST(CollectInstallInfo, AFolderWithoutWinnt32IsRefusedEachTimeAndOfferedAgain) {
  CollectMachine m;
  m.machine.writeFile("C:\\Other\\readme.txt", "no setup here");
  m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
  m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
  const std::string refused =
      "Winnt32.exe cannot be found. Make sure that the path you have entered is the correct path the the "
      "I386 folder.";
  m.dialogs.expectInput(kVerifyPrompt, "C:\\Other");
  m.dialogs.expectMessage("C:\\Other\\" + refused, ui::kOkOnly, MsgResult::Ok);
  m.dialogs.expectInput(kVerifyPrompt, "C:\\Other\\");
  m.dialogs.expectMessage("C:\\Other\\" + refused, ui::kOkOnly, MsgResult::Ok);
  m.dialogs.expectInput(kVerifyPrompt, "");
  m.collect();
  EXPECT_EQ(m.dialogs.defaults, (std::vector<std::string>{kSource, "C:\\Other\\", "C:\\Other\\"}));
  EXPECT_TRUE(m.form.HelpMissingCab);
  EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), "");
}

TEST(CollectInstallInfo, AnotherPathThanTheRegistrysMayUpdateTheRegistryWithItsRoot) {
  const std::string question =
      "The location you have entered is different then what is in the Registry. Would you like if NT "
      "Corvalis "
      "updates the Registry for you?";
  struct Case {
    const char* entered;
    bool asked;
    MsgResult answer;
    const char* registry;
  };
  const Case cases[] = {
      {"C:\\Copy\\I386", true, MsgResult::Yes, "C:\\Copy"},
      {"C:\\Copy\\I386\\", true, MsgResult::No, "C:\\"},
      {"c:\\i386", false, MsgResult::Yes, "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    CollectMachine m;
    m.machine.writeFile("C:\\Copy\\I386\\Winnt32.exe", "setup");
    m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
    m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
    m.dialogs.expectInput(kVerifyPrompt, c.entered);
    if (c.asked) m.dialogs.expectMessage(question, ui::kYesNo, c.answer);
    m.dialogs.expectMessage(closingAdvice(false), ui::kOkOnly, MsgResult::Ok);
    expectFinished(m.dialogs);
    m.collect();
    EXPECT_EQ(m.registrySourcePath(), c.registry);
    std::string stored(c.entered);
    // The stored source path always ends in a backslash, whichever form was entered.
    if (stored.back() != '\\') stored += '\\';
    EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), stored);
    // Checks that Ofdata.sfc starts with the version-less WINNT32.EXE record.
    EXPECT_EQ(m.read(kOfdata).rfind("WINNT32.EXE,,", 0), 0u) << m.read(kOfdata);
  }
}

TEST(CollectInstallInfo, TheProgramsDriveMustBeLocalWithTenThousandKilobytesFree) {
  const std::string network = "You may not use this utility across a network";
  const std::string space =
      "There is not enough free space on this drive to perform this task. You will need to free up some "
      "space.";
  struct Case {
    const char* what;
    const char* appFolder;
    std::optional<std::uint64_t> freeBytes;
    std::string message;  // "" when the collection goes on
  };
  // A remote drive and a drive absent from the description both give the network message. The
  // space limit is inclusive: 9,999 KB is refused and exactly 10,000 KB passes.
  const Case cases[] = {
      {"network drive", "N:\\Corvalis", std::nullopt, network},
      {"unavailable drive", "Q:\\Corvalis", std::nullopt, network},
      {"9,999 KB free", kApp, 9999 * 1024ull, space},
      {"10,000 KB free", kApp, 10000 * 1024ull, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto description = testkit::TempMachineOptions::defaultDescription();
    description.drives['C'].freeBytes = c.freeBytes;
    // A remote N: drive with no free-space figure.
    description.drives['N'] =
        platform::Drive{'N', platform::DriveKind::Remote, "NTFS", "drives/N", std::nullopt, "", 0};
    CollectMachine m(description);
    m.sys.AppFolder = c.appFolder;
    m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
    m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
    m.dialogs.expectInput(kVerifyPrompt, kSource);
    if (!c.message.empty()) {
      m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    } else {
      m.dialogs.expectMessage(closingAdvice(false), ui::kOkOnly, MsgResult::Ok);
      expectFinished(m.dialogs);
    }
    m.collect();
    // Ofdata.sfc exists in the program folder only when the drive checks pass.
    EXPECT_EQ(m.exists(std::string(c.appFolder) + kOfdataSfc), c.message.empty());
    // The confirmed path is stored before the drive is checked.
    EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), kSource);
  }
}

TEST(CollectInstallInfo, WithoutExpandInTheProgramFolderNothingIsCollected) {
  CollectMachine m;
  // Removing Expand.exe from the program folder makes the run stop right after the path is
  // confirmed.
  ASSERT_EQ(m.machine.platform().files().deleteFile(std::string(kApp) + kExpandExe), platform::kErrorSuccess);
  m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
  m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
  m.dialogs.expectInput(kVerifyPrompt, kSource);
  m.dialogs.expectMessage(std::string(kApp) + "\\Expand.exe if missing. Cannot continue.", ui::kOkOnly,
                          MsgResult::Ok);
  m.collect();
  EXPECT_FALSE(m.exists(kTmp));
  EXPECT_FALSE(m.exists(kOfdata));
}

// A source on a CD-ROM drive changes the closing advice to its CD form (closingAdvice(true)).
TEST(CollectInstallInfo, ASourceOnACdRomIsToldToBeInTheDrive) {
  auto description = testkit::TempMachineOptions::defaultDescription();
  description.drives['D'] =
      platform::Drive{'D', platform::DriveKind::CdRom, "CDFS", "drives/D", std::nullopt, "CD", 0};
  CollectMachine m(description);
  m.setRegistrySourcePath("D:\\");
  m.writeFile("D:\\I386\\Winnt32.exe", "setup", noonOf(1999, 12, 7));
  m.writeFile("D:\\I386\\NTDLL.DL_", cabinet::compressSzdd(testkit::versionedDll({5, 0, 2195, 3}), 'L'),
              noonOf(1999, 12, 7));
  m.dialogs.expectMessage(rebootAdvice(), ui::kYesNo, MsgResult::No);
  m.dialogs.expectMessage(explanation(), ui::kOkCancel, MsgResult::Ok);
  m.dialogs.expectInput(kVerifyPrompt, "D:\\I386\\");
  m.dialogs.expectMessage(closingAdvice(true), ui::kOkOnly, MsgResult::Ok);
  expectFinished(m.dialogs);
  m.collect();
  // The records follow the listing, and the compressed NTDLL.DL_ keeps its source date.
  EXPECT_EQ(m.read(kOfdata), "NTDLL.DLL,5.00.2195.3,12/7/1999\r\nWINNT32.EXE,,12/7/1999\r\n");
}

}  // namespace
}  // namespace corvalis::database
