/*
 * Fills a list box from a freshly read process table, one lower-case executable row per openable
 * process with modules, then an indented row per further module, and counts the processes listed.
 */
#include "support/process_modules.h"

#include "codepage/codepage.h"

namespace corvalis::support {

int ListProcessModules(platform::Platform& platform, ui::ListBox& list) {
  list.Clear();
  platform.reloadProcesses();
  int listed = 0;
  for (const platform::MachineProcess& process : platform.processes().processes()) {
    if (!process.openable || process.modules.empty()) continue;
    const std::string executable = codepage::ansiLower(process.modules.front());
    list.AddItem(executable);
    for (std::size_t i = 1; i < process.modules.size(); ++i) {
      const std::string module = codepage::ansiLower(process.modules[i]);
      // The executable's own path marks the end of the modules the process reported.
      if (module == executable) break;
      // A module name that is empty or all blanks gets no row.
      if (module.find_first_not_of(' ') == std::string::npos) continue;
      list.AddItem("    " + module);
    }
    ++listed;
  }
  return listed;
}

}  // namespace corvalis::support
