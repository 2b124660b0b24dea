#pragma once
// Corvant's main window over a temporary Windows 2000 machine with the System Version Checker tab
// attached, for the checks of the system folder: versioned system files with chosen dates, the
// databases Ofdata.sfc and Lodata.sfc, and the last-save cabinet.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/file_record.h"
#include "database/sfc_file.h"
#include "database/tests/version_checker_machine.h"
#include "database/version_checker_tab.h"

namespace corvalis::database::testing {

struct CheckMachine : VersionCheckerMachine {
  VersionCheckerTab tab{form};

  CheckMachine() {
    form.SaveFolder = kApp;
    form.ShowMeDate = true;
    machine.writeFile(std::string(kApp) + "\\Corvant.exe", "program");
  }

  void writeSystemFile(const std::string& name, pe::FixedFileInfo::Parts version, platform::FileTime date) {
    writeFile(std::string(kSystem) + "\\" + name, testkit::versionedDll(version), date);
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
    writeFile("C:\\date.tmp", "", date);
    return FileDateText(sys, "C:\\date.tmp");
  }

  std::vector<std::string> rows() const { return form.List5[app::List5Index::kChangedFiles].Items(); }
  // Whether each of these label-buttons Label10[i] is enabled, in the order asked.
  std::vector<bool> enabled(std::initializer_list<int> buttons) const {
    std::vector<bool> states;
    for (const int i : buttons) states.push_back(static_cast<bool>(form.Label10[i].Enabled));
    return states;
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
