#pragma once
// The System Version Checker tab's commands: the label-buttons Label10(0)..(6) and the click on the
// changed-files list List5(0). Attaching the tab to Form1 routes those events here; every Label10
// click first applies the new-Windows rule.
//
// "Save These Files" (1) and "Restore a File" (4) belong to the save and restore tools, which attach
// their actions to SaveTheseFiles and RestoreAFile; until they do, those clicks do only the rule.
#include <functional>

#include "app/form1.h"

namespace corvalis::database {

class VersionCheckerTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit VersionCheckerTab(app::Form1& form);
  VersionCheckerTab(const VersionCheckerTab&) = delete;
  VersionCheckerTab& operator=(const VersionCheckerTab&) = delete;

  std::function<void()> SaveTheseFiles;  // Label10(1)
  std::function<void()> RestoreAFile;    // Label10(4)

  void Label10_Click(int index);
  void List5_Click();

 private:
  void RemoveFromList();  // Label10(2)
  void ShowHelp();        // Label10(5)
  void AbortSearch();     // Label10(6)

  app::Form1& form_;
};

}  // namespace corvalis::database
