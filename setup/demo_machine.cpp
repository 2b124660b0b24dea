/*
 * Builds the demo machine step by step in a fresh folder. It writes the fixed Windows 2000
 * description, opens the machine through the platform, lays down its skeleton and installs
 * Corvalis from the built programs. Then it fills the drives, the registry and the process list.
 * The file writers take their folders from the opened machine's description, and one writer counts
 * every drive file for the report. The first-use helpers build the small machine only when
 * machine.ini is missing.
 */
#include "setup/demo_machine.h"

#include <system_error>

#include "platform/machine_setup.h"
#include "platform/platform.h"
#include "setup/demo_files.h"
#include "setup/install.h"

namespace corvalis::setup {
namespace fs = std::filesystem;

platform::MachineDescription demoDescription() {
  platform::MachineDescription d;  // Windows 2000 in C:\WINNT, AppFolder in Program Files
  // Host roots are relative and are placed under the machine folder, e.g. <folder>/drives/C.
  d.drives['C'] = platform::Drive{
      'C', platform::DriveKind::Fixed, "NTFS", "drives/C", std::nullopt, "SYSTEM", 0x1C2A3B4D};
  d.drives['D'] = platform::Drive{
      'D', platform::DriveKind::CdRom, "CDFS", "drives/D", std::nullopt, "W2KSETUP", 0x0D1E2F30};
  return d;
}

bool buildDemoMachine(const fs::path& folder, const DemoOptions& options, DemoReport& report,
                      std::string& error) {
  const fs::path dir = fs::absolute(folder);
  if (fs::exists(dir / "machine.ini")) {
    error = (dir / "machine.ini").string() + " exists already; a machine is kept";
    return false;
  }
  const auto description = demoDescription();
  std::error_code ec;
  // Each drive's host folder is created before the description is written and the machine opened.
  for (const auto& [letter, drive] : description.drives) fs::create_directories(dir / drive.hostRoot, ec);
  if (ec) {
    error = "cannot create the drives: " + ec.message();
    return false;
  }
  if (!platform::Machine::writeDescription(dir, description, error)) return false;
  auto machine = platform::Platform::open(dir, error);
  if (!machine || !platform::createMachineSkeleton(*machine, error)) return false;

  const auto installReport = installCorvalis(*machine, options.binFolder);
  // An install with any failure gives its last line as the error and stops before any demo file is
  // written.
  if (!installReport.failed.empty()) {
    error = installReport.lines().back();
    return false;
  }
  report.lines = installReport.lines();

  const auto& d = machine->machine().description();
  MachineWriter writer(machine->machine());
  if (!demo::writeSystemFolder(writer, d, error) || !demo::writeInstallationSource(writer, error) ||
      !demo::writeOtherFiles(writer, d, error))
    return false;
  // Only the large size adds the bulk, scaled by bulkScale.
  if (options.size == DemoSize::Large &&
      !demo::writeBulk(writer, d, demo::BulkCounts::scaled(options.bulkScale), error))
    return false;
  if (!demo::writeRegistry(machine->registry(), d, error) || !demo::writeProcesses(machine->machine(), error))
    return false;

  report.filesWritten = writer.filesWritten();
  report.lines.push_back("Wrote " + std::to_string(report.filesWritten) + " files on the drives");
  return true;
}

FirstUse createDemoMachineWhenMissing(const fs::path& folder, std::string& error) {
  std::error_code ec;
  // An existing machine is left as it is and nothing is written.
  if (fs::exists(folder / "machine.ini", ec)) return FirstUse::Present;
  DemoReport report;
  return buildDemoMachine(folder, DemoOptions{}, report, error) ? FirstUse::Created : FirstUse::Failed;
}

bool demoMachineOnFirstUse(const fs::path& folder, std::string& error) {
  // Present and Created both mean a machine is there now.
  return createDemoMachineWhenMissing(folder, error) != FirstUse::Failed;
}

}  // namespace corvalis::setup
