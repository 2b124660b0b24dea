#pragma once
// What the unused-DLL search counts as used without asking the import tool, and its file masks.
#include <string_view>

namespace corvalis::dlltools {

// The system folder's DLLs, its other binaries, and the files of the drive walk.
inline constexpr const char* kDllMask = "*.dll";
inline constexpr const char* kOtherBinariesMask =
    "*.cnv;*.flt;*.pci;*.ax;*.exe;*.ocx;*.sys;*.drv;*.cpl;*.com;*.scr";
inline constexpr const char* kDriveWalkMask =
    "*.cnv;*.flt;*.pci;*.ax;*.dll;*.exe;*.ocx;*.sys;*.drv;*.cpl;*.com;*.scr";

// A system DLL whose lower-case name is on the always-used list (names and name prefixes of system
// components that are loaded without being imported).
bool IsAlwaysUsed(std::string_view lowerName);

// A binary of the drive walk that is counted but never given to the import tool.
bool IsNeverLoaded(std::string_view lowerName);

}  // namespace corvalis::dlltools
