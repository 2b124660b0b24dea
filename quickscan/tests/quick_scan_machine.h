#pragma once
// A temporary machine for the Quick Scan: Corvant's main window with the Quick Scan tab and its Form3
// attached, an installation record Ofdata.sfc, and helpers for system files with a version, size and
// attributes.
#include <string>
#include <vector>

#include "database/file_date.h"
#include "quickscan/quick_scan_tab.h"
#include "testkit/versioned_dll.h"
#include "testkit/window_machine.h"

namespace corvalis::quickscan::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kHeaderLines[4] = {
    "_  The following files were complied for Windows 98 or Windows Millennium.",
    "_  They were not found in the Windows installation files as this version.",
    "_  They may be incompatible with your Windows version.", "_ They may be incompatible with your"};
inline constexpr const char* kNothingFound =
    "No system files where found that appear to be from a different Windows version. No zero byte or Read "
    "Only system files where found.";

struct QuickScanMachine : testkit::WindowMachine<> {
  QuickScanTab tab{form};
  Form3& form3 = tab.form3();

  QuickScanMachine() {
    // Start-up deletes an Ofdata.sfc of length 0: the record holds one file.
    machine.writeFile(std::string(kApp) + "\\Ofdata.sfc", "KERNEL32.DLL,5.00.2195.1,1/1/2000\r\n");
    machine.writeFile(std::string(kSystem) + "\\kernel32.dll", testkit::versionedDll({5, 0, 2195, 1}));
  }

  std::string system(const std::string& name) const { return std::string(kSystem) + "\\" + name; }
  void writeSystemFile(const std::string& name, const std::string& bytes, std::uint32_t attributes = 0x20) {
    machine.writeFile(system(name), bytes);
    ASSERT_EQ(machine.platform().files().setAttributes(system(name), attributes), platform::kErrorSuccess);
  }
  void writeOfdata(const std::vector<std::string>& records) {
    std::string text;
    for (const auto& r : records) text += r + "\r\n";
    machine.writeFile(std::string(kApp) + "\\Ofdata.sfc", text);
  }
  // A file list of an earlier scan.
  void writeFileList(const std::vector<std::string>& names, const std::string& fileCount) {
    std::string text;
    for (const auto& n : names) text += n + "\r\n";
    machine.writeFile(std::string(kApp) + "\\System.log", text);
    settings.SaveSetting("Content", "FileCount", fileCount);
  }
  std::string fileDate(const std::string& name) { return database::FileDateText(sys, system(name)); }
  std::vector<std::string> results() const { return form3.List1.Items(); }
  std::vector<std::string> changedFiles() const { return form.List5[app::List5Index::kChangedFiles].Items(); }

  // The scan as Form3's Activate runs it, the window first shown as "Scan files" shows it.
  void scan() {
    form.Visible = false;
    form3.Show();
  }
};

}  // namespace corvalis::quickscan::testing
