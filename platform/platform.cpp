#include "platform/platform.h"

namespace corvalis::platform {

std::unique_ptr<Platform> Platform::open(const std::filesystem::path& machineFolder, std::string& error,
                                         RegistryUse registryUse) {
  error.clear();
  auto machine = Machine::load(machineFolder, error);
  if (!machine) return nullptr;
  std::unique_ptr<Platform> platform(new Platform(std::move(*machine)));
  platform->processes_ = ProcessTable::load(platform->machine_.processesPath(), &error);
  if (!error.empty()) return nullptr;
  if (registryUse == RegistryUse::Open) {
    platform->registry_ =
        Registry::open(platform->machine_.registryPath(), platform->machine_.description().user, error);
    if (!platform->registry_) return nullptr;
  }
  error.clear();
  platform->files_ = std::make_unique<FileSystem>(platform->machine_, platform->processes_);
  platform->launcher_ = std::make_unique<Launcher>(*platform->files_, platform->processes_);
  return platform;
}

void Platform::reloadProcesses() { processes_ = ProcessTable::load(machine_.processesPath()); }

}  // namespace corvalis::platform
