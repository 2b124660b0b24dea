#pragma once
// What a new machine gets: its folders and the registry keys and values the programs read.
#include <string>

#include "platform/platform.h"

namespace corvalis::platform {

// Creates the folders (Windows and system folder, Temp, Program Files, Common Files, the user's
// profile with Desktop and Application Data, AppFolder) and the registry skeleton: Shell Folders of
// HKEY_CURRENT_USER (Desktop, AppData), ProgramFilesDir and CommonFilesDir, Setup SourcePath, the Run
// key, Control Panel\International with US defaults, the Session Manager key. Existing values are kept.
// Returns false with an error text when a folder or key cannot be made.
[[nodiscard]] bool createMachineSkeleton(Platform& platform, std::string& error);

}  // namespace corvalis::platform
