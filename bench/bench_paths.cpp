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

}  // namespace

BENCHMARK_MAIN();
