// The two comparisons of "Check System Files" on a machine of the large demo machine's size: about
// 3,000 system files and an Ofdata.sfc of about 6,000 records (half of them files no longer in the
// system folder), a Lodata.sfc of the same size. Each comparison, the added-files pass included, should
// take at most 0.5 s with the file data in the cache; no dialog waits (the one question of the check
// against the saved files is answered Yes at once).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/check_system_files.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/sfc_file.h"
#include "testkit/bench_window.h"
#include "testkit/versioned_dll.h"

namespace {

using namespace corvalis;
using testkit::numberedFileName;

constexpr int kSystemFiles = 3000;
constexpr int kGoneFiles = 3000;
constexpr const char* kSystem = "C:\\WINNT\\system32";

struct CheckBench : testkit::BenchWindow {
  CheckBench() {
    const std::string current = testkit::versionedDll({5, 0, 2195, 1});
    const std::string older = testkit::versionedDll({5, 0, 2195, 0});
    for (int i = 0; i < kSystemFiles; ++i)
      machine.writeFile(std::string(kSystem) + "\\" + numberedFileName(i), i % 10 == 0 ? older : current);
    // The records give every tenth file a newer version than the one in the folder and leave out
    // every twentieth (an added file); the last 3,000 are files that left the system folder.
    database::FileDateReader dates(sys);
    std::vector<database::FileRecord> records;
    for (int i = 0; i < kSystemFiles + kGoneFiles; ++i) {
      if (i < kSystemFiles && i % 20 == 5) continue;
      const std::string date =
          i < kSystemFiles ? dates(std::string(kSystem) + "\\" + numberedFileName(i)) : "1/1/2000";
      records.push_back({numberedFileName(i), "5.00.2195.1", date});
    }
    (void)database::WriteSfcFile(machine.platform().files(), sys.AppFolder + database::kOfdataSfc, records);
    (void)database::WriteSfcFile(machine.platform().files(), sys.AppFolder + database::kLodataSfc, records);
  }
};

CheckBench& bench() {
  static auto* made = new CheckBench;
  return *made;
}

void BM_CheckAgainstOriginal(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) database::CheckSystemFiles(b.form).CheckAgainstOriginal();
  state.counters["rows"] = b.form.List5[app::List5Index::kChangedFiles].ListCount();
}
BENCHMARK(BM_CheckAgainstOriginal)->Unit(benchmark::kMillisecond);

void BM_CheckAgainstLastSave(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) database::CheckSystemFiles(b.form).CheckAgainstLastSave();
  state.counters["rows"] = b.form.List5[app::List5Index::kChangedFiles].ListCount();
}
BENCHMARK(BM_CheckAgainstLastSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
