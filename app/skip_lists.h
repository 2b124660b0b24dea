#pragma once
// The skip lists: Noload.ini in AppFolder (the drives, folders and DLLs the searching tools skip) and
// the legacy Readme.txt, whose settings move into Noload.ini when it is found.
#include <string>

#include "support/system.h"

namespace corvalis::app {

// Sections of Noload.ini; keys and sections are compared without regard to case.
inline constexpr const char* kNoReadDriveSection = "NoReadDrive";  // "C:" = "1": the drive is skipped
inline constexpr const char* kBypassSection = "Bypass";            // folder & "\" = "1": skipped
inline constexpr const char* kNoloadSection = "Noload";            // DLL name = "1": counted as used

std::string NoloadIniPath(const support::System& sys);  // AppFolder & "\Noload.ini"
std::string ReadmePath(const support::System& sys);     // AppFolder & "\Readme.txt"

// At each activation of the main window: moves a Readme.txt into Noload.ini (with its message), or
// creates a missing Noload.ini with the default skip entries; otherwise does nothing.
void UpdateSkipLists(support::System& sys);

}  // namespace corvalis::app
