#pragma once
// ListProcessModules: the running processes and the modules each has loaded, as the Clean System
// Folder search (which keeps every loaded DLL) and the Imports/Exports tab's task list show them. One
// row per process with its executable's full path, then one row per further module, four blanks and
// its full path; all in lower case. A process that cannot be opened is left out.
//
// Each process's modules are listed whole: a fixed buffer of fifty module handles would leave out the
// DLLs of a larger process, and the search would then take them for unused.
#include "platform/platform.h"
#include "ui/controls.h"

namespace corvalis::support {

// Clears the list and fills it from the machine's process table, read again first; returns the
// number of processes listed.
int ListProcessModules(platform::Platform& platform, ui::ListBox& list);

}  // namespace corvalis::support
