#pragma once
// Form3, the Quick Scan's window: a red title (Label2) on a black box (Label1) over the progress bar
// while the scan runs, then the result list List1 with the buttons that act on it:
//   Command1 "OK", Command2 "Save To File", Command3 "Restore Files",
//   Command4 "Click here to delete zero byte files if you do not wish to restore the file",
//   Command5 "Remove Read Only" (no caption, and no action, until read-only files were found).
//
// "Scan files" on the Quick Scan tab hides the main window and shows this one; showing it activates
// it, and its Activate runs the scan (quickscan/quick_scan.cpp). The buttons are in
// quickscan/scan_results.cpp. The window's handlers reach the main window's changed-files list
// List5(0), its tab control and "Restore a File" through `main`.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "database/restore_deleted_file.h"
#include "ui/controls.h"

namespace corvalis::quickscan {

// Form3's heights in twips: the title and the progress bar alone, and with the results.
inline constexpr int kScanningHeight = 1995;
inline constexpr int kResultsHeight = 5430;
inline constexpr int kResultsTop = 1000;
inline constexpr int kForm3Width = 8655;

// What one scan found, for callers without a window to look at.
struct ScanFindings {
  bool foreignVersions = false;
  bool zeroByteFiles = false;
  bool readOnlyFiles = false;
  bool any() const { return foreignVersions || zeroByteFiles || readOnlyFiles; }
};

class Form3 : public ui::Form {
 public:
  explicit Form3(app::Form1& main);
  Form3(const Form3&) = delete;
  Form3& operator=(const Form3&) = delete;

  ui::Label Label1{"Label1"};  // the black box behind the title
  ui::Label Label2{"Label2"};  // the title
  ui::ProgressBar ProgressBar1{"ProgressBar1"};
  ui::ListBox List1{"List1"};
  ui::CommandButton Command1{"Command1"};
  ui::CommandButton Command2{"Command2"};
  ui::CommandButton Command3{"Command3"};
  ui::CommandButton Command4{"Command4"};
  ui::CommandButton Command5{"Command5"};

  // Show: loads the window the first time, makes it visible and activates it (which scans).
  void Show();
  void Hide() { Visible = false; }
  // Unload: the next Show starts from a freshly loaded window.
  void Unload();
  bool Loaded() const { return loaded_; }

  void Form_Load();
  void Form_Activate();

  // The scan of the system folder (quick_scan.cpp).
  void QuickScan();
  const ScanFindings& findings() const { return findings_; }

  // The result buttons (scan_results.cpp).
  void Command1_Click();  // OK
  void Command2_Click();  // Save To File
  void Command3_Click();  // Restore Files
  void Command4_Click();  // delete zero byte files
  void Command5_Click();  // Remove Read Only

  // Moves the progress bar to `position`; a position beyond the maximum grows the maximum by 2.
  void Progress(int position);

  app::Form1& main() { return main_; }

 private:
  void createWindow();
  void showMainWindow() { main_.Visible = true; }

  app::Form1& main_;
  bool loaded_ = false;
  ScanFindings findings_;
};

// A deleted file restored during the scan shows its status in Form3's title and its busy pointer on
// Form3.
class Form3StatusSink : public database::RestoreStatusSink {
 public:
  explicit Form3StatusSink(Form3& form) : form_(form) {}
  void SetStatus(std::string_view text) override;
  void SetBusy(bool busy) override;

 private:
  Form3& form_;
};

// Read-only alone or with hidden and/or system, and no other attribute (1, 3, 5 or 7).
bool IsPlainReadOnly(std::uint32_t attributes);

// A line of List1 that names a file: not empty and not a header ("_...").
bool IsFileLine(const std::string& line);

}  // namespace corvalis::quickscan
