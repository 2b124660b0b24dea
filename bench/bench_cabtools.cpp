// Whole-process timings of the cabinet tools against the public tools they stand beside, process start
// included on both sides:
//  - Expand.exe over 1,000 single-file cabinets, one run each, faster than cabextract's runs (also
//    measured in turn with cabextract, cabinet by cabinet);
//  - Cabarc.exe n of 500 files at most 1.1 times `gcab -c -z` of the same files;
//  - Expand.exe of a 1 MB SZDD file within 1.2 times Expand.exe of the same file as a cabinet.
// Every program is started directly (posix_spawn), never through a shell. Each benchmark also reports
// the CPU time its programs took (cpu_ms), which the machine's load barely changes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "testkit/cpu_time.h"
#include "testkit/temp_machine.h"
#include "tools/cabinet/szdd_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using corvalis::testkit::TempMachine;

constexpr int kCabinets = 1000;
constexpr int kFiles = 500;

// System-file-like content: repetitive text with a changing part, a few KB to some tens of KB.
std::string fileContent(int i) {
  std::string data;
  const std::size_t size = 2000 + static_cast<std::size_t>(i * 7919 % 40000);
  while (data.size() < size)
    data += "kernel32.dll 5.00.2195." + std::to_string(data.size() * 31 + i) + "\r\n";
  data.resize(size);
  return data;
}

std::string numbered(const char* format, int i) {
  char name[64];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

bool run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The CPU time of the programs run since it was made, per iteration, as the counter cpu_ms.
class ChildrenCpu {
 public:
  explicit ChildrenCpu(benchmark::State& state) : state_(state) {}
  ~ChildrenCpu() {
    const double seconds = corvalis::testkit::childrenCpuSeconds() - start_;
    state_.counters["cpu_ms"] =
        seconds * 1000.0 / static_cast<double>(std::max<benchmark::IterationCount>(1, state_.iterations()));
  }

 private:
  benchmark::State& state_;
  double start_ = corvalis::testkit::childrenCpuSeconds();
};

std::string tool(const char* name) {
  const auto path = corvalis::platform::findCompanionProgram(name);
  return path ? path->string() : std::string(name);
}

// A machine whose C:\I386 holds 1,000 single-file cabinets.
TempMachine& machine() {
  // A static object, so that the folder goes when the program ends.
  static TempMachine made;
  static const bool filled = [] {
    fs::create_directories(made.host("C:\\I386"));
    fs::create_directories(made.host("C:\\Out"));
    for (int i = 0; i < kCabinets; ++i) {
      const std::string name = numbered("file%04d.dll", i);
      const fs::path plain = made.writeFile("C:\\Data\\" + name, fileContent(i));
      // The installation form: a cabinet holding the one file under its bare name.
      run({"gcab", "-c", "-z", "-n", made.host("C:\\I386\\" + numbered("FILE%04d.DL_", i)).string(),
           plain.string()});
    }
    return true;
  }();
  (void)filled;
  return made;
}

std::vector<std::string> machineEnv(TempMachine& m) {
  return {"CORVALIS_MACHINE=" + m.folder().string(), "CORVALIS_CURRENT_FOLDER=C:\\"};
}

void BM_ExpandEachCabinet(benchmark::State& state) {
  auto& m = machine();
  const std::string expand = tool("expand");
  const auto env = machineEnv(m);
  ChildrenCpu cpu(state);
  for (auto _ : state) {
    for (int i = 0; i < kCabinets; ++i) {
      const std::string source = "C:\\I386\\" + numbered("FILE%04d.DL_", i);
      const std::string dest = "C:\\Out\\" + numbered("file%04d.dll", i);
      if (!run({expand, source, dest}, env)) state.SkipWithError("Expand.exe failed");
    }
  }
}

void BM_CabextractEachCabinet(benchmark::State& state) {
  auto& m = machine();
  const std::string out = m.host("C:\\Out").string();
  ChildrenCpu cpu(state);
  for (auto _ : state) {
    for (int i = 0; i < kCabinets; ++i) {
      const std::string source = m.host("C:\\I386\\" + numbered("FILE%04d.DL_", i)).string();
      if (!run({"cabextract", "-q", "-d", out, source})) state.SkipWithError("cabextract failed");
    }
  }
}

// Both tools cabinet by cabinet in turn, each timed on its own, each writing new files into an empty
// folder of its own as a collection does: on a shared virtual machine the cost of starting a process
// drifts by more than the difference between the two, and taking turns puts the same drift on both.
// Counters: each one's milliseconds for the 1,000 cabinets and ours over theirs; the same for CPU time.
void BM_ExpandAndCabextractInTurn(benchmark::State& state) {
  auto& m = machine();
  const std::string expand = tool("expand");
  const auto env = machineEnv(m);
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  double oursCpu = 0, theirsCpu = 0;
  using corvalis::testkit::childrenCpuSeconds;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* folder : {"C:\\Expanded", "C:\\Extracted"}) {
      fs::remove_all(m.host(folder));
      fs::create_directories(m.host(folder));
    }
    const std::string extracted = m.host("C:\\Extracted").string();
    state.ResumeTiming();
    for (int i = 0; i < kCabinets; ++i) {
      const std::string source = "C:\\I386\\" + numbered("FILE%04d.DL_", i);
      const auto start = Clock::now();
      const double cpuStart = childrenCpuSeconds();
      if (!run({expand, source, "C:\\Expanded\\" + numbered("file%04d.dll", i)}, env))
        state.SkipWithError("Expand.exe failed");
      const auto middle = Clock::now();
      const double cpuMiddle = childrenCpuSeconds();
      if (!run({"cabextract", "-q", "-d", extracted, m.host(source).string()}))
        state.SkipWithError("cabextract failed");
      ours += middle - start;
      theirs += Clock::now() - middle;
      oursCpu += cpuMiddle - cpuStart;
      theirsCpu += childrenCpuSeconds() - cpuMiddle;
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / iterations;
  };
  state.counters["expand_ms"] = ms(ours);
  state.counters["cabextract_ms"] = ms(theirs);
  state.counters["ratio"] = ms(ours) / ms(theirs);
  state.counters["expand_cpu_ms"] = oursCpu * 1000.0 / iterations;
  state.counters["cabextract_cpu_ms"] = theirsCpu * 1000.0 / iterations;
  state.counters["cpu_ratio"] = theirsCpu > 0 ? oursCpu / theirsCpu : 0.0;
}

// 500 files of the same kind, in a folder of their own.
TempMachine& packMachine() {
  static TempMachine made;
  static const bool filled = [] {
    for (int i = 0; i < kFiles; ++i)
      made.writeFile("C:\\Pack\\" + numbered("file%04d.dll", i), fileContent(i));
    return true;
  }();
  (void)filled;
  return made;
}

void BM_CabarcNew(benchmark::State& state) {
  auto& m = packMachine();
  const std::string cabarc = tool("cabarc");
  const auto env = machineEnv(m);
  ChildrenCpu cpu(state);
  for (auto _ : state)
    if (!run({cabarc, "n", "C:\\new.cab", "C:\\Pack\\*.*"}, env)) state.SkipWithError("Cabarc.exe failed");
}

void BM_GcabCreate(benchmark::State& state) {
  auto& m = packMachine();
  std::vector<std::string> argv = {"gcab", "-c", "-z", "-n", (m.folder() / "gcab.cab").string()};
  for (int i = 0; i < kFiles; ++i)
    argv.push_back(m.host("C:\\Pack\\" + numbered("file%04d.dll", i)).string());
  ChildrenCpu cpu(state);
  for (auto _ : state)
    if (!run(argv)) state.SkipWithError("gcab failed");
}

// One system file of 1 MB in both installation forms; its code-like content compresses about as
// a DLL does. Each form is expanded by 20 runs of Expand.exe.
constexpr int kExpandRuns = 20;

TempMachine& formsMachine() {
  static TempMachine made;
  static const bool filled = [] {
    std::string data;
    for (int i = 0; data.size() < (1u << 20); ++i) data += fileContent(i).substr(0, 700);
    const fs::path plain = made.writeFile("C:\\Data\\kernel32.dll", data);
    made.writeFile("C:\\I386\\KERNEL32.DL_", corvalis::cabinet::compressSzdd(data, 'l'));
    fs::create_directories(made.host("C:\\Cab"));
    run({"gcab", "-c", "-z", "-n", made.host("C:\\Cab\\KERNEL32.DL_").string(), plain.string()});
    fs::create_directories(made.host("C:\\Out"));
    return true;
  }();
  (void)filled;
  return made;
}

void expandRuns(benchmark::State& state, const char* source) {
  auto& m = formsMachine();
  const std::string expand = tool("expand");
  const auto env = machineEnv(m);
  ChildrenCpu cpu(state);
  for (auto _ : state)
    for (int i = 0; i < kExpandRuns; ++i)
      if (!run({expand, source, "C:\\Out\\kernel32.dll"}, env)) state.SkipWithError("Expand.exe failed");
}

void BM_ExpandSzdd(benchmark::State& state) { expandRuns(state, "C:\\I386\\KERNEL32.DL_"); }
void BM_ExpandSameFileFromCabinet(benchmark::State& state) { expandRuns(state, "C:\\Cab\\KERNEL32.DL_"); }

BENCHMARK(BM_ExpandSzdd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExpandSameFileFromCabinet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExpandAndCabextractInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExpandEachCabinet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CabextractEachCabinet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CabarcNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GcabCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
