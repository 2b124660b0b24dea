/*
 * Builds a throwaway machine: a unique temporary folder, host folders for its drives that have
 * media, the written description, an opened Platform and optionally the new-machine skeleton. host
 * maps Windows paths onto drive roots by hand. writeFile and addProcess change the machine on
 * disk, and reopen replaces the Platform after outside changes.
 */
#include "testkit/temp_machine.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "codepage/codepage.h"
#include "platform/machine_setup.h"

namespace corvalis::testkit {
namespace fs = std::filesystem;

platform::MachineDescription TempMachineOptions::defaultDescription() {
  platform::MachineDescription d;
  // A relative hostRoot such as drives/C is resolved against the machine folder by the
  // constructor.
  d.drives['C'] = platform::Drive{'C', platform::DriveKind::Fixed, "NTFS", "drives/C", std::nullopt, "", 0};
  return d;
}

namespace {
// The process id plus a counter within the process keeps names apart between parallel test
// processes and between machines in one process. A leftover folder of the same name is wiped
// first.
fs::path uniqueFolder() {
  static std::atomic<int> counter{0};
  auto base = fs::temp_directory_path() /
              ("corvalis-machine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(base);
  fs::create_directories(base);
  return base;
}
}  // namespace

// Writing the description, opening the platform and making the skeleton each throw
// std::runtime_error with the platform's message on failure.
TempMachine::TempMachine(TempMachineOptions options) : folder_(uniqueFolder()) {
  for (auto& [letter, drive] : options.description.drives) {
    const fs::path root = drive.hostRoot.is_absolute() ? drive.hostRoot : folder_ / drive.hostRoot;
    // A cdrom or removable drive is made without media unless the test fills it.
    if (drive.kind != platform::DriveKind::CdRom && drive.kind != platform::DriveKind::Removable)
      fs::create_directories(root);
  }
  std::string error;
  if (!platform::Machine::writeDescription(folder_, options.description, error))
    throw std::runtime_error(error);
  reopen();
  if (options.skeleton && !platform::createMachineSkeleton(*platform_, error))
    throw std::runtime_error(error);
}

TempMachine::~TempMachine() {
  // The platform is released before its folder is deleted.
  platform_.reset();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void TempMachine::reopen() {
  // The old platform is dropped before the new one opens, so the two never exist at once. A failed
  // open leaves platform_ null and throws.
  platform_.reset();
  std::string error;
  platform_ = platform::Platform::open(folder_, error);
  if (!platform_) throw std::runtime_error(error);
}

// An empty path looks up drive C, then fails the drive-colon check. For C:\WINNT\system32 the
// result is the drive's hostRoot/WINNT/system32. Empty components from doubled or trailing
// backslashes are skipped, and each component is converted from ANSI to UTF-8.
fs::path TempMachine::host(std::string_view windowsPath) const {
  // Built by hand rather than through the file system under test: drive root, then the components.
  const auto* drive = platform_->machine().drive(windowsPath.empty() ? 'C' : windowsPath[0]);
  if (!drive || windowsPath.size() < 2 || windowsPath[1] != ':')
    throw std::invalid_argument("not a drive path");
  fs::path out = drive->hostRoot;
  std::string_view rest = windowsPath.substr(2);
  while (!rest.empty()) {
    const auto slash = rest.find('\\');
    const auto part = rest.substr(0, slash);
    if (!part.empty()) out /= codepage::ansiToUtf8(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return out;
}

fs::path TempMachine::writeFile(std::string_view windowsPath, std::string_view content) {
  const auto path = host(windowsPath);
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes as given, without newline translation, replacing any existing
  // file.
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

std::uint32_t TempMachine::addProcess(std::string_view executable, const std::vector<std::string>& modules,
                                      bool openable) {
  auto table = platform::ProcessTable::load(platform_->machine().processesPath());
  // Ids start at 1000 and go 4 above the largest existing one, so with processes 1000 and 1008 the
  // new id is 1012.
  std::uint32_t id = 1000;
  for (const auto& p : table.processes()) id = std::max(id, p.id + 4);
  platform::MachineProcess p;
  p.id = id;
  p.executable = std::string(executable);
  // The executable itself comes first in the module list, ahead of the given modules.
  p.modules.push_back(p.executable);
  p.modules.insert(p.modules.end(), modules.begin(), modules.end());
  p.openable = openable;
  table.add(std::move(p));
  table.save(platform_->machine().processesPath());
  // The table is saved before reloadProcesses so the reloaded platform sees the new process.
  platform_->reloadProcesses();
  return id;
}

}  // namespace corvalis::testkit
