// The support routines' speed: the version text of many system files, and how soon RunAndWait
// returns after a program that ends at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pe/builder.h"
#include "support/system.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"

namespace {

using namespace corvalis;
namespace fs = std::filesystem;

// Also the iteration count of BM_FileVersionString. Each timed iteration therefore reads a
// different file, and each repetition goes once through all 2000.
constexpr int kFiles = 2000;

// Builds 2000 DLL images, f0000.dll to f1999.dll in the system folder, each with a version
// resource. The version's third part cycles through 2195 to 2201 (i % 7) and its fourth part is i,
// so f0009.dll gets 5.0.2197.9.
struct VersionedFiles {
  VersionedFiles() {
    for (int i = 0; i < kFiles; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "C:\\WINNT\\system32\\f%04d.dll", i);
      pe::ImageSpec spec;
      spec.dll = true;
      spec.imports = {{"KERNEL32.dll", {}}};
      spec.version =
          pe::makeVersionInfo({5, 0, static_cast<std::uint16_t>(2195 + i % 7), static_cast<std::uint16_t>(i)},
                              pe::kFileTypeDll, "Maker", "Library", name);
      // The file is made empty on the machine first, and writeImage then writes the PE image into
      // what writeFile returns.
      pe::writeImage(spec, machine.writeFile(name, ""));
      paths.emplace_back(name);
    }
  }
  testkit::TempMachine machine;
  std::vector<std::string> paths;
};

void BM_FileVersionString(benchmark::State& state) {
  // Static, so the images are built once, outside the timing, and shared by all nine repetitions.
  static VersionedFiles files;
  testkit::ExpectingDialogs dialogs;
  ui::NoEvents events;
  support::System sys(files.machine.platform(), dialogs, events);
  for (const auto& p : files.paths) benchmark::DoNotOptimize(sys.FileVersionString(p));  // warm the cache
  // The local index starts at 0 in each repetition and wraps modulo the path count, so the reads
  // stay in range whatever the iteration count.
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sys.FileVersionString(files.paths[i]));
    i = (i + 1) % files.paths.size();
  }
  state.SetLabel("per file");
}
BENCHMARK(BM_FileVersionString)->Iterations(kFiles)->Repetitions(9)->Unit(benchmark::kMicrosecond);

void BM_RunAndWaitEndsAtOnce(benchmark::State& state) {
  // The probe program must sit next to this benchmark's own executable, which is found through the
  // Linux /proc/self/exe link.
  const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / "support_wait_probe";
  if (!fs::exists(probe)) {
    state.SkipWithError("support_wait_probe is not built beside this program");
    return;
  }
  testkit::TempMachine machine;
  // Linking the probe under a Windows path on the machine lets the command name it as a program on
  // that machine.
  fs::create_symlink(probe, machine.host("C:\\Program Files\\Corvalis\\Probe.exe"));
  const fs::path marker = machine.folder() / "ended.txt";
  testkit::ExpectingDialogs dialogs;
  ui::NoEvents events;
  support::System sys(machine.platform(), dialogs, events);
  const std::string command = "C:\\Program Files\\Corvalis\\Probe.exe " + marker.string() + " 0";
  double afterEndMs = 0;
  for (auto _ : state) {
    // Any nonzero result from RunAndWait is taken as the probe not starting, and the benchmark
    // stops there.
    if (sys.RunAndWait(command, 0) != 0) {
      state.SkipWithError("the probe did not start");
      return;
    }
    // The return time is taken before the marker is read, so the file read is not counted in the
    // delay.
    const auto returned = std::chrono::system_clock::now().time_since_epoch();
    long long endedNs = 0;
    // The marker holds a nanosecond count since the system clock's epoch. Subtracting it from the
    // return time gives how long RunAndWait took to return after the probe ended.
    std::ifstream(marker) >> endedNs;
    afterEndMs +=
        std::chrono::duration<double, std::milli>(returned - std::chrono::nanoseconds(endedNs)).count();
  }
  // kAvgIterations divides the summed delay by the iteration count. For example, 50 runs summing
  // 25 ms report 0.5 ms.
  state.counters["ms_after_end"] = benchmark::Counter(afterEndMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunAndWaitEndsAtOnce)->Iterations(50)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
