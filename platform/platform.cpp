/*
 * Opens a machine folder into a Platform. It loads the machine description first, then the process
 * table, then the registry when asked for. Last come the file system and launcher, built on the
 * machine and process table held inside the Platform, whose heap allocation keeps those members at
 * fixed addresses.
 */
#include "platform/platform.h"

namespace corvalis::platform {
namespace {

// registry.db, or the hive files machine.ini names (an attached installation).
std::unique_ptr<Registry> openRegistry(const Machine& machine, std::string& error) {
  const auto& d = machine.description();
  if (d.hives.empty()) return Registry::open(machine.registryPath(), d.user, error);
  HiveSet set;
  for (const auto& hive : d.hives) {
    const auto sep = hive.key.find('\\');
    // For a key with no "\", find gives npos and npos + 1 wraps to 0, so the whole key is used as
    // the path.
    const HKey root = hive.key.substr(0, sep) == "HKU" ? kHKeyUsers : kHKeyLocalMachine;
    set.hives.push_back({root, hive.key.substr(sep + 1), hive.file});
  }
  set.backupFolder = machine.hiveCopiesPath();
  set.lockFile = machine.folder() / "hives.lock";
  return Registry::openHives(set, d.user, error);
}

}  // namespace

std::unique_ptr<Platform> Platform::open(const std::filesystem::path& machineFolder, std::string& error,
                                         RegistryUse registryUse) {
  error.clear();
  auto machine = Machine::load(machineFolder, error);
  if (!machine) return nullptr;
  std::unique_ptr<Platform> platform(new Platform(std::move(*machine)));
  platform->processes_ = ProcessTable::load(platform->machine_.processesPath(), &error);
  if (!error.empty()) return nullptr;
  if (registryUse == RegistryUse::Open) {
    platform->registry_ = openRegistry(platform->machine_, error);
    if (!platform->registry_) return nullptr;
  }
  // Cleared again so that a successful open returns an empty error text.
  error.clear();
  platform->files_ = std::make_unique<FileSystem>(platform->machine_, platform->processes_);
  platform->launcher_ = std::make_unique<Launcher>(*platform->files_, platform->processes_);
  return platform;
}

// No error pointer is passed: a failed read leaves an empty table without a message. The table is
// assigned in place, so the object given to the file system and launcher keeps its address.
void Platform::reloadProcesses() { processes_ = ProcessTable::load(machine_.processesPath()); }

}  // namespace corvalis::platform
