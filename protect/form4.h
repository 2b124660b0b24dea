#pragma once
// Form4, the Protected Files dialog: "Protected Files" (Label4(4)) on the Quick Scan tab hides the
// main window and shows it. List1 holds the protected files, List2 the system folder's dll and ocx
// files with names longer than 8.3 (which the System Version Checker cannot save), each with its
// status against Longfile.sfc. The buttons Command1 (`Command1Index`): "OK", "Remove", "Add / Update",
// "Reset list"; a click on a line of List2 protects that file.
//
// A protected file is kept in three places together: its value in the settings section "Protect"
// (its date and time when protected), its line in List1 and its backup in WindowsFolder\sysbckup.
// While any file is protected the logon value "Corvalis" starts Protect.
#include <string>

#include "app/form1.h"
#include "app/settings.h"
#include "ui/controls.h"

namespace corvalis::protect {

class Form4 : public ui::Form {
 public:
  // `commandLine` is the program's own: Form4's Activate ends the program when it is "protect".
  Form4(app::Form1& main, std::string commandLine);
  Form4(const Form4&) = delete;
  Form4& operator=(const Form4&) = delete;

  ui::Label Label1{"Label1"};
  ui::ListBox List1{"List1"};
  struct Command1Index {
    enum : int { kOk = 0, kRemove = 1, kAddUpdate = 2, kResetList = 3 };
  };
  ui::ControlArray<ui::CommandButton> Command1{"Command1"};
  ui::Label Label2{"Label2"};
  ui::ListBox List2{"List2"};
  ui::FileListBox File1{"File1"};

  // Show: loads the dialog the first time (Form_Load), makes it visible and activates it.
  void Show();
  bool Loaded() const { return loaded_; }

  void Form_Load();
  void Form_Activate();
  void Command1_Click(int index);
  void List2_Click();

  void OK();         // Command1Index::kOk
  void Remove();     // Command1Index::kRemove
  void AddUpdate();  // Command1Index::kAddUpdate
  void ResetList();  // Command1Index::kResetList

 private:
  void createWindow();
  void listProtectedFiles();
  void listLongNamedFiles();
  std::string systemPath(const std::string& name) const;
  void storeDateTime(const std::string& name);
  void writeLogonValue();
  bool listed(const std::string& name) const;
  void deleteLongfileSfc();
  void makeBackupFolder();
  ui::MsgResult ask(const std::string& text, int style);

  app::Form1& main_;
  support::System& sys_;
  app::Settings settings_;
  std::string commandLine_;
  bool loaded_ = false;
};

// The Quick Scan tab's "Protected Files" (Label4(4)): hides the main window and shows Form4.
class ProtectedFilesTab {
 public:
  ProtectedFilesTab(app::Form1& form, std::string commandLine);
  ProtectedFilesTab(const ProtectedFilesTab&) = delete;
  ProtectedFilesTab& operator=(const ProtectedFilesTab&) = delete;

  void ProtectedFiles_Click();
  Form4& form4() { return form4_; }

 private:
  app::Form1& form_;
  Form4 form4_;
};

}  // namespace corvalis::protect
