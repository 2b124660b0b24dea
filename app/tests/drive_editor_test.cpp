// The editor of the drives not searched, on a machine with a system drive C, a CD-ROM drive D without a
// disc and a second hard drive E: Noload.ini on the machine and the label that lists the drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/skip_lists.h"
#include "app/tests/frame_machine.h"

namespace corvalis::app {
namespace {

using testing::FrameMachine;
using testing::kApp;
using ui::MsgResult;

// The label's text when no drive is left out; each left-out drive adds its letter, a colon and
// four spaces, so C and E give "C:    E:    " after it.
constexpr const char* kHeading = "Drives not to be searched:  ";

// The test kit's default machine plus D and E: C and E carry labels and are listed as "c:
// [SYSTEM]" and "e: [DATA]", while D has none and is listed as "d:".
platform::MachineDescription threeDrives() {
  auto d = testkit::TempMachineOptions::defaultDescription();
  d.drives['C'].label = "SYSTEM";
  // D is the CD-ROM without a disc, the one drive the editor refuses to leave out.
  d.drives['D'] = platform::Drive{'D', platform::DriveKind::CdRom, "", "drives/D", std::nullopt, "", 0};
  d.drives['E'] =
      platform::Drive{'E', platform::DriveKind::Fixed, "NTFS", "drives/E", std::nullopt, "DATA", 0};
  return d;
}

struct EditorMachine : FrameMachine {
  // Every test on this fixture starts with the editor already open, as after a click on the Edit
  // Drives button.
  EditorMachine() : FrameMachine(threeDrives()) { form.Command8_Click(Command8Index::kEditDrives); }

  // Matches the listed text exactly, so an entry must include its label, e.g. "e: [DATA]"; a name
  // not in the list fails the test instead of leaving the earlier selection in place.
  void select(const std::string& entry) {
    for (int i = 0; i < form.Drive5.ListCount(); ++i) {
      if (form.Drive5.List(i) != entry) continue;
      form.Drive5.ListIndex = i;
      form.Drive5.Drive = entry;
      return;
    }
    ADD_FAILURE() << entry << " is not listed";
  }
  // Keys are the upper-case letter and colon, e.g. "C:"; a drive with no entry reads as "".
  std::string noReadDrive(const std::string& key) {
    return sys.ReadIniString(NoloadIniPath(sys), kNoReadDriveSection, key);
  }
  // The raw file text, for checks that compare or search the whole file.
  std::string noload() { return read(std::string(kApp) + "\\Noload.ini"); }
};

TEST(DriveEditor, CaptionsSayWhatTheButtonsDo) {
  FrameMachine m;
  // The captions are checked as the window shows them, "search" included.
  EXPECT_EQ(m.form.Command8[Command8Index::kEditDrives].Caption.get(), "Edit Drives to be search");
  EXPECT_EQ(m.form.Command8[Command8Index::kSearchThisDrive].Caption.get(), "Search this Drive");
  EXPECT_EQ(m.form.Command8[Command8Index::kDoNotSearchThisDrive].Caption.get(), "Do not search this Drive");
  EXPECT_EQ(m.form.Command8[Command8Index::kFinished].Caption.get(), "Finished");
}

TEST(DriveEditor, OpensWithTheMachinesDrivesAndClosesAgain) {
  EditorMachine m;
  Form1& f = m.form;
  EXPECT_EQ(f.Drive5.Items(), (std::vector<std::string>{"c: [SYSTEM]", "d:", "e: [DATA]"}));
  EXPECT_EQ(f.Drive5.Drive.get(), "c: [SYSTEM]");
  EXPECT_EQ(f.Label35.Caption.get(), kHeading);
  for (ui::Control* shown : std::vector<ui::Control*>{
           &f.Label35, &f.Drive5, &f.Command8[Command8Index::kSearchThisDrive],
           &f.Command8[Command8Index::kDoNotSearchThisDrive], &f.Command8[Command8Index::kFinished]})
    EXPECT_TRUE(shown->Visible) << shown->id();
  EXPECT_FALSE(f.Label15[Label15Index::kAboutVersionConflicts].Visible);
  EXPECT_FALSE(f.Command8[Command8Index::kEditDrives].Visible);

  f.Command8_Click(Command8Index::kFinished);
  for (ui::Control* hidden : std::vector<ui::Control*>{
           &f.Label35, &f.Drive5, &f.Command8[Command8Index::kSearchThisDrive],
           &f.Command8[Command8Index::kDoNotSearchThisDrive], &f.Command8[Command8Index::kFinished]})
    EXPECT_FALSE(hidden->Visible) << hidden->id();
  EXPECT_TRUE(f.Label15[Label15Index::kAboutVersionConflicts].Visible);
  EXPECT_TRUE(f.Command8[Command8Index::kEditDrives].Visible);
}

TEST(DriveEditor, ACdRomDriveCannotBeLeftOut) {
  EditorMachine m;
  m.select("d:");
  // The message is expected before the click that shows it.
  m.dialogs.expectMessage("Local hard drives only. This is a CDRom", ui::kOkOnly, MsgResult::Ok);
  m.form.Command8_Click(Command8Index::kDoNotSearchThisDrive);
  EXPECT_EQ(m.noReadDrive("D:"), "");
  // A refused drive writes nothing, so Noload.ini is not even created.
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\Noload.ini"));
  EXPECT_EQ(m.form.Label35.Caption.get(), kHeading);
}

TEST(DriveEditor, LeftOutDrivesAreListedInTheOrderOfTheDriveList) {
  EditorMachine m;
  m.select("e: [DATA]");
  m.form.Command8_Click(Command8Index::kDoNotSearchThisDrive);
  // E is left out first, yet the label puts C before E once C follows.
  EXPECT_EQ(m.form.Label35.Caption.get(), std::string(kHeading) + "E:    ");
  m.select("c: [SYSTEM]");
  m.form.Command8_Click(Command8Index::kDoNotSearchThisDrive);
  EXPECT_EQ(m.form.Label35.Caption.get(), std::string(kHeading) + "C:    E:    ");
  EXPECT_EQ(m.noReadDrive("C:"), "1");
  EXPECT_EQ(m.noReadDrive("E:"), "1");
  EXPECT_NE(m.noload().find("C:=1"), std::string::npos) << m.noload();
}

TEST(DriveEditor, SearchingADriveAgainRemovesOnlyAnExcludedOne) {
  EditorMachine m;
  for (const char* entry : {"c: [SYSTEM]", "e: [DATA]"}) {
    m.select(entry);
    m.form.Command8_Click(Command8Index::kDoNotSearchThisDrive);
  }
  const std::string before = m.noload();

  // D was never left out: Noload.ini stays as it was, and the label still lists C and E.
  m.select("d:");
  m.form.Command8_Click(Command8Index::kSearchThisDrive);
  // The whole file is compared, so even an empty or reordered section would show up.
  EXPECT_EQ(m.noload(), before);
  EXPECT_EQ(m.form.Label35.Caption.get(), std::string(kHeading) + "C:    E:    ");

  // Searching C again removes only its key; E's entry and its place in the label stay.
  m.select("c: [SYSTEM]");
  m.form.Command8_Click(Command8Index::kSearchThisDrive);
  EXPECT_EQ(m.noReadDrive("C:"), "");
  EXPECT_EQ(m.noReadDrive("E:"), "1");
  EXPECT_EQ(m.form.Label35.Caption.get(), std::string(kHeading) + "E:    ");
}

}  // namespace
}  // namespace corvalis::app
