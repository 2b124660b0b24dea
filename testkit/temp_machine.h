#pragma once
// A machine in a temporary folder for tests and benchmarks: drives, registry, processes, in one call.
// The folder is removed when the object goes.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace corvalis::testkit {

struct TempMachineOptions {
  // Windows 2000 by default: C:\WINNT, C:\WINNT\system32, user Administrator, C: fixed NTFS.
  platform::MachineDescription description = defaultDescription();
  // Create the skeleton a new machine gets (folders, Shell Folders, ProgramFilesDir, ...).
  bool skeleton = true;
  static platform::MachineDescription defaultDescription();
};

class TempMachine {
 public:
  explicit TempMachine(TempMachineOptions options = {});
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  platform::Platform& platform() { return *platform_; }

  // The host path of a Windows path on a drive of this machine (folders need not exist).
  std::filesystem::path host(std::string_view windowsPath) const;
  // Writes a file (creating its folders); returns its host path.
  std::filesystem::path writeFile(std::string_view windowsPath, std::string_view content);
  // Adds a process that has these modules loaded (Windows paths), writes processes.txt and reloads it.
  std::uint32_t addProcess(std::string_view executable, const std::vector<std::string>& modules,
                           bool openable = true);
  // Reopens the platform (after another program changed the machine).
  void reopen();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<platform::Platform> platform_;
};

}  // namespace corvalis::testkit
