// Save These Files on temporary machines with the installed Cabarc.exe: the questions in order, the
// cabinet's files, Lodata.sfc in its two parts, the busy animation, the final states of the
// commands, the backup folder question, and a failed cabinet that leaves the last save as it was.
#include "database/save_changed_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/sfc_file.h"
#include "database/tests/restore_save_machine.h"
#include "tools/cabinet/cabinet_extract.h"

namespace corvalis::database {
namespace {

using testing::kApp;
using testing::kSystem;
using testing::RestoreMachine;
using ui::MsgResult;

const std::string kAppCabinet = std::string(kApp) + "\\Lodata.cab";
const std::string kLodata = std::string(kApp) + "\\Lodata.sfc";
const std::string kSaves = "C:\\Saves";
constexpr const char* kCloseOthers =
    "Please ensure all other programs are closed. Nothing in the Taskbar or System Tray. Then click OK";
constexpr const char* kUpdateCrcs = "Please update the CRCs so that all information matches.";

std::string saveQuestion(int rows) {
  return "Do you want to save the " + std::to_string(rows) + " files that have changed?";
}

// The files of a cabinet, by stored name.
std::map<std::string, std::string> cabinetFiles(RestoreMachine& m, const std::string& windowsPath) {
  const auto out = m.machine.folder() / "cabinet-out";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  cabinet::CabinetExtraction how;
  how.place = [&](const std::string& name, std::string&) {
    return std::optional<cabinet::EntryTarget>(cabinet::EntryTarget{out / name, false});
  };
  cabinet::ExtractionReport report;
  std::string error;
  EXPECT_TRUE(cabinet::extractCabinet(m.machine.host(windowsPath), how, report, error)) << error;
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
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
    machine.writeFile(system("Advapi32.dll"), testkit::versionedDll({5, 0, 2195, 3}));
    machine.writeFile(system("NOTEPAD.EXE"), "notepad");
    machine.writeFile(system("VMM32.VXD"), "vmm");
    machine.writeFile(system("readme.txt"), "not a system file");
    machine.writeFile(std::string(kApp) + "\\Ofdata.sfc",
                      "ADVAPI32.DLL,5.00.2195.1,12/7/1999\r\nORIGINAL.SYS,5.00.2195.1,12/7/1999\r\n");
    for (const char* row : {"Advapi32.dll   5.00.2195.3", "GONE.DLL  deleted", "NOTEPAD.EXE  changed"})
      form.List5[0].AddItem(row);
  }
  void expectStart(int rows) {
    dialogs.expectMessage(saveQuestion(rows), ui::kYesNo, MsgResult::Yes);
    dialogs.expectMessage(kCloseOthers, ui::kOkOnly, MsgResult::Ok);
  }
  // What Lodata.sfc must hold: the system folder's records in listing order, then the originals
  // missing from it.
  std::string expectedLodata() {
    std::string text;
    const FileDateReader dates(sys);
    for (const auto& entry : machine.platform().files().listFiles(kSystem, kSystemFileMask)) {
      if (entry.name == "VMM32.VXD") continue;
      const std::string path = system(entry.name);
      text += FileRecordLine(FileRecord{entry.name, sys.FileVersionString(path), dates(path)});
    }
    return text + "ORIGINAL.SYS,5.00.2195.1,12/7/1999\r\n";
  }
};

TEST(SaveChangedFiles, AfterAComparisonAgainstTheSavedFilesOnlyExplains) {
  SaveMachine m;
  m.form.SaveFiles = true;
  m.dialogs.expectMessage(
      "To save these files you must click on Check System Files again. When prompted to compare System Files "
      "against the Saved Files, answer NO. Then you will be prompted to compare against the Windows original "
      "files, answer YES. You will then be able to save all added and changed files.",
      ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);
  EXPECT_FALSE(m.exists(kAppCabinet));
  EXPECT_FALSE(m.exists(kLodata));
  EXPECT_EQ(m.form.List5[0].ListCount(), 3);
}

TEST(SaveChangedFiles, TheFirstSavePacksTheListedFilesAndWritesLodataInItsTwoParts) {
  SaveMachine m;
  bool clipPlayed = false;
  bool picturesTurned = false;
  m.also = [&] {
    if (m.status() == "Saving information about changed files. Please Wait!" && m.form.Player.Playing)
      clipPlayed = true;
    if (m.status() == "Compressing files" && m.form.Image1[0].Visible && m.form.Timer1.Enabled &&
        !m.form.Player.Visible && !m.form.Label10[1].Enabled && !m.form.Label10[3].Enabled)
      picturesTurned = true;
  };
  m.expectStart(3);
  SaveChangedFiles(m.form);

  const auto files = cabinetFiles(m, kAppCabinet);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("NOTEPAD.EXE"), "notepad");
  EXPECT_EQ(files.at("Advapi32.dll"), testkit::versionedDll({5, 0, 2195, 3}));
  EXPECT_EQ(m.read(kLodata), m.expectedLodata());
  EXPECT_TRUE(clipPlayed);
  EXPECT_TRUE(picturesTurned);

  EXPECT_EQ(m.status(), "Finished saving files");
  EXPECT_EQ(m.form.List5[0].ListCount(), 0);
  EXPECT_FALSE(m.form.Timer1.Enabled);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.form.Image1[i].Visible) << i;
  EXPECT_TRUE(m.form.Label10[3].Enabled);
  EXPECT_TRUE(m.form.Label10[4].Enabled);
  EXPECT_FALSE(m.form.Label10[1].Enabled);
  EXPECT_FALSE(m.form.Label10[2].Enabled);
  EXPECT_TRUE(m.form.Command2[2].Enabled);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
  EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~of636.tmp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~lodata.tmp"));
  EXPECT_EQ(m.settings.GetSetting("Content", "AppPath"), m.sys.ShortPathOf(kApp));
}

TEST(SaveChangedFiles, ALaterSaveToAnotherFolderAsksWhereTheCabinetGoesAndAsksForTheCrcs) {
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    SaveMachine m;
    m.form.SaveFolder = kSaves;
    m.writeCabinet(kSaves + "\\Lodata.cab", {{"OLD.DLL", "old"}});
    m.machine.writeFile(kLodata, "OLD.DLL,1.0.0.0,1/1/2000\r\n");
    m.expectStart(3);
    m.dialogs.expectMessage("Would you like to have Corvalis save the backup files to C:\\Saves?", ui::kYesNo,
                            answer);
    m.dialogs.expectMessage(kUpdateCrcs, ui::kOkOnly, MsgResult::Ok);
    SaveChangedFiles(m.form);

    const bool moved = answer == MsgResult::Yes;
    EXPECT_EQ(m.exists(kSaves + "\\Lodata.cab"), moved);
    EXPECT_EQ(m.exists(kAppCabinet), !moved);
    const auto files = cabinetFiles(m, moved ? kSaves + "\\Lodata.cab" : kAppCabinet);
    EXPECT_EQ(files.count("NOTEPAD.EXE"), 1u);
    EXPECT_EQ(files.count("OLD.DLL"), 0u);
    EXPECT_EQ(m.read(kLodata), m.expectedLodata());
    EXPECT_EQ(m.form.Command2[2].Enabled.get(), moved);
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
  m.dialogs.expectMessage("Unable to save files", ui::kOkOnly, MsgResult::Ok);
  SaveChangedFiles(m.form);

  EXPECT_EQ(m.read(kAppCabinet), oldCabinet);
  EXPECT_EQ(m.read(kLodata), "OLD.DLL,1.0.0.0,1/1/2000\r\n");
  EXPECT_EQ(m.status(), "Unable to save files");
  EXPECT_EQ(m.form.List5[0].ListCount(), 3);
  EXPECT_TRUE(m.form.Command2[2].Enabled);
  EXPECT_TRUE(m.form.Label10[3].Enabled);
  EXPECT_TRUE(m.form.Label10[4].Enabled);
  EXPECT_FALSE(m.form.Timer1.Enabled);
  EXPECT_FALSE(m.sys.FolderExists(std::string(kApp) + "\\Temp"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\~lodata.tmp"));
}

TEST(SaveChangedFiles, TooLittleSpaceOrNoCabarcSavesNothing) {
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
    if (!c.cabarc) std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Cabarc.exe"));
    m.expectStart(3);
    m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    SaveChangedFiles(m.form);
    EXPECT_FALSE(m.exists(kAppCabinet));
    EXPECT_FALSE(m.exists(kLodata));
    EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
    EXPECT_TRUE(m.form.Label10[3].Enabled);
  }
}

}  // namespace
}  // namespace corvalis::database
