#pragma once
// The "Inflate a File" tab: File to Inflate (Label19(1)) picks a compressed installation file and
// works out its expanded name into Text2, Destination Folder (Label19(3)) shows the drive and folder
// lists Drive4 and Dir4 in Frame4's place, and Inflate the File (Label19(4)) expands the file with
// Expand.exe into the Windows folder's Temp folder and copies it to the chosen folder. A target in
// use is staged beside itself under its "^" name and moved onto its name at the next restart.
// Attaching the tab to Form1 routes the tab's events here.
#include <string>

#include "app/form1.h"
#include "app/settings.h"

namespace corvalis::inflate {

class InflateTab {
 public:
  // How the last Inflate the File ended.
  enum class Outcome { NotRun, Installed, InstalledAtRestart, NotInstalled };

  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit InflateTab(app::Form1& form);
  InflateTab(const InflateTab&) = delete;
  InflateTab& operator=(const InflateTab&) = delete;

  void Label19_Click(int index);
  void Drive4_Change();
  void Dir4_Change();
  void Dir4_Click();
  void Text2_Change();

  // Fills the value labels and Text2 for the compressed file; leaves Label18(0) empty when the user
  // gives up on naming it.
  void SuggestExpandedName(const std::string& path, const std::string& fileTitle);

  Outcome outcome() const { return outcome_; }

 private:
  void ChooseFile();       // Label19(1)
  void ShowDestination();  // Label19(3)
  void InflateFile();      // Label19(4)
  void ShowTarget();       // Label18(1) from the folder list and Text2
  void RememberFolder();   // the target, and the folder's short path as "CurrentPath"
  void InstallAtRestart(const std::string& target, const std::string& expanded, bool inUse);
  void CleanUp(const std::string& expanded);

  app::Form1& form_;
  app::Settings settings_;
  Outcome outcome_ = Outcome::NotRun;
};

}  // namespace corvalis::inflate
