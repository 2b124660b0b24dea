// The Quick Scan's passes over a system folder of the large demo machine's size (about 3,000 files)
// with no file of the other Windows family: the version, zero-byte and read-only passes together
// should take at most 0.3 s with the file data in the cache.
#include <benchmark/benchmark.h>

#include <string>

#include "quickscan/quick_scan.h"
#include "testkit/bench_window.h"
#include "testkit/versioned_dll.h"

namespace {

using namespace corvalis;
using testkit::numberedFileName;

constexpr int kSystemFiles = 3000;
constexpr const char* kSystem = "C:\\WINNT\\system32";

struct QuickScanBench : testkit::BenchWindow {
  quickscan::Form3 form3{form};
  QuickScanBench() {
    const std::string current = testkit::versionedDll({5, 0, 2195, 1});
    for (int i = 0; i < kSystemFiles; ++i)
      machine.writeFile(std::string(kSystem) + "\\" + numberedFileName(i), i % 100 == 7 ? "" : current);
    // A few files that are not of the seven extensions, as a system folder holds them.
    for (int i = 0; i < 100; ++i)
      machine.writeFile(std::string(kSystem) + "\\N" + std::to_string(i) + ".NLS", "x");
    machine.writeFile(sys.AppFolder + "\\Ofdata.sfc", "");
    machine.writeFile(sys.AppFolder + "\\Readme.txt", "[ByPass]\r\nF00001.EXE=1\r\n");
  }
};

QuickScanBench& bench() {
  static auto* made = new QuickScanBench;
  return *made;
}

void BM_QuickScanFilePasses(benchmark::State& state) {
  auto& b = bench();
  quickscan::ScanFindings found;
  for (auto _ : state) {
    b.form3.List1.Clear();
    found = quickscan::RunFilePasses(b.form3);
  }
  state.counters["lines"] = b.form3.List1.ListCount();
  state.counters["foreign"] = found.foreignVersions ? 1 : 0;
}
BENCHMARK(BM_QuickScanFilePasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
