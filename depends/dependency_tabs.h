#pragma once
// The Find Dependencies tab (7) and the Imports/Exports tab (8): one control array of label-buttons,
// Command6(0)..(4) on tab 7 and (5)..(10) on tab 8, and the list clicks of List6(0), (1) and (2).
// Attaching the tabs to Form1 routes those events here.
//
// Every Command6 click starts and ends alike: the header line is emptied and every command disabled
// while it works; afterwards Command6(0), (1), (5) to (8), (10) and, unless the work was Tasks, (9)
// are enabled. Show Sub Dependencies, DLL Info and Imports/Exports wait for a list click.
#include <string>

#include "app/form1.h"

namespace corvalis::depends {

inline constexpr const char* kBinaryFilesFilter =
    "Binary Files |*.cnv;*.flt;*.pci;*.ax;*.dll;*.exe;*.ocx;*.sys;*.drv;*.cpl;*.com;*.scr";
inline constexpr const char* kFileNotFoundInPath = "File not found in path";

class DependencyTabs {
 public:
  // Attaches the tabs' handlers to the form, which must outlive this object.
  explicit DependencyTabs(app::Form1& form);
  DependencyTabs(const DependencyTabs&) = delete;
  DependencyTabs& operator=(const DependencyTabs&) = delete;

  void Command6_Click(int index);
  void List6_Click(int index);

  // Tab 7.
  void FindFileToView();
  void ShowSubDependencies();
  void DllInfo();
  // Tab 8.
  void ImportsExports();
  void VerifyCalls();
  void GoBack();
  void Tasks();
  void RestoreAFile();

 private:
  void beginCommand();
  void endCommand(int index);
  void showHelp();
  void List6_0_Click();
  void List6_1_Click();
  void List6_2_Click();
  // Steps of ImportsExports.
  std::string importer();
  void listExports();
  void listImports(const std::string& importer);

  app::Form1& form_;
};

}  // namespace corvalis::depends
