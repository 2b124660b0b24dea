// Whole runs of our dump tools against the tools one would otherwise use, process start included:
//  - Dumpbin.exe /IMPORTS and /EXPORTS over 500 PE files must be faster than `winedump -j import` and
//    `winedump -j export` over the same files (winedump comes with Debian's wine64-tools);
//  - Csu.exe over a folder of 3,000 files must take at most 1.5 times `cksum` over the same files.
// Build with -DCORVALIS_BENCH=ON in a Release folder and compare the pairs' times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pe/builder.h"
#include "testkit/cpu_time.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kPeFiles = 500;
constexpr int kCrcFiles = 3000;
const std::string kPeFolder = "C:\\Bench\\pe";
const std::string kCrcFolder = "C:\\Bench\\crc";

std::string numbered(const std::string& folder, int i, const char* extension) {
  return folder + "\\F" + std::to_string(10000 + i).substr(1) + extension;
}

// Images like the system folder's: some programs, mostly DLLs with a few hundred exports, each
// importing several DLLs by name and a few functions by ordinal.
corvalis::pe::ImageSpec benchImage(int i) {
  corvalis::pe::ImageSpec spec;
  spec.dll = i % 4 != 0;
  const char* dlls[] = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "ADVAPI32.dll", "ntdll.dll", "ole32.dll"};
  for (int d = 0; d < 3 + i % 4; ++d) {
    corvalis::pe::ImportSpec import{dlls[d], {}};
    for (int f = 0; f < 10 + (i + d) % 30; ++f)
      import.functions.push_back(
          {"Function" + std::to_string(f) + "W", static_cast<std::uint16_t>(f), std::nullopt});
    import.functions.push_back({"", 0, static_cast<std::uint16_t>(100 + d)});
    spec.imports.push_back(std::move(import));
  }
  if (spec.dll) {
    spec.exportName = "F" + std::to_string(i) + ".dll";
    for (int e = 0; e < 50 + i % 200; ++e)
      spec.exports.push_back({"Export" + std::to_string(e), std::nullopt, ""});
    spec.exports.push_back({"", std::nullopt, ""});
  }
  return spec;
}

struct BenchMachine {
  BenchMachine() {
    for (int i = 0; i < kPeFiles; ++i) {
      peHosts.push_back(
          machine.writeFile(numbered(kPeFolder, i, ".DLL"), corvalis::pe::buildImage(benchImage(i))));
      peWindows.push_back(numbered(kPeFolder, i, ".DLL"));
    }
    // 2 KB to 64 KB, about 100 MB in all, with long names among the short ones.
    std::string content;
    for (int i = 0; i < kCrcFiles; ++i) {
      content.assign(2048 + (i * 7919) % 63488, static_cast<char>(i));
      const std::string name = i % 3 == 0 ? kCrcFolder + "\\A long file name " + std::to_string(i) + ".dll"
                                          : numbered(kCrcFolder, i, ".DLL");
      crcHosts.push_back(machine.writeFile(name, content).string());
    }
  }
  corvalis::testkit::TempMachine machine;
  std::vector<fs::path> peHosts;
  std::vector<std::string> peWindows;
  std::vector<std::string> crcHosts;
};

BenchMachine& benchMachine() {
  static BenchMachine machine;
  return machine;
}

// Starts a host program (no shell) with standard output thrown away and waits for it.
int spawnAndWait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> winedump() {
  for (const char* candidate : {"/usr/bin/winedump", "/usr/bin/winedump-stable", "/usr/lib/wine/winedump"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return std::nullopt;
}

// Our tools take the machine from the environment and their arguments from the host command line.
std::string ourTool(const char* name) {
  ::setenv("CORVALIS_MACHINE", benchMachine().machine.folder().c_str(), 1);
  ::unsetenv("CORVALIS_COMMAND_LINE");
  ::unsetenv("CORVALIS_MODULE");
  return (corvalis::testkit::programFolder() / name).string();
}

void dumpbinOverAll(benchmark::State& state, const char* option) {
  const std::string dumpbin = ourTool("dumpbin");
  auto& m = benchMachine();
  for (auto _ : state) {
    for (const std::string& file : m.peWindows)
      if (spawnAndWait(dumpbin, {"/OUT:C:\\Bench\\dump.tmp", option, file}) != 0)
        state.SkipWithError("dumpbin failed");
  }
  state.counters["files"] = kPeFiles;
}

void winedumpOverAll(benchmark::State& state, const char* section) {
  const auto tool = winedump();
  if (!tool) {
    state.SkipWithError("winedump is not installed (Debian package wine64-tools)");
    return;
  }
  auto& m = benchMachine();
  for (auto _ : state) {
    for (const fs::path& file : m.peHosts)
      if (spawnAndWait(*tool, {"-j", section, file.string()}) != 0) state.SkipWithError("winedump failed");
  }
  state.counters["files"] = kPeFiles;
}

// Both dumpers file by file in turn, each timed on its own: on a shared virtual machine the cost of
// starting a process drifts by more than the difference between the two, and taking turns puts the
// same drift on both. Counters: each one's milliseconds for all files, and ours over theirs; the same
// for their CPU time.
void dumpersInTurn(benchmark::State& state, const char* option, const char* section) {
  const auto tool = winedump();
  if (!tool) {
    state.SkipWithError("winedump is not installed (Debian package wine64-tools)");
    return;
  }
  const std::string dumpbin = ourTool("dumpbin");
  auto& m = benchMachine();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  double oursCpu = 0, theirsCpu = 0;
  using corvalis::testkit::childrenCpuSeconds;
  for (auto _ : state) {
    for (int i = 0; i < kPeFiles; ++i) {
      const auto start = Clock::now();
      const double cpuStart = childrenCpuSeconds();
      if (spawnAndWait(dumpbin, {"/OUT:C:\\Bench\\dump.tmp", option, m.peWindows[i]}) != 0)
        state.SkipWithError("dumpbin failed");
      const auto middle = Clock::now();
      const double cpuMiddle = childrenCpuSeconds();
      if (spawnAndWait(*tool, {"-j", section, m.peHosts[i].string()}) != 0)
        state.SkipWithError("winedump failed");
      ours += middle - start;
      theirs += Clock::now() - middle;
      oursCpu += cpuMiddle - cpuStart;
      theirsCpu += childrenCpuSeconds() - cpuMiddle;
    }
  }
  const auto perIteration = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["dumpbin_ms"] = perIteration(ours);
  state.counters["winedump_ms"] = perIteration(theirs);
  state.counters["ratio"] = perIteration(ours) / perIteration(theirs);
  // The CPU time each took, which the machine's load barely changes.
  state.counters["dumpbin_cpu_ms"] = oursCpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["winedump_cpu_ms"] = theirsCpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["cpu_ratio"] = theirsCpu > 0 ? oursCpu / theirsCpu : 0.0;
}

void BM_DumpbinImports(benchmark::State& state) { dumpbinOverAll(state, "/IMPORTS"); }
void BM_WinedumpImport(benchmark::State& state) { winedumpOverAll(state, "import"); }
void BM_DumpbinExports(benchmark::State& state) { dumpbinOverAll(state, "/EXPORTS"); }
void BM_WinedumpExport(benchmark::State& state) { winedumpOverAll(state, "export"); }

void BM_CsuFolder(benchmark::State& state) {
  const std::string csu = ourTool("csu");
  benchMachine();
  for (auto _ : state)
    if (spawnAndWait(csu, {kCrcFolder + "\\*.*", ">", "C:\\Bench\\sum.tmp"}) != 0)
      state.SkipWithError("csu failed");
  state.counters["files"] = kCrcFiles;
}

void BM_CksumFolder(benchmark::State& state) {
  auto& m = benchMachine();
  for (auto _ : state)
    if (spawnAndWait("cksum", m.crcHosts) != 0) state.SkipWithError("cksum failed");
  state.counters["files"] = kCrcFiles;
}

void BM_ImportsInTurn(benchmark::State& state) { dumpersInTurn(state, "/IMPORTS", "import"); }
void BM_ExportsInTurn(benchmark::State& state) { dumpersInTurn(state, "/EXPORTS", "export"); }

BENCHMARK(BM_ImportsInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExportsInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DumpbinImports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WinedumpImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DumpbinExports)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WinedumpExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CsuFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CksumFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
