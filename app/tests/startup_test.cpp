// Corvant's start-up: the Load and Activate steps of the main window on temporary machines, with every
// message checked, and the session that opens the machine and allows one running copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/skip_lists.h"
#include "platform/machine_setup.h"
#include "testkit/window_machine.h"

namespace corvalis::app {
namespace {

using testkit::ExpectingDialogs;
using ui::MsgResult;

// Exercises the main form's Form_Load and Form_Activate, and CorvantSession, each on a temporary
// machine prepared by writeStartUpFiles. Corvant::start runs Load and then Activate only when Load
// did not request program end, as a session does. The scripted dialogs fail a test on any
// unexpected or unshown message, so each test lists every message start-up shows. Table-driven
// tests use CorvantCases, so each row gets a fresh Corvant. Session tests open real machine
// folders, letting only one copy per machine run on, and create a default machine once when no
// folder is named.
constexpr const char* kApp = "C:\\Program Files\\Corvalis";

// Copies the default description and replaces only the version fields, so everything else matches
// the default machine.
platform::MachineDescription windowsDescription(int platformId, int major, int minor) {
  auto d = testkit::TempMachineOptions::defaultDescription();
  d.platformId = platformId;
  d.major = major;
  d.minor = minor;
  return d;
}

// One copy of Corvant driven through its window model.
struct Corvant : testkit::WindowMachine<> {
  explicit Corvant(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : WindowMachine(std::move(description), testkit::Folders::LeftToStartUp) {
    // Puts in place the files start-up expects, so each test removes or changes only what it
    // exercises.
    testkit::writeStartUpFiles(machine);
  }
  // Load and the first activation, as the session runs them.
  void start() {
    form.Form_Load();
    // Tests then check that nothing Activate does happened once Load asked to end.
    if (!sys.ProgramEndRequested) form.Form_Activate();
  }
  std::optional<std::int32_t> marker() {
    // The data-version marker; nullopt when RegValueFound reports the value absent after the read.
    const auto value = sys.ReadRegValue(SettingsKey("Content"), "Section", support::kRootCurrentUser);
    if (!sys.RegValueFound) return std::nullopt;
    return value.toLong();
  }
  // Writes the marker as a binary number, the form Load itself writes.
  void setMarker(std::int32_t value) {
    settings.SaveSetting("Content", "AppPath", "x");  // makes the key the marker lives in
    (void)sys.WriteRegValue(SettingsKey("Content"), "Section", support::RegValue::number(value),
                            support::kRootCurrentUser, support::kTypeBinary);
  }
  void removeTool(const char* tool) {
    // Tool names begin with a backslash and are appended to kApp.
    ASSERT_EQ(machine.platform().files().deleteFile(std::string(kApp) + tool), platform::kErrorSuccess)
        << tool;
  }
  // Activate's warning for the first tool it needs that is missing.
  void expectMissingToolWarning(const char* tool) {
    dialogs.expectMessage(
        "The file " + std::string(kApp) + tool + " is missing, NT Corvalis will not run properly.",
        ui::kOkOnly, MsgResult::Ok);
  }
  // Activate's notice that Readme.txt went into Noload.ini.
  void expectReadmeMoved() {
    dialogs.expectMessage("Your settings in the file Readme.txt have been moved to the " + std::string(kApp) +
                              "\\Noload.ini. Please review this file, you may now choose more drives and "
                              "folders to skip",
                          ui::kOkOnly, MsgResult::Ok);
  }
};

// The cases of a table, each on a Corvant of its own over the default machine.
template <class Case>
class CorvantCases : public ::testing::TestWithParam<Case> {
 protected:
  // The row for this test; gtest builds a fixture per parameter, so corvant below is fresh for
  // each row.
  const Case& c = this->GetParam();
  Corvant corvant;
};

// ---- Load: platform and version -------------------------------------------------------------

struct WindowsCase {
  const char* name;
  int platformId, major, minor;
  const char* warning;  // nullptr: starts
};

const std::string kUnknownVersion =
    "You are using a version of Windows that NT Corvalis does not recognize. Please check our site for an "
    "update.\rhttp://www.corvalis.example/";
const std::string kNtOnly =
    "NT Corvalis will only run on Windows NT, 2000, and Windows XP. Please download our Corvalis for Windows "
    "9x and ME.";

class WindowsVersions : public ::testing::TestWithParam<WindowsCase> {};

// An unsupported version shows its warning with the exclamation icon and requests program end, so
// Activate never runs.
TEST_P(WindowsVersions, SupportedVersionsStartOthersEndWithTheirWarning) {
  const auto& c = GetParam();
  Corvant corvant(windowsDescription(c.platformId, c.major, c.minor));
  if (c.warning) corvant.dialogs.expectMessage(c.warning, ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
  corvant.start();
  EXPECT_EQ(corvant.sys.ProgramEndRequested, c.warning != nullptr);
  // The first-run steps after the check run only on a supported platform.
  EXPECT_EQ(corvant.settings.GetSetting("Content", "AppPath").empty(), c.warning != nullptr);
  // The version label is filled only past the platform check.
  EXPECT_EQ(corvant.form.Label15[Label15Index::kVersion].Caption.get(), c.warning ? "" : "Version: 2.1.02");
}

// The row's name becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Load, WindowsVersions,
                         ::testing::Values(WindowsCase{"Nt4", 2, 4, 0, nullptr},
                                           WindowsCase{"Windows2000", 2, 5, 0, nullptr},
                                           WindowsCase{"WindowsXp", 2, 5, 1, nullptr},
                                           WindowsCase{"Server2003", 2, 5, 2, kUnknownVersion.c_str()},
                                           WindowsCase{"Windows98", 1, 4, 10, kNtOnly.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Load, SetsCaptionsAndEnvironment) {
  Corvant corvant;
  // Stale values are preset so the test shows that Load overwrites them.
  corvant.form.Label1[Label1Index::kColumn5].Caption = "Old header";
  corvant.form.Height = kTallHeight;
  corvant.start();
  auto& form = corvant.form;
  EXPECT_EQ(form.Caption.get(), "NT Corvalis");
  EXPECT_EQ(corvant.sys.AppFolder, kApp);
  EXPECT_EQ(corvant.sys.WindowsFolder, "C:\\WINNT");
  EXPECT_EQ(form.Check1[Check1Index::kMakeBackups].Caption.get(),
            "Make backups before overwriting in   C:\\WINNT\\Bckupdll");
  // Load resets the tall height to kNormalHeight.
  EXPECT_EQ(form.Height.get(), kNormalHeight);
  EXPECT_EQ(form.Label1[Label1Index::kColumn5].Caption.get(), "");
  EXPECT_EQ(form.Label33.Caption.get(), CleanSystemFolderIntroText());
  EXPECT_EQ(form.Label30.Caption.get(), ImportsExportsIntroText());
  EXPECT_EQ(
      form.Label15[Label15Index::kWeeklyCheckAdvice].Caption.get(),
      "It is recommended that \rNT Corvalis be used to check your System files about once a week. Do "
      "not use the Save files until you are sure that all System files are the correct version for your "
      "System");
  // The stored AppPath is the short form of kApp, and the next line confirms it differs from the
  // long form.
  EXPECT_EQ(corvant.settings.GetSetting("Content", "AppPath"), corvant.sys.ShortPathOf(kApp));
  EXPECT_NE(corvant.settings.GetSetting("Content", "AppPath"), kApp);
  EXPECT_TRUE(corvant.sys.FolderExists("C:\\WINNT\\Temp"));
}

TEST(Load, CreatesTheTempFolderWhenMissing) {
  Corvant corvant;
  // Removes the Temp folder first, so the later check shows Load recreated it.
  ASSERT_EQ(corvant.machine.platform().files().removeDirectory("C:\\WINNT\\Temp"), platform::kErrorSuccess);
  corvant.start();
  EXPECT_TRUE(corvant.sys.FolderExists("C:\\WINNT\\Temp"));
}

// ---- Load: files ----------------------------------------------------------------------------

TEST(Load, EmptyInstallationRecordIsDeletedAFilledOneStays) {
  // An empty Ofdata.sfc is deleted, one with a record stays; each iteration uses its own machine.
  for (const std::string_view content : {"", "kernel32.dll,5.00.2195.1,3/4/2003"}) {
    Corvant corvant;
    corvant.machine.writeFile(std::string(kApp) + "\\Ofdata.sfc", content);
    corvant.start();
    EXPECT_EQ(corvant.exists(std::string(kApp) + "\\Ofdata.sfc"), !content.empty()) << "'" << content << "'";
  }
}

struct SaveFolderCase {
  const char* name;
  const char* savefiles;       // nullptr: no Readme.txt
  const char* existingFolder;  // nullptr: none made
  // The SaveFolder expected after start-up.
  const char* expected;
  // Whether the missing-folder message is expected.
  bool message;
};

using SaveFolders = CorvantCases<SaveFolderCase>;

TEST_P(SaveFolders, ComesFromReadmeOrFallsBackToAppFolder) {
  // The savefiles line is written as given, with or without a leading backslash.
  if (c.savefiles)
    corvant.machine.writeFile(std::string(kApp) + "\\Readme.txt",
                              std::string("[Bypass]\r\nsavefiles=") + c.savefiles + "\r\n");
  if (c.existingFolder)
    corvant.machine.platform().files().makeSureDirectoryPathExists(std::string(c.existingFolder) + "\\");
  // The message names the folder without its leading backslash: "\C:\Gone" becomes "C:\Gone".
  if (c.message)
    corvant.dialogs.expectMessage(std::string("The folder ") +
                                      (c.savefiles[0] == '\\' ? c.savefiles + 1 : c.savefiles) +
                                      " does not exist. Saved files will be stored in " + kApp,
                                  ui::kOkOnly, MsgResult::Ok);
  // The Readme.txt is moved into Noload.ini at the activation.
  if (c.savefiles) corvant.expectReadmeMoved();
  corvant.start();
  EXPECT_EQ(corvant.form.SaveFolder, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Load, SaveFolders,
    ::testing::Values(SaveFolderCase{"NoReadme", nullptr, nullptr, kApp, false},
                      SaveFolderCase{"LeadingBackslash", "\\C:\\Saves", "C:\\Saves", "C:\\Saves", false},
                      SaveFolderCase{"Plain", "C:\\Saves", "C:\\Saves", "C:\\Saves", false},
                      SaveFolderCase{"MissingEverywhere", "\\C:\\Gone", nullptr, kApp, true}),
    [](const auto& info) { return std::string(info.param.name); });

// savefiles is honoured only while Readme.txt exists; the second start finds it moved and deleted
// and falls back to kApp.
TEST(Load, SaveFolderFromReadmeOnlyUntilItHasBeenMoved) {
  Corvant corvant;
  corvant.machine.writeFile(std::string(kApp) + "\\Readme.txt", "[Bypass]\r\nsavefiles=\\C:\\Saves\r\n");
  corvant.machine.platform().files().makeSureDirectoryPathExists("C:\\Saves\\");
  corvant.expectReadmeMoved();
  corvant.start();
  EXPECT_EQ(corvant.form.SaveFolder, "C:\\Saves");

  corvant.start();
  EXPECT_EQ(corvant.form.SaveFolder, kApp);
}

TEST(Load, ShowsTheDateOfTheLastSave) {
  Corvant corvant;
  const std::string cabinet = std::string(kApp) + "\\Lodata.cab";
  corvant.machine.writeFile(cabinet, "MSCF");
  // The caption shows the cabinet's last-write date in month/day/year form without leading zeros.
  corvant.setLastWrite(cabinet, testkit::noonOf(2003, 3, 4));
  corvant.start();
  EXPECT_EQ(corvant.form.Label2.Caption.get(), "System Files last saved 3/4/2003");
}

// Two separate machines: one where the system copy exists, one where it does not.
TEST(Load, ExpandIsCopiedFromTheSystemFolderOrMissedWithAWarning) {
  {
    Corvant corvant;
    corvant.removeTool("\\Expand.exe");
    // With the system copy present, Load copies its content into the application folder without a
    // message.
    corvant.machine.writeFile("C:\\WINNT\\system32\\Expand.exe", "expander");
    corvant.start();
    EXPECT_EQ(corvant.read(std::string(kApp) + "\\Expand.exe"), "expander");
  }
  {
    Corvant corvant;
    corvant.removeTool("\\Expand.exe");
    // Load's warning for the missing system copy; program end is not requested, so Activate runs
    // and names the tool as well.
    corvant.dialogs.expectMessage(
        "The file C:\\WINNT\\system32\\Expand.exe is missing. You will need to replace it before "
        "you can use NT Corvalis.",
        ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
    // Activate names the missing tool again.
    corvant.expectMissingToolWarning("\\Expand.exe");
    corvant.start();
    EXPECT_FALSE(corvant.sys.ProgramEndRequested);
  }
}

TEST(Load, MissingExtractWarnsAndStartUpGoesOn) {
  Corvant corvant;
  corvant.removeTool("\\Extract.exe");
  // Load warns about Extract.exe, Activate names it again, and start-up continues to the version
  // label.
  corvant.dialogs.expectMessage("The file Extract.exe is missing from " + std::string(kApp) +
                                    ". Please replace this file and try starting NT Corvalis again.",
                                ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
  corvant.expectMissingToolWarning("\\Extract.exe");
  corvant.start();
  EXPECT_FALSE(corvant.sys.ProgramEndRequested);
  EXPECT_EQ(corvant.form.Label15[Label15Index::kVersion].Caption.get(), "Version: 2.1.02");
}

// Files are moved whatever their attributes, hidden and system included, and the emptied legacy
// folder is removed.
TEST(Load, LegacyProtectedFilesMoveToSysbckup) {
  Corvant corvant;
  const std::string legacy = std::string(kApp) + "\\Protected";
  corvant.machine.writeFile(legacy + "\\kernel32.dll", "kernel");
  corvant.machine.writeFile(legacy + "\\hidden.dll", "hidden");
  auto& files = corvant.machine.platform().files();
  ASSERT_EQ(files.setAttributes(legacy + "\\hidden.dll", platform::kAttrHidden | platform::kAttrSystem),
            platform::kErrorSuccess);
  corvant.start();
  EXPECT_EQ(corvant.read("C:\\WINNT\\Sysbckup\\kernel32.dll"), "kernel");
  EXPECT_EQ(corvant.read("C:\\WINNT\\Sysbckup\\hidden.dll"), "hidden");
  EXPECT_FALSE(corvant.sys.FolderExists(legacy));
}

// A read-only file of the same name in Sysbckup blocks the copy, so the source file and its folder
// both stay.
TEST(Load, LegacyProtectedFileWhoseCopyFailsStaysInPlace) {
  Corvant corvant;
  const std::string legacy = std::string(kApp) + "\\Protected";
  corvant.machine.writeFile(legacy + "\\user32.dll", "newer backup");
  corvant.machine.writeFile("C:\\WINNT\\Sysbckup\\user32.dll", "locked");
  auto& files = corvant.machine.platform().files();
  ASSERT_EQ(files.setAttributes("C:\\WINNT\\Sysbckup\\user32.dll", platform::kAttrReadOnly),
            platform::kErrorSuccess);
  corvant.start();
  EXPECT_EQ(corvant.read(legacy + "\\user32.dll"), "newer backup");
  EXPECT_TRUE(corvant.sys.FolderExists(legacy));
}

// ---- Load: the setup log and the data-version marker --------------------------------------

TEST(Load, FirstRunAddsTheDataFilesToTheSetupLogOnce) {
  // The log gets one PrivateFile entry per data file, in the order listed, each with CRLF line
  // ends and a blank line after it.
  Corvant corvant;
  const std::string log = std::string(kApp) + "\\St5unst.log";
  corvant.machine.writeFile(log, "ACTION: Setup\r\n");
  corvant.start();

  std::string expected = "ACTION: Setup\r\n";
  const std::string app = kApp;
  for (const std::string& file :
       {app + "\\Action.log", app + "\\CRC.dat", app + "\\CRC.sfc", app + "\\FileCRC.log",
        app + "\\System.log", app + "\\Longfile.sfc", app + "\\Extras.dat", app + "\\Lodata.cab",
        app + "\\Lodata.sfc", app + "\\Ofdata.sfc"})
    expected += "ACTION: PrivateFile: \"" + file +
                "\"\r\n(File was not found or was an older version -- new file "
                "copied)\r\n\r\n";
  EXPECT_EQ(corvant.read(log), expected);

  // "AppPath" is stored now: later starts add nothing.
  corvant.start();
  EXPECT_EQ(corvant.read(log), expected);
}

struct MarkerCase {
  const char* name;
  // The marker written before Load; nullopt leaves the value absent.
  std::optional<std::int32_t> stored;
  bool ofdata;  // AppFolder\ofdata.sfc present
  bool noload;  // Noload.ini present
  // Whether the [Error]-section message is expected.
  bool upgradeMessage;
  // Whether ofdata.sfc still exists after Load.
  bool ofdataAfter;
};

using DataVersionMarker = CorvantCases<MarkerCase>;

// Whatever the stored marker, including a larger one, Load leaves 2102; ofdata.sfc and the [Error]
// message depend on the stored value.
TEST_P(DataVersionMarker, IsBroughtToTheCurrentVersion) {
  const std::string ofdata = std::string(kApp) + "\\ofdata.sfc";
  if (c.stored) corvant.setMarker(*c.stored);
  if (c.ofdata) corvant.machine.writeFile(ofdata, "kernel32.dll,5.00.2195.1,3/4/2003");
  if (c.noload) corvant.machine.writeFile(std::string(kApp) + "\\Noload.ini", "[Error]\r\nold.dll=1\r\n");
  if (c.upgradeMessage)
    corvant.dialogs.expectMessage(
        "Please move all file names from the [Error] section to the [Noload] in the Noload.ini file.",
        ui::kOkOnly, MsgResult::Ok);

  // Only Form_Load runs, so Activate's creation of Noload.ini cannot affect the rows.
  corvant.form.Form_Load();
  EXPECT_EQ(corvant.marker(), 2102);
  EXPECT_EQ(corvant.exists(ofdata), c.ofdataAfter);
  EXPECT_EQ(corvant.form.Label15[Label15Index::kVersion].Caption.get(), "Version: 2.1.02");
}

// 1400 deletes the record and 1401 keeps it, marking the boundary; the [Error] message needs both
// a 2050 marker and an existing Noload.ini.
INSTANTIATE_TEST_SUITE_P(
    Load, DataVersionMarker,
    ::testing::Values(MarkerCase{"Missing", std::nullopt, true, false, false, true},
                      MarkerCase{"Zero", 0, true, false, false, true},
                      MarkerCase{"OldRecordIsDeleted", 1400, true, false, false, false},
                      MarkerCase{"RecordOfLaterVersionStays", 1401, true, false, false, true},
                      MarkerCase{"ErrorSectionWithNoload", 2050, false, true, true, false},
                      MarkerCase{"ErrorSectionWithoutNoload", 2050, false, false, false, false},
                      MarkerCase{"Current", 2102, true, true, false, true},
                      MarkerCase{"Newer", 3000, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Load, MarkerIsAFourByteBinaryValue) {
  Corvant corvant;
  corvant.form.Form_Load();
  auto& reg = corvant.machine.platform().registry();
  platform::HKey key = 0;
  ASSERT_EQ(reg.openKey(platform::kHKeyCurrentUser, SettingsKey("Content"), key), platform::kErrorSuccess);
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(reg.queryValue(key, "Section", &type, &data), platform::kErrorSuccess);
  reg.closeKey(key);
  EXPECT_EQ(type, platform::kRegBinary);
  EXPECT_EQ(data, std::string("\x36\x08\x00\x00", 4));  // 2102, little-endian
}

// ---- The date-change box --------------------------------------------------------------------

struct DateBoxCase {
  // An empty string means the setting is not saved before start.
  const char* stored;
  // The expected value of Check2 after start-up.
  int box;
  // The expected stored setting after start-up.
  const char* storedAfter;
};

using DateChangeBox = CorvantCases<DateBoxCase>;

TEST_P(DateChangeBox, IsSetFromTheSettingWithoutAWarning) {
  // Checks the first character, so an empty string skips saving.
  if (*c.stored) corvant.settings.SaveSetting("Control", "ShowDateChange", c.stored);
  corvant.start();
  EXPECT_EQ(corvant.form.Check2.Value.get(), c.box);
  EXPECT_EQ(corvant.settings.GetSetting("Control", "ShowDateChange"), c.storedAfter);
  // ShowMeDate ends true in every row, whichever the box value.
  EXPECT_TRUE(corvant.form.ShowMeDate);
}

// The box is the inverse of the setting: unset or "0" ticks it and leaves "0", while "1" and "2"
// untick it and stay unchanged.
INSTANTIATE_TEST_SUITE_P(Load, DateChangeBox,
                         ::testing::Values(DateBoxCase{"", 1, "0"}, DateBoxCase{"0", 1, "0"},
                                           DateBoxCase{"1", 0, "1"}, DateBoxCase{"2", 0, "2"}));

// Load sets the box silently; a later untick by the user warns and stores "1", and ticking again
// stores "0" without a message.
TEST(DateChangeBox, ClearingItAfterStartUpWarnsAndStoresShown) {
  Corvant corvant;
  corvant.start();
  ASSERT_EQ(corvant.form.Check2.Value.get(), 1);

  corvant.dialogs.expectMessage(
      "Showing the date changes when checking the system files against the original Windows installation "
      "files "
      "may create a large list.\r\rIt is advised that you refer to the help file and review the section "
      "about "
      "Date Changes.",
      ui::kOkOnly | ui::kExclamation, MsgResult::Ok);
  corvant.form.Check2.Value = 0;
  // Only the untick shows the warning, since no second message is scripted.
  corvant.form.Check2_Click();
  EXPECT_EQ(corvant.settings.GetSetting("Control", "ShowDateChange"), "1");

  corvant.form.Check2.Value = 1;
  corvant.form.Check2_Click();
  EXPECT_EQ(corvant.settings.GetSetting("Control", "ShowDateChange"), "0");
}

// ---- Activate ---------------------------------------------------------------------------------

struct ToolCase {
  const char* name;
  std::vector<const char*> missing;
  const char* reported;  // nullptr: no message
};

using RequiredTools = CorvantCases<ToolCase>;

TEST_P(RequiredTools, OnlyTheFirstMissingToolIsNamed) {
  // Load runs first, so removing the tools afterwards avoids Load's own warnings about them.
  corvant.form.Form_Load();
  for (const char* tool : c.missing) corvant.removeTool(tool);
  if (c.reported) corvant.expectMissingToolWarning(c.reported);
  corvant.form.Form_Activate();
  EXPECT_FALSE(corvant.sys.ProgramEndRequested);
}

// Each row with more than one missing tool expects only the one checked first.
INSTANTIATE_TEST_SUITE_P(
    Activate, RequiredTools,
    ::testing::Values(ToolCase{"None", {}, nullptr},
                      ToolCase{"CsuAndCabarc", {"\\Csu.exe", "\\Cabarc.exe"}, "\\Csu.exe"},
                      ToolCase{"Extract", {"\\Extract.exe"}, "\\Extract.exe"},
                      ToolCase{"Pif", {"\\Extract.pif", "\\Expand.exe"}, "\\Extract.pif"},
                      ToolCase{"Cabarc", {"\\Cabarc.exe"}, "\\Cabarc.exe"},
                      ToolCase{"Expand", {"\\Expand.exe"}, "\\Expand.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same warning is scripted twice, once for start's activation and once for the extra one.
TEST(Activate, MissingToolIsNamedAtEveryActivation) {
  Corvant corvant;
  corvant.removeTool("\\Cabarc.exe");
  corvant.expectMissingToolWarning("\\Cabarc.exe");
  corvant.expectMissingToolWarning("\\Cabarc.exe");
  corvant.start();
  corvant.form.Form_Activate();
}

struct CrashCase {
  const char* ran;
  const char* tool;
  bool helpMessage;
};

using CrashMarker = CorvantCases<CrashCase>;

// Each "Ran" value is reported with a tool name; "2" names Csu.exe alone, while the others add the
// help message and set HelpMissingCab.
TEST_P(CrashMarker, IsReportedOnceAndCleared) {
  corvant.form.Form_Load();
  corvant.settings.SaveSetting("Content", "Ran", c.ran);
  corvant.dialogs.expectMessage(
      "It appears that you had a problem the last time you ran NT Corvalis. You need to "
      "check the file " +
          std::string(kApp) + c.tool +
          ". Right click the file, select Properties, then click on the Program tab and "
          "make sure that the Close ON Exit box is checked.",
      ui::kOkOnly, MsgResult::Ok);
  if (c.helpMessage)
    corvant.dialogs.expectMessage(
        "Please click on help and NT Corvalis will explain what else you need to check for. If everything "
        "appears to be OK then a file is corrupt and cannot be open or the CD is damaged.",
        ui::kOkOnly, MsgResult::Ok);
  corvant.form.Form_Activate();
  // The report clears "Ran", so nothing is repeated later.
  EXPECT_EQ(corvant.settings.GetSetting("Content", "Ran"), "");
  EXPECT_EQ(corvant.form.HelpMissingCab, c.helpMessage);

  // The marker is empty now: the next activation says nothing.
  corvant.form.Form_Activate();
}

INSTANTIATE_TEST_SUITE_P(Activate, CrashMarker,
                         ::testing::Values(CrashCase{"2", "\\Csu.exe", false},
                                           CrashCase{"1", "\\Expand.exe", true},
                                           CrashCase{"3", "\\Extract.exe", true},
                                           CrashCase{"9", "\\Csu.exe", true}));

// Tab 7 is disabled beforehand to show that activation enables all nine.
TEST(Activate, SetsTextsTabsAndCrcStatus) {
  Corvant corvant;
  corvant.form.SSTab1.SetTabEnabled(7, false);
  corvant.start();
  auto& form = corvant.form;
  EXPECT_EQ(form.CommonDir, "C:\\Program Files\\Common Files");
  EXPECT_EQ(form.Label34.Caption.get(), FindDependenciesIntroText());
  EXPECT_EQ(form.Label21.Caption.get(), InflateInstructionsText());
  EXPECT_EQ(form.Label22.Caption.get(), QuickScanIntroText());
  EXPECT_EQ(form.Label14.Caption.get(), AboutCrcText());
  EXPECT_EQ(form.Label15[Label15Index::kAboutVersionConflicts].Caption.get(), AboutVersionConflictsText());
  for (int tab = 0; tab < 9; ++tab) EXPECT_TRUE(form.SSTab1.TabEnabled(tab)) << tab;
  // Without CRC.sfc the status reads not saved, the save box is ticked and restoring a file is
  // disabled.
  EXPECT_EQ(form.Label9.Caption.get(), "System file CRCs not saved");
  EXPECT_EQ(form.Check3.Value.get(), 1);
  EXPECT_EQ(form.Check3.Caption.get(), "Save CRCs for System Files");
  EXPECT_FALSE(form.Command5[Command5Index::kRestoreAFile].Enabled.get());

  // After CRC.sfc and an archived file in Bckupdll\32bit appear, the next activation switches to
  // the update caption, unticks the box and enables restore.
  corvant.machine.writeFile(std::string(kApp) + "\\CRC.sfc", "[System]\r\nkernel32.dll=1234\r\n");
  corvant.setLastWrite(std::string(kApp) + "\\CRC.sfc", testkit::noonOf(2004, 11, 20));
  corvant.machine.writeFile("C:\\WINNT\\Bckupdll\\32bit\\old.dll", "archived");
  form.Form_Activate();
  EXPECT_EQ(form.Label9.Caption.get(), "CRCs last saved 11/20/2004");
  EXPECT_EQ(form.Check3.Value.get(), 0);
  EXPECT_EQ(form.Check3.Caption.get(), "Update CRCs for System Files");
  EXPECT_TRUE(form.Command5[Command5Index::kRestoreAFile].Enabled.get());
}

TEST(Activate, SmallScreenMovesTheWindowUp) {
  Corvant corvant;
  auto& reg = corvant.machine.platform().registry();
  platform::HKey key = 0;
  ASSERT_EQ(reg.createKey(platform::kHKeyLocalMachine, "Config\\0001\\Display\\Settings", key),
            platform::kErrorSuccess);
  // REG_SZ with its NUL: the eight bytes include the terminator.
  ASSERT_EQ(reg.setValue(key, "Resolution", platform::kRegSz, std::string("640,480\0", 8)),
            platform::kErrorSuccess);
  reg.closeKey(key);
  corvant.form.Top = 900;
  corvant.start();
  // With the 640,480 resolution, activation moves Top from 900 to 250.
  EXPECT_EQ(corvant.form.Top.get(), 250);
}

TEST(Activate, RegistryWithoutCommonFilesEndsTheProgram) {
  Corvant corvant;
  corvant.form.Form_Load();
  // Deleted after Load, so only Activate meets the missing value.
  corvant.sys.DeleteRegValue("Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
                             support::kRootLocalMachine);
  corvant.dialogs.expectMessage(
      "The Registry is missing information about the location of your commonfiles   This program will now "
      "shut "
      "down.",
      ui::kOkOnly, MsgResult::Ok);
  // Activation requests program end and stops, leaving Label34 empty.
  corvant.form.Form_Activate();
  EXPECT_TRUE(corvant.sys.ProgramEndRequested);
  // The steps after it did not run.
  EXPECT_EQ(corvant.form.Label34.Caption.get(), "");
}

TEST(Activate, FirstActivationCreatesNoloadQuietly) {
  Corvant corvant;
  corvant.start();
  // A first activation creates Noload.ini with the defaults without any message, since none is
  // scripted.
  EXPECT_EQ(corvant.sys.ReadIniString(std::string(kApp) + "\\Noload.ini", "Bypass", "C:\\WINNT\\Upgdlls\\"),
            "1");
}

// ---- The session ------------------------------------------------------------------------------

TEST(Session, SecondCopyOnTheSameMachineLoadsAndEndsAtItsFirstActivation) {
  // Both sessions below open the same folder and so share one machine.
  testkit::TempMachine machine;
  testkit::writeStartUpFiles(machine);
  SessionOptions options;
  options.machineFolder = machine.folder();
  std::string error;
  ExpectingDialogs firstDialogs;
  ui::NoEvents events;
  auto first = CorvantSession::open(options, firstDialogs, events, error);
  ASSERT_TRUE(first) << error;
  // start returns true while the copy keeps running and false once it has ended.
  EXPECT_TRUE(first->start());
  EXPECT_FALSE(first->ended());

  ExpectingDialogs secondDialogs;
  auto second = CorvantSession::open(options, secondDialogs, events, error);
  ASSERT_TRUE(second) << error;
  // The second copy's start reports the end its first activation requested.
  EXPECT_FALSE(second->start());
  EXPECT_TRUE(second->ended());
  // Its Load ran; its activation stopped before the texts of the tabs.
  EXPECT_EQ(second->form().Label15[Label15Index::kVersion].Caption.get(), "Version: 2.1.02");
  EXPECT_EQ(second->form().Label34.Caption.get(), "");

  // Later activations of the first copy go on.
  EXPECT_TRUE(first->activate());

  // Once the first copy has ended, a new one runs.
  first.reset();
  second.reset();
  ExpectingDialogs thirdDialogs;
  auto third = CorvantSession::open(options, thirdDialogs, events, error);
  ASSERT_TRUE(third) << error;
  EXPECT_TRUE(third->start());
  EXPECT_EQ(third->system().AppFolder, kApp);
}

// Points the default machine at a fresh folder and forgets CORVALIS_MACHINE for one test.
class DefaultMachineFolder {
 public:
  DefaultMachineFolder()
      : home_(std::filesystem::temp_directory_path() / ("corvalis-home-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(home_);
    saveAndSet("XDG_DATA_HOME", home_.string().c_str(), savedHome_);
    // A null value unsets the variable for the test.
    saveAndSet("CORVALIS_MACHINE", nullptr, savedMachine_);
  }
  ~DefaultMachineFolder() {
    restore("XDG_DATA_HOME", savedHome_);
    restore("CORVALIS_MACHINE", savedMachine_);
    std::filesystem::remove_all(home_);
  }
  // Asks the platform for its default folder while these variables are in force.
  std::filesystem::path machine() const { return platform::Machine::defaultFolder(); }

 private:
  static void saveAndSet(const char* name, const char* value, std::optional<std::string>& saved) {
    // saved stays nullopt when the variable was unset, so restore unsets it again.
    if (const char* old = std::getenv(name)) saved = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  static void restore(const char* name, const std::optional<std::string>& saved) {
    if (saved)
      ::setenv(name, saved->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::filesystem::path home_;
  std::optional<std::string> savedHome_, savedMachine_;
};

// A minimal machine: a C drive folder, the description file and the platform skeleton; false with
// error filled on any failure.
bool makeSmallMachine(const std::filesystem::path& folder, std::string& error) {
  std::filesystem::create_directories(folder / "drives/C");
  if (!platform::Machine::writeDescription(folder, testkit::TempMachineOptions::defaultDescription(), error))
    return false;
  auto platform = platform::Platform::open(folder, error);
  return platform && platform::createMachineSkeleton(*platform, error);
}

// The first open with no folder named makes the machine through the callback and names its folder
// in the notice; the second finds it, so the callback is not called and no notice is given.
TEST(Session, DefaultMachineIsMadeOnFirstUseAndNamedOnce) {
  DefaultMachineFolder home;
  int made = 0;
  SessionOptions options;
  options.makeDemoMachine = [&](const std::filesystem::path& folder, std::string& error) {
    ++made;
    return makeSmallMachine(folder, error);
  };
  ExpectingDialogs dialogs;
  ui::NoEvents events;
  std::string error, notice;
  auto session = CorvantSession::open(options, dialogs, events, error, &notice);
  ASSERT_TRUE(session) << error;
  EXPECT_EQ(made, 1);
  EXPECT_NE(notice.find(home.machine().string()), std::string::npos) << notice;
  EXPECT_EQ(session->platform().machine().folder(), home.machine());
  session.reset();

  std::string secondNotice;
  session = CorvantSession::open(options, dialogs, events, error, &secondNotice);
  ASSERT_TRUE(session) << error;
  EXPECT_EQ(made, 1);
  EXPECT_EQ(secondNotice, "");
}

// A named folder without a machine description is an error naming machine.ini, and makeDemoMachine
// must never be called for it.
TEST(Session, NamedFolderWithoutAMachineIsAnError) {
  testkit::TempMachine elsewhere;
  const auto empty = elsewhere.folder() / "nothing-here";
  std::filesystem::create_directories(empty);
  SessionOptions options;
  options.machineFolder = empty;
  options.makeDemoMachine = [](const std::filesystem::path&, std::string&) {
    ADD_FAILURE() << "a named folder must not get a demo machine";
    return false;
  };
  ExpectingDialogs dialogs;
  ui::NoEvents events;
  std::string error;
  EXPECT_FALSE(CorvantSession::open(options, dialogs, events, error));
  EXPECT_NE(error.find("machine.ini"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvalis::app
