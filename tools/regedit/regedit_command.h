#pragma once
// What Regedit.exe does with its command line:
//   /E FILE [KEY]  writes the registry (or the root or key KEY and everything below it) to FILE as a
//                  REGEDIT4 text; a relative FILE is taken in the current folder.
//   FILE           adds the contents of a REGEDIT4 file to the registry. A relative FILE is looked for
//                  in the current folder first, then in the folder of Regedit.exe itself (the Windows
//                  folder), where the program leaves the files it asks us to import by name alone.
//                  With a visible window style it asks first and reports the result.
//   (nothing)      the registry editor's window (editor_window.h), started by main.
// Returns the exit code: 0 done (or declined), 1 failed.
#include "tools/common/tool_run.h"
#include "ui/dialogs.h"

namespace corvalis::tools {

inline constexpr const char* kRegeditTitle = "Registry Editor";

int runRegedit(ToolRun& run, ui::Dialogs& dialogs);

}  // namespace corvalis::tools
