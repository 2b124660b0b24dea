// The shell folders the program needs (Program Files, Common Files, the desktop, Application Data).
#include <string>

#include "codepage/codepage.h"
#include "support/system.h"

namespace corvalis::support {

std::string System::ShellFolderPath(std::string_view name, bool quiet) {
  // The lower-cased name is what is compared, queried and shown in the message.
  const std::string lower = codepage::ansiLower(name);
  static constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  static constexpr const char* kShellFolders =
      "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\shell folders";
  std::string folder;
  // Program Files and Common Files (also as "commonfilesdir") come from the machine's
  // CurrentVersion key; every other name is looked up in the user's shell folders, then as "Common
  // <name>" in the machine's.
  if (lower == "programfiles") {
    folder = ReadRegValue(kCurrentVersion, "ProgramfilesDir", kRootLocalMachine).text();
  } else if (lower == "commonfiles" || lower == "commonfilesdir") {
    folder = ReadRegValue(kCurrentVersion, "CommonfilesDir", kRootLocalMachine).text();
  } else {
    folder = ReadRegValue(kShellFolders, lower, kRootCurrentUser).text();
    if (folder.empty()) folder = ReadRegValue(kShellFolders, "Common " + lower, kRootLocalMachine).text();
  }
  if (!folder.empty()) return folder;
  if (!quiet)
    dialogs_.messageBox("The Registry is missing information about the location of your " + lower +
                            "   This program will now shut down.",
                        ui::kOkOnly, AppTitle);
  // The end is requested even when quiet; the empty result alone does not show it.
  ProgramEndRequested = true;
  return {};
}

}  // namespace corvalis::support
