// Save These Files on temporary machines with the installed Cabarc.exe: the questions in order, the
// cabinet's files, Lodata.sfc in its two parts, the busy animation, the final states of the
// commands, the backup folder question, and a failed cabinet that leaves the last save as it was.
#include "database/save_changed_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/restore_panel.h"
#include "database/sfc_file.h"
#include "database/staged_replacement.h"
#include "database/tests/restore_save_machine.h"
#include "tools/cabinet/cabinet_extract.h"

namespace corvalis::database {
namespace {

using testing::kApp;
using testing::kSystem;
using testing::RestoreMachine;
using ui::MsgResult;

// RestoreMachine sets SaveFolder to kApp, so by default the cabinet and Lodata.sfc are both
// written there.
const std::string kAppCabinet = std::string(kApp) + "\\Lodata.cab";
const std::string kLodata = std::string(kApp) + "\\Lodata.sfc";
// This is a save folder other than kApp. When SaveFolder is set to it, a save also asks whether
// the cabinet should go there.
const std::string kSaves = "C:\\Saves";
// This is the second question of every save, shown only after Yes to the save question.
constexpr const char* kCloseOthers =
    "Please ensure all other programs are closed. Nothing in the Taskbar or System Tray. Then click OK";
// In the tests shown, this message comes last whenever SaveFolder is C:\Saves, even when the
// cabinet could not be copied there.
constexpr const char* kUpdateCrcs = "Please update the CRCs so that all information matches.";

// The count is the number of rows in the changed-files list: for example, 3 rows give "Do you want
// to save the 3 files that have changed?".
std::string saveQuestion(int rows) {
  return "Do you want to save the " + std::to_string(rows) + " files that have changed?";
}

// The files of a cabinet, by stored name.
std::map<std::string, std::string> cabinetFiles(RestoreMachine& m, const std::string& windowsPath) {
  // The output folder is wiped first, so files from an earlier call in the same test are not
  // counted as members of this cabinet.
  const auto out = m.machine.folder() / "cabinet-out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  cabinet::CabinetExtraction how;
  // Every member is placed under its stored name in the output folder. The second parameter is not
  // used.
  how.place = [&](const std::string& name, std::string&) {
    return std::optional<cabinet::EntryTarget>(cabinet::EntryTarget{out / name, false});
  };
  cabinet::ExtractionReport report;
  std::string error;
  // A failed extraction fails the test, but the folder is still read, so the test goes on with
  // whatever was extracted.
  EXPECT_TRUE(cabinet::extractCabinet(m.machine.host(windowsPath), how, report, error)) << error;
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    // Members are read in binary mode, so a comparison with the written bytes is exact.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// A machine with three changed files listed, one of them gone from the system folder, and an
// original record of a file that is not there.
struct SaveMachine : RestoreMachine {
  explicit SaveMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : RestoreMachine(std::move(description)) {
    // Advapi32.dll is version 5.0.2195.3, while Ofdata.sfc records it as 5.00.2195.1. ORIGINAL.SYS
    // has a record in Ofdata.sfc but no file in the system folder, and readme.txt is a file that
    // is not a system file.
    machine.writeFile(system("Advapi32.dll"), testkit::versionedDll({5, 0, 2195, 3}));
    machine.writeFile(system("NOTEPAD.EXE"), "notepad");
    machine.writeFile(system("VMM32.VXD"), "vmm");
    machine.writeFile(system("readme.txt"), "not a system file");
    machine.writeFile(std::string(kApp) + "\\Ofdata.sfc",
                      "ADVAPI32.DLL,5.00.2195.1,12/7/1999\r\nORIGINAL.SYS,5.00.2195.1,12/7/1999\r\n");
    // GONE.DLL is listed but has no file, so it cannot be packed. VMM32.VXD exists but is not
    // listed.
    for (const char* row : {"Advapi32.dll   5.00.2195.3", "GONE.DLL  deleted", "NOTEPAD.EXE  changed"})
      form.List5[app::List5Index::kChangedFiles].AddItem(row);
  }
  // Both opening dialogs are queued in the order the save shows them. The rows argument must equal
  // the list's row count at the time of the save.
  void expectStart(int rows) {
    dialogs.expectMessage(saveQuestion(rows), ui::kYesNo, MsgResult::Yes);
    dialogs.expectMessage(kCloseOthers, ui::kOkOnly, MsgResult::Ok);
  }
  // What Lodata.sfc must hold: the system folder's records in listing order, then the originals
  // missing from it.
  std::string expectedLodata() {
    std::string text;
    const FileDateReader dates(sys);
    // The records follow the order of listFiles under kSystemFileMask. VMM32.VXD and any name with
    // a comma are expected to be absent, even though they are in the system folder.
    for (const auto& entry : machine.platform().files().listFiles(kSystem, kSystemFileMask)) {
      if (entry.name == "VMM32.VXD" || entry.name.find(',') != std::string::npos) continue;
      const std::string path = system(entry.name);
      // Each line holds the file's version string and its date as FileDateReader reads them.
      text += FileRecordLine(FileRecord{entry.name, sys.FileVersionString(path), dates(path)});
    }
    // ADVAPI32.DLL from Ofdata.sfc is not repeated here, because the system folder already has
    // that file. Only ORIGINAL.SYS is added at the end.
    return text + "ORIGINAL.SYS,5.00.2195.1,12/7/1999\r\n";
  }
};

TEST(SaveChangedFiles, AfterAComparisonAgainstTheSavedFilesOnlyExplains) {
  SaveMachine m;
  // With SaveFiles set, the listed rows come from a comparison against the saved files. The save
  // then only shows the explanation, writes nothing and leaves all 3 rows listed.
  m.form.SaveFiles = true;
  m.dialogs.expectMessage(
      "To save these files you must click on Check System Files again. When prompted to compare System Files "
      "against the Saved Files, answer NO. Then you will be prompted to compare against the Windows original "
      "files, answer YES. You will then be able to save all added and changed files.",
      ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);
  EXPECT_FALSE(m.exists(kAppCabinet));
  EXPECT_FALSE(m.exists(kLodata));
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].ListCount(), 3);
}

TEST(SaveChangedFiles, TheFirstSavePacksTheListedFilesAndWritesLodataInItsTwoParts) {
  SaveMachine m;
  bool clipPlayed = false;
  bool picturesTurned = false;
  // m.also is called while the save runs. It records whether the clip was playing during the
  // information step. It also records whether, during compression, the first picture was shown
  // with Timer1 running, the player hidden and both commands disabled.
  m.also = [&] {
    if (m.status() == "Saving information about changed files. Please Wait!" && m.form.Player.Playing)
      clipPlayed = true;
    if (m.status() == "Compressing files" && m.form.Image1[app::Image1Index::kFirstPicture].Visible &&
        m.form.Timer1.Enabled && !m.form.Player.Visible &&
        !m.form.Label10[app::Label10Index::kSaveTheseFiles].Enabled &&
        !m.form.Label10[app::Label10Index::kCheckSystemFiles].Enabled)
      picturesTurned = true;
  };
  m.expectStart(3);
  SaveChangedFiles(m.form);

  const auto files = cabinetFiles(m, kAppCabinet);
  // Only two members are packed, because GONE.DLL has no file. Members keep the case of their
  // listed names, as "Advapi32.dll" shows.
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("NOTEPAD.EXE"), "notepad");
  EXPECT_EQ(files.at("Advapi32.dll"), testkit::versionedDll({5, 0, 2195, 3}));
  EXPECT_EQ(m.read(kLodata), m.expectedLodata());
  EXPECT_TRUE(clipPlayed);
  EXPECT_TRUE(picturesTurned);

  EXPECT_EQ(m.status(), "Finished saving files");
  // A finished save empties the list, stops the animation and hides every picture. Checking and
  // restoring are enabled again, and restoring from the last save becomes possible because a
  // cabinet now exists.
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].ListCount(), 0);
  EXPECT_FALSE(m.form.Timer1.Enabled);
  for (int i = app::Image1Index::kFirstPicture; i <= app::Image1Index::kLastPicture; ++i)
    EXPECT_FALSE(m.form.Image1[i].Visible) << i;
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kCheckSystemFiles].Enabled);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kSaveTheseFiles].Enabled);
  EXPECT_FALSE(m.form.Label10[app::Label10Index::kRemoveFromList].Enabled);
  EXPECT_TRUE(m.form.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  // The copies made in kApp\Temp and both temporary record files are removed once the save is
  // done.
  EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~of636.tmp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~lodata.tmp"));
  // The AppPath setting under "Content" holds the short form of the app folder's path.
  EXPECT_EQ(m.settings.GetSetting("Content", "AppPath"), m.sys.ShortPathOf(kApp));
}

TEST(SaveChangedFiles, ALaterSaveToAnotherFolderAsksWhereTheCabinetGoesAndAsksForTheCrcs) {
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    SaveMachine m;
    m.form.SaveFolder = kSaves;
    // Both an old cabinet in C:\Saves and an old Lodata.sfc exist. The new save replaces them
    // whatever the answer: OLD.DLL is in neither the new cabinet nor the new records.
    m.writeCabinet(kSaves + "\\Lodata.cab", {{"OLD.DLL", "old"}});
    m.machine.writeFile(kLodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
    m.expectStart(3);
    m.dialogs.expectMessage("Would you like to have Corvalis save the backup files to C:\\Saves?", ui::kYesNo,
                            answer);
    m.dialogs.expectMessage(kUpdateCrcs, ui::kOkOnly, MsgResult::Ok);
    SaveChangedFiles(m.form);

    // Yes moves the cabinet to C:\Saves and leaves none in kApp, while No keeps it in kApp.
    // Restoring from the last save is enabled only after Yes.
    const bool moved = answer == MsgResult::Yes;
    EXPECT_EQ(m.exists(kSaves + "\\Lodata.cab"), moved);
    EXPECT_EQ(m.exists(kAppCabinet), !moved);
    const auto files = cabinetFiles(m, moved ? kSaves + "\\Lodata.cab" : kAppCabinet);
    EXPECT_EQ(files.count("NOTEPAD.EXE"), 1u);
    EXPECT_EQ(files.count("OLD.DLL"), 0u);
    EXPECT_EQ(m.read(kLodata), m.expectedLodata());
    EXPECT_EQ(m.form.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled.get(), moved);
  }
}

TEST(SaveChangedFiles, AFailedCabinetKeepsTheLastSaveAsItWas) {
  SaveMachine m;
  m.writeCabinet(kAppCabinet, {{"OLD.DLL", "old"}});
  const std::string oldCabinet = m.read(kAppCabinet);
  m.machine.writeFile(kLodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  // Not a program: the run fails and no cabinet is made.
  std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Cabarc.exe"));
  m.machine.writeFile(std::string(kApp) + "\\Cabarc.exe", "not a program");
  m.expectStart(3);
  m.dialogs.expectMessage("Unable to save files\r\n" + platform::winErrorMessage(platform::kErrorBadFormat),
                          ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);

  // After the failure, the cabinet and Lodata.sfc are byte-equal to what they were, the 3 rows
  // stay listed, and the commands and timer are back to their idle state.
  EXPECT_EQ(m.read(kAppCabinet), oldCabinet);
  EXPECT_EQ(m.read(kLodata), "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  EXPECT_EQ(m.status(), "Unable to save files");
  EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].ListCount(), 3);
  EXPECT_TRUE(m.form.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Enabled);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kCheckSystemFiles].Enabled);
  EXPECT_TRUE(m.form.Label10[app::Label10Index::kRestoreAFile].Enabled);
  EXPECT_FALSE(m.form.Timer1.Enabled);
  EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~lodata.tmp"));
}

TEST(SaveChangedFiles, TooLittleSpaceOrNoCabarcSavesNothing) {
  // The "space" case has 100 free bytes. The "cabarc" case has 4 GiB free but no Cabarc.exe. Each
  // message is matched exactly as the program words it.
  struct Case {
    const char* what;
    std::uint64_t freeBytes;
    bool cabarc;
    std::string message;
  };
  for (const Case& c :
       {Case{"space", 100, true, "There is not enough free space on this drive to preform this task."},
        Case{"cabarc", 1ull << 32, false, std::string("The file ") + kApp + "\\Cabarc.exe is missing."}}) {
    SCOPED_TRACE(c.what);
    auto description = testkit::TempMachineOptions::defaultDescription();
    description.drives.at('C').freeBytes = c.freeBytes;
    SaveMachine m(description);
    // Cabarc.exe is removed only after the machine is built, because the RestoreMachine
    // constructor expects it to be installed.
    if (!c.cabarc) std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Cabarc.exe"));
    m.expectStart(3);
    m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    SaveChangedFiles(m.form);
    // Neither check writes the cabinet or Lodata.sfc, and both leave the mouse pointer and Check
    // System Files ready for use.
    EXPECT_FALSE(m.exists(kAppCabinet));
    EXPECT_FALSE(m.exists(kLodata));
    EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
    EXPECT_TRUE(m.form.Label10[app::Label10Index::kCheckSystemFiles].Enabled);
  }
}

// ---- Nothing lost ------------------------------------------------------------------------------

// Real-size system files go through the real Cabarc.exe into Lodata.cab and come back byte-equal
// through the real Extract.exe and the restart; a copy left in Temp by an earlier run is not packed.
TEST(SaveChangedFiles, LargeFilesSavedComeBackWholeThroughTheRestore) {
  // A plain RestoreMachine is used, so only the three large files are listed.
  RestoreMachine m;
  // Each seed gives different random contents, so every DLL is distinct. Each DLL stays close to
  // its stated size even after compression.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"SHELL32.DLL", testing::largeDll(3'000'000, 11)},
      {"MSHTML.DLL", testing::largeDll(1'500'000, 12)},
      {"COMCTL32.DLL", testing::largeDll(600'000, 13)}};
  for (const auto& [name, bytes] : files) {
    m.machine.writeFile(m.system(name), bytes);
    m.form.List5[app::List5Index::kChangedFiles].AddItem(name + "  changed");
  }
  // This file in kApp\Temp is left over from an earlier run. The cabinet must hold exactly the
  // three listed files and not this one.
  m.machine.writeFile(std::string(kApp) + "\\Temp\\STALE.DLL", "left by an earlier save");
  m.dialogs.expectMessage(saveQuestion(3), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage(kCloseOthers, ui::kOkOnly, MsgResult::Ok);
  // The save object is run directly so that saved() can be checked. If saving fails, the status is
  // printed.
  ChangedFilesSave save(m.form);
  save.Run();
  ASSERT_TRUE(save.saved()) << m.status();
  const auto saved = cabinetFiles(m, kAppCabinet);
  EXPECT_EQ(saved.size(), files.size());
  EXPECT_EQ(saved.count("STALE.DLL"), 0u);

  m.form.Check4.Value = 0;
  AttachRestorePanel(m.form);
  // Each file is changed again and then made the only selected row, and the last-save restore is
  // clicked. Each restore only stages the file and asks for a reboot. The single restart puts all
  // three in place, and each must then match its saved bytes.
  for (const auto& [name, bytes] : files) {
    m.machine.writeFile(m.system(name), "changed since the save");
    m.form.List5[app::List5Index::kChangedFiles].Clear();
    m.form.List5[app::List5Index::kChangedFiles].ListIndex =
        m.form.List5[app::List5Index::kChangedFiles].AddItem(name);
    m.dialogs.expectMessage("Replace C:\\WINNT\\SYSTEM32\\" + name + " with the last saved file?", ui::kYesNo,
                            MsgResult::Yes);
    m.form.Command2[app::Command2Index::kRestoreUsingLastSaveFile].Click();
    EXPECT_EQ(m.status(), "Reboot to finish updating " + name);
  }
  m.restart();
  for (const auto& [name, bytes] : files) EXPECT_TRUE(m.read(m.system(name)) == bytes) << name;
}

// A cabinet left in Temp by an earlier run never counts as this run's: Cabarc.exe finds nothing to
// pack, fails, and the last save stays as it was.
TEST(SaveChangedFiles, ACabinetLeftInTempIsNotTakenForASave) {
  SaveMachine m;
  m.form.List5[app::List5Index::kChangedFiles].Clear();
  // The only row is a deleted file, so nothing is copied into Temp for Cabarc.exe to pack.
  m.form.List5[app::List5Index::kChangedFiles].AddItem("GONE.DLL  deleted");
  m.writeCabinet(kAppCabinet, {{"OLD.DLL", "old"}});
  const std::string oldCabinet = m.read(kAppCabinet);
  m.machine.writeFile(kLodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  // A stale cabinet sits at the very path where Cabarc.exe writes its output. The save must not
  // take it as this run's cabinet just because the file exists.
  m.writeCabinet(std::string(kApp) + "\\Temp\\Lodata.cab", {{"STALE.DLL", "stale"}});
  m.expectStart(1);
  // The message names the exit code and the output path that Cabarc.exe did not make.
  m.dialogs.expectMessage("Unable to save files\r\nCabarc.exe ended with exit code 1 and did not make " +
                              std::string(kApp) + "\\Temp\\Lodata.cab.",
                          ui::kOkOnly, MsgResult::Ok);
  ChangedFilesSave save(m.form);
  save.Run();
  EXPECT_FALSE(save.saved());
  EXPECT_EQ(m.read(kAppCabinet), oldCabinet);
  EXPECT_EQ(m.read(kLodata), "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  EXPECT_EQ(m.status(), "Unable to save files");
  EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
}

// A last save that cannot be replaced (read-only Lodata.sfc or Lodata.cab) is told, stays exactly as
// it was, and no temporary file is left behind.
TEST(SaveChangedFiles, AReadOnlyLastSaveIsToldAndKept) {
  // refused is the path the message must name. When both files are read-only, Lodata.sfc is the
  // one reported.
  struct Case {
    bool sfcReadOnly;
    bool cabinetReadOnly;
    std::string refused;
  };
  for (const Case& c :
       {Case{true, false, kLodata}, Case{false, true, kAppCabinet}, Case{true, true, kLodata}}) {
    SCOPED_TRACE(std::to_string(c.sfcReadOnly) + std::to_string(c.cabinetReadOnly));
    SaveMachine m;
    m.writeCabinet(kAppCabinet, {{"OLD.DLL", "old"}});
    const std::string oldCabinet = m.read(kAppCabinet);
    m.machine.writeFile(kLodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
    if (c.sfcReadOnly) m.setReadOnly(kLodata);
    if (c.cabinetReadOnly) m.setReadOnly(kAppCabinet);
    m.expectStart(3);
    m.dialogs.expectMessage("Unable to save files\r\n" + c.refused + ": Access is denied.", ui::kOkOnly,
                            MsgResult::Ok);
    ChangedFilesSave save(m.form);
    save.Run();
    EXPECT_FALSE(save.saved());
    EXPECT_EQ(m.read(kAppCabinet), oldCabinet);
    EXPECT_EQ(m.read(kLodata), "OLD.DLL,1.0.0.0,1/1/2000\r\n");
    EXPECT_EQ(m.form.List5[app::List5Index::kChangedFiles].ListCount(), 3);
    // None of the temporary names used while replacing the last save may remain after the failure.
    for (const char* temporary : {"\\~lodata.tmp", "\\~lodata.old", "\\~of636.tmp"})
      EXPECT_FALSE(m.exists(std::string(kApp) + temporary)) << temporary;
    EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
  }
}

// The cabinet copied to SaveFolder replaces the one there only once it is whole there; otherwise the
// user is told, the old one stays, and the new one stays in AppFolder.
TEST(SaveChangedFiles, ACabinetThatCannotReplaceTheOneInTheSaveFolderStaysInAppFolder) {
  SaveMachine m;
  m.form.SaveFolder = kSaves;
  m.writeCabinet(kSaves + "\\Lodata.cab", {{"OLD.DLL", "old"}});
  const std::string oldCabinet = m.read(kSaves + "\\Lodata.cab");
  // Only the copy in C:\Saves is read-only. The save itself succeeds, but copying its cabinet over
  // the old one is refused.
  m.setReadOnly(kSaves + "\\Lodata.cab");
  m.expectStart(3);
  m.dialogs.expectMessage("Would you like to have Corvalis save the backup files to C:\\Saves?", ui::kYesNo,
                          MsgResult::Yes);
  m.dialogs.expectMessage(
      "Unable to copy the cabinet to C:\\Saves\\Lodata.cab: Access is denied.\r\nIt stays as " + kAppCabinet +
          ".",
      ui::kOkOnly, MsgResult::Ok);
  m.dialogs.expectMessage(kUpdateCrcs, ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);
  // The old cabinet in C:\Saves is unchanged and no partial ~lodata.cab is left beside it. The new
  // cabinet stays in kApp with the new files.
  EXPECT_EQ(m.read(kSaves + "\\Lodata.cab"), oldCabinet);
  EXPECT_FALSE(m.exists(kSaves + "\\~lodata.cab"));
  EXPECT_EQ(cabinetFiles(m, kAppCabinet).count("NOTEPAD.EXE"), 1u);
}

// The estimate covers the copies, the cabinet made of them and its copy: three times the listed
// files' size, before the factor 1.4. The file's size is what counts here, so it may compress well.
TEST(SaveChangedFiles, TheSpaceEstimateCoversTheCopiesAndBothCabinets) {
  constexpr std::size_t kSize = 1'000'000;
  // The estimate needs about 3 × 1.4 = 4.2 times the file's size: roughly 4,200,000 bytes for this
  // file. 3,000,000 free bytes are too few, and 5,000,000 are enough.
  for (const std::uint64_t freeBytes : {std::uint64_t{3 * kSize}, std::uint64_t{5 * kSize}}) {
    SCOPED_TRACE(freeBytes);
    auto description = testkit::TempMachineOptions::defaultDescription();
    description.drives.at('C').freeBytes = freeBytes;
    RestoreMachine m(description);
    pe::ImageSpec spec;
    spec.dll = true;
    // The filler makes the file about kSize bytes. Headers make it slightly larger, which the
    // 5,000,000-byte case still covers.
    spec.fillerSize = kSize;
    m.machine.writeFile(m.system("BIG.DLL"), pe::buildImage(spec));
    m.form.List5[app::List5Index::kChangedFiles].AddItem("BIG.DLL  changed");
    // The limit is computed from kSize. This is close enough, because neither free amount is near
    // 4.2 × kSize.
    const bool fits = freeBytes > 4.2 * kSize;
    m.dialogs.expectMessage(saveQuestion(1), ui::kYesNo, MsgResult::Yes);
    m.dialogs.expectMessage(kCloseOthers, ui::kOkOnly, MsgResult::Ok);
    if (!fits)
      m.dialogs.expectMessage("There is not enough free space on this drive to preform this task.",
                              ui::kOkOnly, MsgResult::Ok);
    ChangedFilesSave save(m.form);
    save.Run();
    EXPECT_EQ(save.saved(), fits);
  }
}

// A long name with a comma would shift every field of Lodata.sfc after it; such a file is left out of
// the save and the user is told, and every record written reads back as itself.
TEST(SaveChangedFiles, ANameWithACommaIsLeftOutAndToldAndLodataReadsBack) {
  SaveMachine m;
  m.machine.writeFile(m.system("A,B.DLL"), testkit::versionedDll({1, 0, 0, 1}));
  m.form.List5[app::List5Index::kChangedFiles].AddItem("A,B.DLL  added");
  // The comma name adds a fourth row, so the question counts 4 files even though only the others
  // are saved.
  m.expectStart(4);
  m.dialogs.expectMessage(
      "These files were not saved, because their names hold a comma, which Lodata.sfc cannot "
      "record:\r\nA,B.DLL",
      ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);
  // Leaving a file out does not fail the save: the status is still "Finished saving files".
  EXPECT_EQ(m.status(), "Finished saving files");
  EXPECT_EQ(cabinetFiles(m, kAppCabinet).count("A,B.DLL"), 0u);
  const std::vector<FileRecord> records = ReadFileRecords(m.read(kLodata));
  ASSERT_FALSE(records.empty());
  for (const FileRecord& record : records) {
    // Every record must name a file that exists or the ORIGINAL.SYS carried over from Ofdata.sfc.
    // A version must be empty or start with a digit. A record shifted by a comma would break both
    // checks.
    EXPECT_TRUE(m.exists(m.system(record.name)) || record.name == "ORIGINAL.SYS") << record.name;
    EXPECT_TRUE(record.version.empty() || std::isdigit(static_cast<unsigned char>(record.version[0])))
        << record.version;
  }
  EXPECT_EQ(m.read(kLodata), m.expectedLodata());
}

}  // namespace
}  // namespace corvalis::database
