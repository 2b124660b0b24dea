#pragma once
// A temporary Windows 2000 machine with Corvant's main window and the System Version Checker tab
// attached, for the checks of the system folder: versioned system files with chosen dates, the
// databases Ofdata.sfc and Lodata.sfc, and the last-save cabinet.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/file_record.h"
#include "database/sfc_file.h"
#include "database/version_checker_tab.h"
#include "pe/builder.h"
#include "platform/file_time.h"
#include "support/system.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"
#include "ui/events.h"

namespace corvalis::database::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";

// Dialogs that also let a test look at the window when a message is shown.
class CheckDialogs : public testkit::ExpectingDialogs {
 public:
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    if (onMessage) onMessage(prompt);
    return ExpectingDialogs::messageBox(prompt, style, title);
  }
  std::function<void(std::string_view prompt)> onMessage;
};

// Events that run a test's action each time the comparison lets them run.
class CheckEvents : public ui::Events {
 public:
  void processEvents() override {
    ++count;
    if (action) action(count);
  }
  std::function<void(int count)> action;
  int count = 0;
};

inline platform::FileTime noonOf(int year, int month, int day) {
  platform::SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 12;
  return platform::fileTimeFromLocal(t);
}

struct CheckMachine {
  testkit::TempMachine machine;
  CheckDialogs dialogs;
  CheckEvents events;
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};
  app::Settings settings{machine.platform().registry()};
  VersionCheckerTab tab{form};

  CheckMachine() {
    sys.AppFolder = kApp;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    form.SaveFolder = kApp;
    form.ShowMeDate = true;
    machine.writeFile(std::string(kApp) + "\\Corvant.exe", "program");
  }

  // A PE image of that version; {5, 0, 2195, 1} reads as "5.00.2195.1".
  static std::string image(pe::FixedFileInfo::Parts version) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version = pe::makeVersionInfo(version, 2, "Maker", "A library", "x.dll");
    return pe::buildImage(spec);
  }

  void writeFile(const std::string& windowsPath, std::string_view bytes, platform::FileTime date) {
    machine.writeFile(windowsPath, bytes);
    ASSERT_EQ(machine.platform().files().setTimes(windowsPath, std::nullopt, std::nullopt, date),
              platform::kErrorSuccess);
  }
  void writeSystemFile(const std::string& name, pe::FixedFileInfo::Parts version, platform::FileTime date) {
    writeFile(std::string(kSystem) + "\\" + name, image(version), date);
  }
  void writeUnversionedSystemFile(const std::string& name, platform::FileTime date) {
    writeFile(std::string(kSystem) + "\\" + name, "no version here", date);
  }
  void writeDatabase(const char* file, const std::vector<FileRecord>& records) {
    ASSERT_EQ(WriteSfcFile(machine.platform().files(), std::string(kApp) + file, records),
              platform::kErrorSuccess);
  }
  void writeCabinet() { machine.writeFile(std::string(kApp) + kLodataCab, "MSCF"); }

  // The short-date text the machine shows for that day.
  std::string dateText(platform::FileTime date) {
    machine.writeFile("C:\\date.tmp", "");
    (void)machine.platform().files().setTimes("C:\\date.tmp", std::nullopt, std::nullopt, date);
    return FileDateText(sys, "C:\\date.tmp");
  }

  std::vector<std::string> rows() const { return form.List5[0].Items(); }
  std::string status() const { return form.Label2.Caption.get(); }
  bool exists(std::string_view windowsPath) { return sys.FileExists(windowsPath); }
  std::string read(std::string_view windowsPath) {
    std::ifstream in(machine.host(windowsPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void click(int index) { form.Label10_Click(index); }
};

// The texts of the check, as it shows them.
inline constexpr const char* kCompareSaved =
    "Would you like to compare the System Files against the saved files?";
inline constexpr const char* kCompareOriginal =
    "Would you like to compare the System Files against Windows original files?";
inline constexpr const char* kSaveReport = "Would you like to save this information to a file?";
inline constexpr const char* kReportSaved =
    "The file report has been saved to your desktop as File Report.txt";
inline constexpr const char* kIncludeAdded = "Do you want to included Added files in the list?";
inline constexpr const char* kCancelSearching = "Cancel Searching?";

}  // namespace corvalis::database::testing
