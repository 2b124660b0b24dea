#pragma once
// The Quick Scan tab's "Scan files" (Label4(1)): the checks of Explorer.exe and Winsock.dll, then the
// scan in Form3. Attaching to Form1 routes the click here; the tab keeps Form3 for as long as it
// lives, as the program keeps a loaded window.
#include "app/form1.h"
#include "quickscan/form3.h"

namespace corvalis::quickscan {

class QuickScanTab {
 public:
  // Attaches "Scan files" to the form, which must outlive this object.
  explicit QuickScanTab(app::Form1& form);
  QuickScanTab(const QuickScanTab&) = delete;
  QuickScanTab& operator=(const QuickScanTab&) = delete;

  void ScanFiles_Click();
  Form3& form3() { return form3_; }

 private:
  bool installationRecordExists();
  void checkChangedVersion(const std::string& path, const char* setting);

  app::Form1& form_;
  Form3 form3_;
};

}  // namespace corvalis::quickscan
