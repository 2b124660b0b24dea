// Path resolution and listing over a folder of 10,000 entries: resolving 10,000 distinct Windows
// paths should take at most 50 ms in all, and listing the folder with the seven-extension mask at
// most 20 ms. Both run against a folder whose listing is already known (the steady state of a scan);
// the first reading of the folder is measured on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "testkit/temp_machine.h"

namespace {

using corvalis::testkit::TempMachine;
using corvalis::testkit::TempMachineOptions;

constexpr int kEntries = 10000;
constexpr const char* kSevenExtensions = "*.exe;*.Dll;*.ocx;*.vxd;*.sys;*.drv;*.enu";
constexpr const char* kExtensions[] = {"dll", "exe", "ocx", "sys", "txt", "inf", "hlp", "drv", "nls", "cpl"};

// Half the names are long ones that need a short alias.
std::string entryName(int i) {
  char name[64];
  if (i % 2 == 0)
    std::snprintf(name, sizeof name, "F%06d.%s", i, kExtensions[i % 10]);
  else
    std::snprintf(name, sizeof name, "Long File Name %06d.%s", i, kExtensions[i % 10]);
  return name;
}

TempMachine& machine() {
  static TempMachine* m = [] {
    TempMachineOptions options;
    options.skeleton = false;
    auto* made = new TempMachine(options);
    const auto folder = made->host("C:\\WINNT\\system32");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kEntries; ++i) std::ofstream(folder / entryName(i)) << 'x';
    return made;
  }();
  return *m;
}

std::vector<std::string> windowsPaths() {
  std::vector<std::string> paths;
  for (int i = 0; i < kEntries; ++i)
    paths.push_back("C:\\winnt\\SYSTEM32\\" + corvalis::codepage::ansiUpper(entryName(i)));
  return paths;
}

void BM_Resolve10000Paths(benchmark::State& state) {
  auto& files = machine().platform().files();
  const auto paths = windowsPaths();
  (void)files.resolve(paths[0]);  // the folder's listing is read once, before timing
  for (auto _ : state) {
    int found = 0;
    for (const auto& p : paths) found += files.resolve(p).exists ? 1 : 0;
    if (found != kEntries) state.SkipWithError("a path did not resolve");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Resolve10000Paths)->Unit(benchmark::kMillisecond);

void BM_ListWithSevenExtensionMask(benchmark::State& state) {
  auto& files = machine().platform().files();
  (void)files.find(std::string("C:\\WINNT\\system32\\") + kSevenExtensions);
  for (auto _ : state) {
    const auto found = files.find(std::string("C:\\WINNT\\system32\\") + kSevenExtensions);
    if (found.size() != kEntries / 10 * 5) state.SkipWithError("the listing is incomplete");
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_ListWithSevenExtensionMask)->Unit(benchmark::kMillisecond);

// The first look at a folder: reading it, ordering its names and giving them aliases.
void BM_ReadFolderListing(benchmark::State& state) {
  const auto folder = machine().host("C:\\WINNT\\system32");
  for (auto _ : state) {
    auto listing = corvalis::platform::readFolder(folder);
    benchmark::DoNotOptimize(listing.get());
  }
}
BENCHMARK(BM_ReadFolderListing)->Unit(benchmark::kMillisecond);

// Replacing existing files, as a restore or a tool's output does: 1,000 files of 8 KB written over,
// then copied over. A replacement is written beside the old file and renamed onto it, so that a
// failure never leaves a fragment; this measures what that costs (before: written in place, about
// 0.14 s and 0.47 s at a load of 20).
constexpr int kReplaced = 1000;

TempMachine& replaceMachine() {
  static TempMachine* m = [] {
    auto* made = new TempMachine;
    for (int i = 0; i < kReplaced; ++i) made->writeFile("C:\\Data\\" + entryName(i), std::string(8192, 'a'));
    return made;
  }();
  return *m;
}

void BM_WriteOver1000Files(benchmark::State& state) {
  auto& files = replaceMachine().platform().files();
  const std::string data(8192, 'b');
  for (auto _ : state)
    for (int i = 0; i < kReplaced; ++i)
      if (files.writeFile("C:\\Data\\" + entryName(i), data) != 0) state.SkipWithError("a write failed");
}
BENCHMARK(BM_WriteOver1000Files)->Unit(benchmark::kMillisecond);

void BM_CopyOver1000Files(benchmark::State& state) {
  auto& files = replaceMachine().platform().files();
  (void)files.writeFile("C:\\source.dll", std::string(8192, 'c'));
  for (auto _ : state)
    for (int i = 0; i < kReplaced; ++i)
      if (files.copyFile("C:\\source.dll", "C:\\Data\\" + entryName(i)) != 0)
        state.SkipWithError("a copy failed");
}
BENCHMARK(BM_CopyOver1000Files)->Unit(benchmark::kMillisecond);

// One large file, as a restored SHELL32.DLL is: 4 MB written over an existing file (beside it, then
// renamed over it) and to a new name (in place, nothing at stake); the difference is the price of the
// safe replacement.
void BM_Write4MbFile(benchmark::State& state) {
  auto& files = replaceMachine().platform().files();
  const bool over = state.range(0) != 0;
  const std::string data(4 << 20, 'd');
  for (auto _ : state) {
    if (!over) {
      state.PauseTiming();
      (void)files.deleteFile("C:\\large.dll");
      state.ResumeTiming();
    }
    if (files.writeFile("C:\\large.dll", data) != 0) state.SkipWithError("the write failed");
  }
}
BENCHMARK(BM_Write4MbFile)->Arg(0)->Arg(1)->ArgName("over")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
