#pragma once
// One machine opened for use: its description, process table, files, registry and program starts.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/launcher.h"
#include "platform/machine.h"
#include "platform/process_table.h"
#include "platform/registry.h"

namespace corvalis::platform {

class Platform {
 public:
  // Whether the registry store is opened with the machine. The outside tools start once per file they
  // are handed and most never read the registry: they open the machine without it.
  enum class RegistryUse { Open, None };

  // Opens the machine in a folder; nullptr with an error naming the file (and line) otherwise.
  [[nodiscard]] static std::unique_ptr<Platform> open(const std::filesystem::path& machineFolder,
                                                      std::string& error,
                                                      RegistryUse registryUse = RegistryUse::Open);

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  ProcessTable& processes() { return processes_; }
  FileSystem& files() { return *files_; }
  const FileSystem& files() const { return *files_; }
  // Only on a machine opened with its registry.
  Registry& registry() { return *registry_; }
  bool hasRegistry() const { return registry_ != nullptr; }
  Launcher& launcher() { return *launcher_; }

  // Reads processes.txt again (after a restart or a change by another program).
  void reloadProcesses();

 private:
  explicit Platform(Machine machine) : machine_(std::move(machine)) {}
  Machine machine_;
  ProcessTable processes_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Launcher> launcher_;
};

}  // namespace corvalis::platform
