// The Windows folder, the system folder and the Windows version, as GetWindowsDirectory,
// GetSystemDirectory and GetVersionEx give them for the machine.
#include <string>

#include "support/system.h"

namespace corvalis::support {
namespace {

// The buffers the routines pass hold 255 characters with the terminator; a longer answer would not
// fit, and Windows then writes nothing into them.
std::string fromFolderBuffer(const std::string& folder) {
  return folder.size() < 255 ? folder : std::string();
}

}  // namespace

void System::LoadWindowsFolder() {
  WindowsFolder = fromFolderBuffer(platform_.machine().description().windowsFolder);
}

void System::LoadSystemFolder() {
  SystemFolder = fromFolderBuffer(platform_.machine().description().systemFolder);
  if (SystemFolder.size() >= 2 && SystemFolder.compare(SystemFolder.size() - 2, 2, "32") == 0)
    OtherSystemFolder = SystemFolder.substr(0, SystemFolder.size() - 2);
  else
    OtherSystemFolder = SystemFolder + "32";
}

void System::DetectWindowsVersion() {
  const auto& d = platform_.machine().description();
  WinMajor = d.major;
  WinMinor = d.minor;
  WinBuild = d.build;
  WinPlatform = d.platformId;
  WinVersion = std::to_string(WinMajor) + "." + std::to_string(WinMinor);
  // "4.0" is shown as "4.00" and "5.1" as "5.10": one "0" pads a short text.
  if (WinVersion.size() < 4) WinVersion += "0";
}

}  // namespace corvalis::support
