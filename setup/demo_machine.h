#pragma once
// The demo machine: a Windows 2000 computer with Corvalis installed, on which every tool has something
// real to find (docs/DEMO_MACHINE.md lists what and why). The same run always makes the same machine.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/registry.h"

namespace corvalis::setup {

enum class DemoSize {
  Small,  // the files of the tables: a couple of seconds
  Large,  // the tables and a bulk for benchmarks: ~3,000 system files, ~6,000 entries on D:\I386,
          // ~100,000 files on C:
};

struct DemoOptions {
  DemoSize size = DemoSize::Small;
  // Shrinks the bulk of the large size (tests build it at a hundredth).
  double bulkScale = 1.0;
  // Where the built programs are; empty: beside the running program.
  std::filesystem::path binFolder;
};

struct DemoReport {
  std::vector<std::string> lines;  // what was made, for the person who asked
  std::size_t filesWritten = 0;    // files of the drives, programs aside
};

// Windows 2000 (5.0.2195, NT family): C: fixed NTFS, D: the installation CD.
platform::MachineDescription demoDescription();

// Builds the demo machine in a folder that holds no machine yet. False with an error otherwise.
[[nodiscard]] bool buildDemoMachine(const std::filesystem::path& folder, const DemoOptions& options,
                                    DemoReport& report, std::string& error);

// First use: when `folder` holds no machine.ini, builds the small demo machine there.
enum class FirstUse { Present, Created, Failed };
FirstUse createDemoMachineWhenMissing(const std::filesystem::path& folder, std::string& error);
// The same as the maker a program gives its session: true when `folder` holds a machine now, false
// with an error when building it failed. The session says where a machine was made.
[[nodiscard]] bool demoMachineOnFirstUse(const std::filesystem::path& folder, std::string& error);

namespace demo {
[[nodiscard]] bool writeRegistry(platform::Registry& registry, const platform::MachineDescription& machine,
                                 std::string& error);
[[nodiscard]] bool writeProcesses(const platform::Machine& machine, std::string& error);
}  // namespace demo

}  // namespace corvalis::setup
