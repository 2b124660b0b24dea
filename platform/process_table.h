#pragma once
// The programs running on the machine and the modules each has loaded, from processes.txt.
//
// Format (ANSI text, one block per process, blocks apart by blank lines; "#" starts a comment line):
//   process 1234 C:\WINNT\Explorer.exe          <- "process", decimal id, executable's Windows path
//   noopen                                      <- optional: OpenProcess on it fails (access denied)
//     C:\WINNT\system32\KERNEL32.DLL            <- indented: one loaded module per line
//     C:\WINNT\system32\USER32.DLL
// The executable's path runs to the end of its line (blanks included). The executable counts as the
// process's first module, as EnumProcessModules reports it; listing it again among the modules adds
// nothing. Lines that fit none of these forms are skipped, and so are module lines of a malformed block.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

struct MachineProcess {
  std::uint32_t id = 0;
  std::string executable;            // Windows path
  std::vector<std::string> modules;  // Windows paths, executable first
  bool openable = true;
};

class ProcessTable {
 public:
  // Reads processes.txt; a missing file is an empty table. Malformed lines are skipped. Something
  // there that is not a readable file is an empty table too, with `error` (when given) naming it.
  static ProcessTable load(const std::filesystem::path& file, std::string* error = nullptr);
  static ProcessTable parse(std::string_view text);

  const std::vector<MachineProcess>& processes() const { return processes_; }
  const MachineProcess* find(std::uint32_t id) const;

  // True when some process has this Windows path (compared without case) loaded as a module.
  bool isLoaded(std::string_view windowsPath) const;

  std::string text() const;
  bool save(const std::filesystem::path& file) const;
  void add(MachineProcess p) { processes_.push_back(std::move(p)); }

 private:
  std::vector<MachineProcess> processes_;
};

}  // namespace corvalis::platform
