#pragma once
// The "Extension Association" tab: Load Extensions (Label20(0)) lists the extensions registered under
// HKEY_CLASSES_ROOT in List2; selecting one shows its main key, the main key's description, icon and
// open command in the value lines Label5(0)..(3), each of which edits its key's default value when
// clicked. Go to Key and Go to Main Key (Label20(3), (4)) open the registry editor on the key, Delete
// Key and Delete Main Key (Label20(6), (7)) delete them, Find Files (Label20(5)) searches the local hard
// drives for files with the extension into List1. The save and restore of all associations
// (Command3) are the associations' own (associations.h). Attaching the tab to Form1 routes the tab's
// events here.
#include <cstdint>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "app/visited_folders.h"

namespace corvalis::extensions {

inline constexpr ui::Color kEditingText = 0x00FFFF;  // yellow value line while its key is edited

class ExtensionsTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit ExtensionsTab(app::Form1& form);
  ExtensionsTab(const ExtensionsTab&) = delete;
  ExtensionsTab& operator=(const ExtensionsTab&) = delete;

  void Label20_Click(int index);
  void List2_Click();
  void Label5_Click(int index);
  void Dir2_Change();

  // The keystrokes the last Go to Key or Go to Main Key sent, in order, and whether the editor
  // confirmed each.
  const std::vector<std::string>& sentKeys() const { return sentKeys_; }
  bool allKeysConfirmed() const { return allKeysConfirmed_; }

 private:
  void LoadExtensions();                 // Label20(0)
  void GoToKey(const std::string& key);  // Label20(3), (4)
  void DeleteKey();                      // Label20(6)
  void DeleteMainKey();                  // Label20(7)
  void FindFiles();                      // Label20(5)
  void ShowHelp();                       // Label20(2)
  void SearchDrive(const std::string& entry);
  void Walk(const std::string& folder);
  bool KeyExists(const std::string& key);
  std::string DefaultValueOf(const std::string& key);

  app::Form1& form_;
  app::Settings settings_;
  app::VisitedFolders visited_;  // the folders Find Files has walked
  std::vector<std::string> sentKeys_;
  bool allKeysConfirmed_ = false;
};

}  // namespace corvalis::extensions
