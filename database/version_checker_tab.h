#pragma once
// The System Version Checker tab's commands: the label-buttons Label10(0)..(6), the click on the
// changed-files list List5(0), and the restore panel's buttons below the tab. Attaching the tab to
// Form1 routes those events here; every Label10 click first applies the new-Windows rule, then runs
// its command ("Save These Files" and "Restore a File" are the save's and the restore panel's).
#include "app/form1.h"

namespace corvalis::database {

class VersionCheckerTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit VersionCheckerTab(app::Form1& form);
  VersionCheckerTab(const VersionCheckerTab&) = delete;
  VersionCheckerTab& operator=(const VersionCheckerTab&) = delete;

  void Label10_Click(int index);
  void List5_Click();

 private:
  void RemoveFromList();  // Label10(2)
  void ShowHelp();        // Label10(5)
  void AbortSearch();     // Label10(6)

  app::Form1& form_;
};

}  // namespace corvalis::database
