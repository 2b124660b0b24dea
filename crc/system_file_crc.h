#pragma once
// The CRC verdict for one file lying directly in the system folder, for "DLL Info" of the Find
// Dependencies tab: Csu.exe runs on it through Run.bat into AppFolder\~sum.tmp, and the CRC is compared
// with the one CRC.sfc saved for its 8.3 name. The verdict is appended to Label29, the tab's header
// line ("   CRC OK", or "    CRC Changed! " in red); files elsewhere get no verdict and no message.
//
// ~sum.tmp is removed before the run, so that the output of an earlier run (the tab change leaves the
// one of Kernel32.dll) never passes for this file's.
#include <string>

#include "app/form1.h"

namespace corvalis::crc {

inline constexpr const char* kCrcsNotSaved = "CRCs not saved, so cannot tell if the file is corrupt.";
inline constexpr const char* kCrcOk = "   CRC OK";
inline constexpr const char* kCrcChanged = "    CRC Changed! ";
inline constexpr const char* kUnableToCheckCrc = "    Unable to check CRC";

// `path` receives the 12-character name field Csu.exe printed for the file when there was one.
void CheckSystemFileCrc(app::Form1& form, std::string& path);

}  // namespace corvalis::crc
