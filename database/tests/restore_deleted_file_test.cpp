// RestoreDeletedFile on temporary machines with the installed Extract.exe and Expand.exe: from the
// last-save cabinet, then from the installation files, the path it remembers, the staged copy of a
// file in use, and the status it reports through its sink.
#include "database/restore_deleted_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/tests/restore_save_machine.h"

namespace corvalis::database {
namespace {

using testing::kApp;
using testing::kSource;
using testing::RestoreMachine;
using ui::MsgResult;

// Tests that write the cabinet here get the last-save question first; without it the first
// question offers the original Windows file.
const std::string kCabinet = std::string(kApp) + "\\Lodata.cab";

// Keeps every status text in order but only the latest busy flag, so a test sees that the restore
// leaves busy off at the end.
struct RecordingSink : RestoreStatusSink {
  void SetStatus(std::string_view text) override { statuses.emplace_back(text); }
  void SetBusy(bool on) override { busy = on; }
  std::vector<std::string> statuses;
  bool busy = false;
};

std::string fromCabinet(const std::string& name) {
  return "Replace C:\\WINNT\\SYSTEM32\\" + name + " with the last saved file?";
}
std::string fromOriginal(const std::string& name) {
  return "Replace C:\\WINNT\\SYSTEM32\\" + name + " with the original Windows file?";
}

// A successful restore from the cabinet leaves one empty status, keeps the extracted copy in Temp
// beside the replaced system file, marks no reboot and leaves the Content Ran setting empty.
TEST(RestoreDeletedFile, FromTheCabinetCopiesLogsAndKeepsTheExtractedCopy) {
  RestoreMachine m;
  m.writeCabinet(kCabinet, {{"OLE32.DLL", "saved ole32"}});
  m.dialogs.expectMessage(fromCabinet("OLE32.DLL"), ui::kYesNo, MsgResult::Yes);
  RecordingSink sink;
  RestoreDeletedFile(m.form, sink, "OLE32.DLL");

  EXPECT_EQ(m.read(m.system("OLE32.DLL")), "saved ole32");
  EXPECT_EQ(m.read(m.temp("OLE32.DLL")), "saved ole32");
  EXPECT_EQ(m.actionLog(), m.replacedLine("OLE32.DLL", ReplacedFrom::SaveFilesCabinet));
  EXPECT_EQ(sink.statuses, (std::vector<std::string>{""}));
  EXPECT_FALSE(sink.busy);
  EXPECT_FALSE(m.form.RebootPending);
  EXPECT_EQ(m.settings.GetSetting("Content", "Ran"), "");
}

TEST(RestoreDeletedFile, NotInTheCabinetOffersTheInstallationFilesAndRemembersTheCorrectedPath) {
  RestoreMachine m;
  m.writeCabinet(kCabinet, {{"OTHER.DLL", "x"}});
  // The stored source path names a folder that does not exist, so the input box asks; the folder
  // the user types holds Winnt32.exe and the compressed file, and is saved back with a trailing
  // backslash.
  m.settings.SaveSetting("Control", "SourcePath", "D:\\GONE\\");
  m.machine.writeFile("C:\\CD\\I386\\Winnt32.exe", "setup");
  m.writeFile("C:\\CD\\I386\\OLE32.DL_", cabinet::compressSzdd("original ole32", 'L'),
              testing::noonOf(1999, 12, 7));
  // The cabinet is tried first and, lacking OLE32.DLL, leads to the second question and then to
  // the input box.
  m.dialogs.expectMessage(fromCabinet("OLE32.DLL"), ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectMessage(
      "OLE32.DLL was not found in the Last Save Files. Do you want to replace C:\\WINNT\\SYSTEM32\\OLE32.DLL "
      "with "
      "the original Windows file?",
      ui::kYesNo, MsgResult::Yes);
  m.dialogs.expectInput(
      "Verify the path to your Windows installation files, these are the Windows installation files.",
      "C:\\CD\\I386");
  RecordingSink sink;
  RestoreDeletedFile(m.form, sink, "OLE32.DLL");

  EXPECT_EQ(m.read(m.system("OLE32.DLL")), "original ole32");
  EXPECT_EQ(m.read(m.temp("OLE32.DLL")), "original ole32");
  EXPECT_EQ(m.settings.GetSetting("Control", "SourcePath"), "C:\\CD\\I386\\");
  EXPECT_EQ(m.actionLog(), m.replacedLine("OLE32.DLL", ReplacedFrom::WindowsInstallationFiles));
}

TEST(RestoreDeletedFile, WithoutACabinetAsksForTheOriginalAndReportsWhatIsMissing) {
  struct Case {
    const char* what;
    bool expand;
    std::string message;
  };
  // With no cabinet written the first question offers the original file; each case then fails with
  // its own message, after which no system file is made and nothing is logged.
  for (const Case& c :
       {Case{"no compressed file", true, std::string("Unable to find ") + kSource + "OLE32.DL_"},
        Case{"no Expand.exe", false, std::string(kApp) + "\\Expand.exe if missing. Cannot continue."}}) {
    SCOPED_TRACE(c.what);
    RestoreMachine m;
    // Expand.exe is removed through its host path, the real file behind the machine's path.
    if (!c.expand) std::filesystem::remove(m.machine.host(std::string(kApp) + "\\Expand.exe"));
    m.dialogs.expectMessage(fromOriginal("OLE32.DLL"), ui::kYesNo, MsgResult::Yes);
    m.dialogs.expectMessage(c.message, ui::kOkOnly, MsgResult::Ok);
    RecordingSink sink;
    RestoreDeletedFile(m.form, sink, "OLE32.DLL");
    EXPECT_FALSE(m.exists(m.system("OLE32.DLL")));
    EXPECT_EQ(m.actionLog(), "");
  }
}

// explorer.exe holding the system file as a module puts it in use, so the restore stages the copy
// as OLE32.DL^ and marks a reboot. When the staged name is held too, staging fails with the
// sharing-violation text, nothing is logged and the earlier staged copy stays.
TEST(RestoreDeletedFile, AFileInUseIsStagedOrReportedWhenTheStagedCopyCannotBeMade) {
  for (const bool stagedInUse : {false, true}) {
    SCOPED_TRACE(stagedInUse);
    RestoreMachine m;
    m.writeCabinet(kCabinet, {{"OLE32.DLL", "saved ole32"}});
    m.machine.writeFile(m.system("OLE32.DLL"), "in use");
    std::vector<std::string> modules{m.system("OLE32.DLL")};
    if (stagedInUse) {
      m.machine.writeFile(m.system("OLE32.DL^"), "earlier");
      modules.push_back(m.system("OLE32.DL^"));
    }
    m.machine.addProcess("C:\\WINNT\\explorer.exe", modules);
    m.dialogs.expectMessage(fromCabinet("OLE32.DLL"), ui::kYesNo, MsgResult::Yes);
    RecordingSink sink;
    RestoreDeletedFile(m.form, sink, "OLE32.DLL");

    EXPECT_EQ(m.read(m.temp("OLE32.DLL")), "saved ole32");
    // A reboot is pending only when the staged copy could be made.
    EXPECT_EQ(m.form.RebootPending, !stagedInUse);
    if (stagedInUse) {
      EXPECT_EQ(
          sink.statuses.back(),
          "Unable to stage OLE32.DLL: The process cannot access the file because it is being used by another "
          "process.");
      EXPECT_EQ(m.actionLog(), "");
      EXPECT_EQ(m.read(m.system("OLE32.DL^")), "earlier");
    } else {
      EXPECT_EQ(m.actionLog(), m.replacedLine("OLE32.DLL", ReplacedFrom::SaveFilesCabinet));
      // The restart applies the staged replacement, putting the cabinet's copy in place.
      m.restart();
      EXPECT_EQ(m.read(m.system("OLE32.DLL")), "saved ole32");
    }
  }
}

}  // namespace
}  // namespace corvalis::database
