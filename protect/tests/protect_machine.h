#pragma once
// A temporary machine for the protected files: Corvant's main window with Form4 attached, and helpers
// for system files with a last-write time, their backups and their values in the "Protect" section.
#include <string>

#include "codepage/codepage.h"
#include "protect/file_date_time.h"
#include "protect/form4.h"
#include "protect/protect_section.h"
#include "testkit/versioned_dll.h"
#include "testkit/window_machine.h"

namespace corvalis::protect::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kSysbckup = "C:\\WINNT\\sysbckup";

struct ProtectMachine : testkit::WindowMachine<> {
  // The program's command line; made before the tab that hands it to Form4.
  std::string commandLine_;

  explicit ProtectMachine(std::string commandLine = "") : commandLine_(std::move(commandLine)) {
    machine.writeFile(std::string(kApp) + "\\Readme.txt", "");
    appPath = sys.ShortPathOf(kApp);
    settings.SaveSetting("Content", "AppPath", appPath);
    platform::HKey key = 0;
    EXPECT_EQ(machine.platform().registry().createKey(platform::kHKeyLocalMachine, kRunKey, key),
              platform::kErrorSuccess);
    machine.platform().registry().closeKey(key);
  }

  // The short program folder, as start-up stores it in "AppPath".
  std::string appPath;
  std::string logonData() const { return appPath + "\\Protect.exe protect"; }

  std::string system(const std::string& name) const { return std::string(kSystem) + "\\" + name; }
  std::string backup(const std::string& name) const { return std::string(kSysbckup) + "\\" + name; }

  // A protected file as Form4 leaves it: the system file, its backup, and its stored date and time.
  void protectFile(const std::string& name, const std::string& bytes, platform::FileTime date) {
    writeFile(system(name), bytes, date);
    writeFile(backup(name), bytes, date);
    settings.SaveSetting("Protect", name, FileDateTimeText(sys, system(name)));
  }

  std::string logonValue() {
    return sys.ReadRegValue(kRunKey, kLogonValue, support::kRootLocalMachine).text();
  }
  bool logonValueExists() { return sys.RegKeyExists(support::kRootLocalMachine, kRunKey, kLogonValue); }

  std::unique_ptr<ProtectedFilesTab> tab = std::make_unique<ProtectedFilesTab>(form, commandLine_);
  Form4& form4() { return tab->form4(); }
  void ProtectedFiles_Click() { form.Label4_Click(app::Label4Index::kProtectedFiles); }
  // The dialog as the next run of the program shows it.
  void restartProgram() {
    tab.reset();
    tab = std::make_unique<ProtectedFilesTab>(form, commandLine_);
  }
};

}  // namespace corvalis::protect::testing
