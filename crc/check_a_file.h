#pragma once
// "Check A File" of the CRC tab (Label8(3)): the file the user picks is copied into the Windows
// folder's Temp folder, Csu.exe lists the copy's CRC through Run.bat, and FileCrc.log (section
// "FileList", keyed by the copy's upper-case 8.3 name) records it the first time and tells
// afterwards whether it changed.
//
// A file picked from the Temp folder itself is its own copy: it is checked where it lies and kept.
#include "app/form1.h"

namespace corvalis::crc {

inline constexpr const char* kUpdateQuestion = "Do you want to update the this information?";

void CheckAFile(app::Form1& form);

}  // namespace corvalis::crc
