/*
 * Adds machine install and machine demo, which put Corvalis's files on a machine folder or build a
 * new demo machine. Both take an optional folder that falls back to the machine in use, and both
 * print the report the setup code returns.
 */
#include "cli/setup_commands.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/text_edge.h"
#include "setup/demo_machine.h"
#include "setup/install.h"

namespace corvalis::cli {
namespace fs = std::filesystem;

namespace {

struct SetupOptions {
  std::string dir;
  std::string size = "small";
};

// An empty DIR means the machine in use; a given one is made absolute against the current
// directory.
fs::path folderOf(const SetupOptions& o, const CliContext& context) {
  return o.dir.empty() ? context.machineFolder() : fs::absolute(o.dir);
}

int install(const SetupOptions& o, CliContext& context) {
  std::string error;
  // install needs an existing machine. When the machine cannot be opened, the reason is printed
  // and the exit code is kExitUsage.
  auto machine = platform::Platform::open(folderOf(o, context), error);
  if (!machine) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitUsage;
  }
  const auto report = setup::installCorvalis(*machine);
  for (const auto& line : report.lines()) context.out << line << "\n";
  // Every report line is printed, and the exit code follows the report's ok flag.
  return report.ok() ? kExitOk : kExitFailed;
}

int demo(const SetupOptions& o, CliContext& context) {
  setup::DemoOptions options;
  // The --size check allows only small or large, so anything but large means Small.
  options.size = o.size == "large" ? setup::DemoSize::Large : setup::DemoSize::Small;
  const fs::path folder = folderOf(o, context);
  // Times only the build, on the steady clock.
  const auto start = std::chrono::steady_clock::now();
  setup::DemoReport report;
  std::string error;
  if (!setup::buildDemoMachine(folder, options, report, error)) {
    context.err << "corvalis: " << hostText(error) << "\n";
    return kExitFailed;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const auto& line : report.lines) context.out << line << "\n";
  char took[32];
  // One decimal place, e.g. 2.345 seconds prints as 2.3.
  std::snprintf(took, sizeof took, "%.1f", seconds);
  context.out << "Created the " << o.size << " demo machine " << hostText(folder.string())
              << " (Windows 5.0.2195) in " << took << " s\n";
  return kExitOk;
}

}  // namespace

void addSetupCommands(CLI::App& app, CliContext& context, int& exitCode) {
  auto* machine = app.get_subcommand("machine");

  // Each command gets its own option struct, shared with its callback so that it outlives this
  // function.
  auto installOptions = std::make_shared<SetupOptions>();
  auto* installCommand =
      machine->add_subcommand("install", "Put Corvalis's programs, help page and busy clip on a machine");
  installCommand->add_option("DIR", installOptions->dir, "Machine folder (default: the machine in use)");
  installCommand->callback(
      [&context, &exitCode, installOptions] { exitCode = install(*installOptions, context); });

  auto demoOptions = std::make_shared<SetupOptions>();
  auto* demoCommand = machine->add_subcommand(
      "demo", "Create the demo machine: Windows 2000 with Corvalis installed and something for every tool");
  demoCommand->add_option("DIR", demoOptions->dir, "Folder of the new machine (default: the machine in use)");
  demoCommand->add_option("--size", demoOptions->size, "small, or large for benchmarks")
      ->check(CLI::IsMember({"small", "large"}))
      ->capture_default_str();
  demoCommand->callback([&context, &exitCode, demoOptions] { exitCode = demo(*demoOptions, context); });
}

}  // namespace corvalis::cli
