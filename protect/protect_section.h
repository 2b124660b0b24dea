#pragma once
// What Corvant writes for Protect and Protect reads at each logon: the settings section "Protect"
// (one value a protected file: the file's name, and its FileDateTimeText when it was protected), the
// backup copies in WindowsFolder\sysbckup, and the logon value "Corvalis" under the Run key.
#include <string>

#include "support/system.h"

namespace corvalis::protect {

// HKEY_CURRENT_USER: the settings area's section "Protect" of the main program's AppTitle.
inline std::string ProtectKey() {
  return std::string("Software\\VB and VBA Program Settings\\") + support::AppTitle + "\\Protect";
}
// HKEY_LOCAL_MACHINE: the programs the logon starts.
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kLogonValue = "Corvalis";
// Joined to AppPath, the short program folder: the logon value's data.
inline constexpr const char* kProtectCommand = "\\Protect.exe protect";
// The only command line either program acts on as Protect.
inline constexpr const char* kProtectArgument = "protect";

inline constexpr const char* kSysbckupFolder = "\\sysbckup";  // in WindowsFolder
inline constexpr std::uint32_t kArchiveOnly = 0x20;

}  // namespace corvalis::protect
