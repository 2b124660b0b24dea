// Action.log's line forms and FileDateText, through the regional settings of a temporary machine.
#include "database/action_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "database/database_paths.h"
#include "database/file_date.h"
#include "testkit/window_machine.h"

namespace corvalis::database {
namespace {

// kApp is the folder Action.log is read from; kSystem is the folder that Replaced and Copied lines
// are expected to name for system files.
constexpr const char* kApp = "C:\\Program Files\\Corvalis";
constexpr const char* kSystem = "C:\\WINNT\\system32";

struct LogMachine : testkit::WindowMachine<> {
  // Sets the current user's short-date picture, which the dates of FileDateReader and FileDateText
  // are expected to follow; a failed write ends only this helper, through ASSERT_EQ.
  void setShortDate(const char* picture) {
    ASSERT_EQ(sys.WriteRegValue("Control Panel\\International", "sShortDate", picture,
                                support::kRootCurrentUser, support::kTypeString),
              platform::kErrorSuccess);
  }
  // The read's result is discarded, so a failed read shows up only as a text mismatch.
  std::string log() {
    std::string text;
    (void)machine.platform().files().readFile(std::string(kApp) + kActionLog, text);
    return text;
  }
};

TEST(ActionLogLines, EachWriterHasItsForm) {
  const std::string date = "3/4/2005";
  EXPECT_EQ(ReplacedLine(date, kSystem, "kernel32.dll", ReplacedFrom::WindowsInstallationFiles),
            "3/4/2005 Replaced C:\\WINNT\\system32\\kernel32.dll from Windows installation files");
  EXPECT_EQ(ReplacedLine(date, kSystem, "kernel32.dll", ReplacedFrom::LastSavedFiles),
            "3/4/2005 Replaced C:\\WINNT\\system32\\kernel32.dll from Last Saved files");
  EXPECT_EQ(ReplacedLine(date, kSystem, "kernel32.dll", ReplacedFrom::SaveFilesCabinet),
            "3/4/2005 Replaced C:\\WINNT\\system32\\kernel32.dll from Save Files Cabinet file.");
  // The source folder already ends in a backslash and is joined as it is, while the system folder
  // gets one added before the name.
  EXPECT_EQ(CopiedLine(date, "D:\\Apps\\", "mfc42.dll", kSystem),
            "3/4/2005 Copied D:\\Apps\\mfc42.dll to C:\\WINNT\\system32\\mfc42.dll");
  EXPECT_EQ(DeletedLine(date, "D:\\Apps\\", "mfc42.dll"), "3/4/2005 Deleted D:\\Apps\\mfc42.dll");
}

TEST(ActionLog, EachActionAppendsOneLineWithTodaysShortDate) {
  LogMachine m;
  // This picture gives a 10-character date on any day, which is checked below, so the expected
  // lines can be built from today's text.
  m.setShortDate("yyyy-MM-dd");
  // An existing line must survive, because each action appends rather than rewrites.
  m.machine.writeFile(std::string(kApp) + kActionLog, "earlier line\r\n");
  ActionLog log(m.sys);
  log.Replaced("kernel32.dll", ReplacedFrom::LastSavedFiles);
  log.Copied("D:\\Apps\\", "mfc42.dll");
  log.Deleted("D:\\Apps\\", "old.dll");

  const std::string today = FileDateReader(m.sys).Today();
  ASSERT_EQ(today.size(), 10u) << today;
  EXPECT_EQ(m.log(), "earlier line\r\n" + today +
                         " Replaced C:\\WINNT\\system32\\kernel32.dll from Last Saved files\r\n" + today +
                         " Copied D:\\Apps\\mfc42.dll to C:\\WINNT\\system32\\mfc42.dll\r\n" + today +
                         " Deleted D:\\Apps\\old.dll\r\n");
}

TEST(ActionLog, TheFileIsCreatedWhenMissing) {
  LogMachine m;
  ActionLog(m.sys).Deleted("C:\\Temp\\", "x.dll");
  EXPECT_NE(m.log().find(" Deleted C:\\Temp\\x.dll\r\n"), std::string::npos) << m.log();
}

TEST(FileDateText, IsTheLocalLastWriteDateInTheShortDateFormat) {
  LogMachine m;
  const std::string file = std::string(kSystem) + "\\kernel32.dll";
  m.machine.writeFile(file, "MZ");
  m.setLastWrite(file, testkit::noonOf(1999, 12, 7));
  // With the short-date setting left as the machine has it, 7 December 1999 reads 12/7/1999,
  // without leading zeros; a missing file gives empty text.
  EXPECT_EQ(FileDateText(m.sys, file), "12/7/1999");
  EXPECT_EQ(FileDateText(m.sys, std::string(kSystem) + "\\missing.dll"), "");
}

TEST(FileDateText, AChangedShortDateFormatMakesEveryStoredDateDiffer) {
  LogMachine m;
  const std::string names[] = {"a.dll", "b.exe", "c.sys"};
  std::string stored[3];
  for (int i = 0; i < 3; ++i) {
    const std::string file = std::string(kSystem) + "\\" + names[i];
    m.machine.writeFile(file, "MZ");
    // File i gets month 1 + i and day 2 + i of 2001, so a.dll is dated 2 January 2001.
    m.setLastWrite(file, testkit::noonOf(2001, 1 + i, 2 + i));
    stored[i] = FileDateText(m.sys, file);
  }
  m.setShortDate("dd.MM.yyyy");
  // The reader is made after the format change and uses dd.MM.yyyy, so a.dll's stored 1/2/2001 now
  // reads 02.01.2001.
  const FileDateReader dates(m.sys);
  for (int i = 0; i < 3; ++i) {
    const std::string file = std::string(kSystem) + "\\" + names[i];
    EXPECT_NE(dates(file), stored[i]) << names[i];
    EXPECT_EQ(dates(file), FileDateText(m.sys, file));
  }
  EXPECT_EQ(dates(std::string(kSystem) + "\\a.dll"), "02.01.2001");
}

}  // namespace
}  // namespace corvalis::database
