// Starting a program on the machine and waiting for it: the wait must end within milliseconds of the
// program's end (a process descriptor is polled, not a sleep loop).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "platform/launcher.h"
#include "testkit/temp_machine.h"

namespace {
namespace fs = std::filesystem;
using corvalis::platform::kErrorSuccess;
using corvalis::platform::StartRequest;

// A machine with the host's `true` installed as a program that ends at once.
corvalis::testkit::TempMachine& machineWithTrue() {
  static corvalis::testkit::TempMachine machine;
  static const bool installed = [] {
    const auto link = machine.host("C:\\WINNT\\system32\\True.exe");
    fs::create_directories(link.parent_path());
    fs::create_symlink("/bin/true", link);
    return true;
  }();
  (void)installed;
  return machine;
}

void BM_StartAndWaitForAProgramThatEndsAtOnce(benchmark::State& state) {
  auto& launcher = machineWithTrue().platform().launcher();
  StartRequest request;
  request.commandLine = "True.exe";
  request.currentFolder = "C:\\WINNT";
  for (auto _ : state) {
    std::uint32_t id = 0;
    if (launcher.start(request, id) != kErrorSuccess) {
      state.SkipWithError("True.exe could not be started");
      break;
    }
    benchmark::DoNotOptimize(launcher.waitFor(id, -1));
  }
}
BENCHMARK(BM_StartAndWaitForAProgramThatEndsAtOnce)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The wait's own share: a program that runs 20 ms, waited for in 100 ms steps as a caller that lets
// its window events run does; the time over 20 ms is start-up plus the wait's lateness.
void BM_WaitInStepsForATwentyMillisecondProgram(benchmark::State& state) {
  auto& machine = machineWithTrue();
  static const bool installed = [&] {
    fs::create_symlink("/bin/sleep", machine.host("C:\\WINNT\\system32\\Sleep.exe"));
    return true;
  }();
  (void)installed;
  auto& launcher = machine.platform().launcher();
  StartRequest request;
  request.commandLine = "Sleep.exe 0.02";
  request.currentFolder = "C:\\WINNT";
  for (auto _ : state) {
    std::uint32_t id = 0;
    if (launcher.start(request, id) != kErrorSuccess) {
      state.SkipWithError("Sleep.exe could not be started");
      break;
    }
    while (!launcher.waitFor(id, 100)) {
    }
  }
}
BENCHMARK(BM_WaitInStepsForATwentyMillisecondProgram)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Only the wait: a running program is ended by a signal and the time until the wait returns is taken.
void BM_WaitReturnsAfterTheEnd(benchmark::State& state) {
  auto& machine = machineWithTrue();
  static const bool installed = [&] {
    fs::create_symlink("/bin/sleep", machine.host("C:\\WINNT\\system32\\Pause.exe"));
    return true;
  }();
  (void)installed;
  auto& launcher = machine.platform().launcher();
  StartRequest request;
  request.commandLine = "Pause.exe 60";
  request.currentFolder = "C:\\WINNT";
  for (auto _ : state) {
    std::uint32_t id = 0;
    if (launcher.start(request, id) != kErrorSuccess) {
      state.SkipWithError("Pause.exe could not be started");
      break;
    }
    const auto ended = std::chrono::steady_clock::now();
    ::kill(static_cast<pid_t>(id), SIGKILL);
    while (!launcher.waitFor(id, 100)) {
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count());
  }
}
BENCHMARK(BM_WaitReturnsAfterTheEnd)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
