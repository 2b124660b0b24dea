// The CRC verdict of DLL Info for one system file, with the real Csu.exe run through Run.bat.
#include "crc/system_file_crc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crc/tests/crc_machine.h"

namespace corvalis::crc {
namespace {

using testing::CrcMachine;
using testing::kApp;
using ui::MsgResult;

struct DllInfoMachine : CrcMachine {
  DllInfoMachine() {
    writeSystemFile("USER32.DLL", "user");
    writeLargeSystemDll("Shell Extras.dll");
    form.Label29.Caption = "header";
  }
  void saveCrcs() {
    click(app::Label8Index::kCheckSystemFiles);
    ASSERT_EQ(status(), "Finished saving CRCs");
  }
  std::string check(std::string path) {
    CheckSystemFileCrc(form, path);
    return path;
  }
};

TEST(CheckSystemFileCrc, UnchangedIsOkAndChangedTurnsTheHeaderRed) {
  DllInfoMachine m;
  m.saveCrcs();
  EXPECT_EQ(m.check(m.system("USER32.DLL")), "USER32.DLL");
  EXPECT_EQ(m.form.Label29.Caption.get(), "header   CRC OK");
  EXPECT_EQ(m.form.Label29.ForeColor.get(), ui::kBlack);
  EXPECT_FALSE(m.exists(m.app("Run.bat")));
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");

  // A long name is looked up by its 8.3 name, as the save stored it.
  m.form.Label29.Caption = "header";
  EXPECT_EQ(m.check(m.system("Shell Extras.dll")), "SHELLE~1.DLL");
  EXPECT_EQ(m.form.Label29.Caption.get(), "header   CRC OK");

  m.writeSystemFile("USER32.DLL", "User");
  m.form.Label29.Caption = "header";
  m.check(m.system("USER32.DLL"));
  EXPECT_EQ(m.form.Label29.Caption.get(), "header    CRC Changed! ");
  EXPECT_EQ(m.form.Label29.ForeColor.get(), ui::kRed);
}

TEST(CheckSystemFileCrc, FilesOutsideTheSystemFolderGetNoVerdictAndNoMessage) {
  DllInfoMachine m;
  m.saveCrcs();
  m.machine.writeFile("C:\\WINNT\\system32\\drivers\\X.SYS", "driver");
  m.machine.writeFile("C:\\Apps\\USER32.DLL", "elsewhere");
  for (const char* path : {"C:\\WINNT\\system32\\drivers\\X.SYS", "C:\\Apps\\USER32.DLL",
                           "C:\\WINNT\\system32\\MISSING.DLL", ""}) {
    SCOPED_TRACE(path);
    m.check(path);
    EXPECT_EQ(m.form.Label29.Caption.get(), "header");
  }
}

TEST(CheckSystemFileCrc, WithoutSavedCrcsItSaysItCannotTell) {
  DllInfoMachine m;
  m.dialogs.expectMessage("CRCs not saved, so cannot tell if the file is corrupt.", ui::kOkOnly,
                          MsgResult::Ok);
  m.check(m.system("USER32.DLL"));
  EXPECT_EQ(m.form.Label29.Caption.get(), "header");
}

TEST(CheckSystemFileCrc, AnEarlierRunsOutputNeverPassesForThisFiles) {
  DllInfoMachine m;
  m.saveCrcs();
  // Output of an earlier run for this very file with a CRC that matches; this run cannot start Csu.exe.
  m.machine.writeFile(m.app("~sum.tmp"),
                      "\r\nC:\\WINNT\\system32\\USER32.DLL   " + m.savedCrc("USER32.DLL") + "\r\n");
  std::filesystem::remove(m.machine.host(m.app("Csu.exe")));
  m.machine.writeFile(m.app("Csu.exe"), "not a program");
  m.check(m.system("USER32.DLL"));
  // The redirection made an empty ~sum.tmp: the run printed nothing.
  EXPECT_EQ(m.form.Label29.Caption.get(), "header    Unable to check CRC");
}

}  // namespace
}  // namespace corvalis::crc
