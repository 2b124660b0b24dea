// "Save These Files" with 500 listed files, on a system folder of 3,000 files and an Ofdata.sfc of
// 3,500 records (500 of them files no longer in the system folder): the copies, both parts of
// Lodata.sfc, the real Cabarc.exe packing the 500 copies, and the closing pause of one second that
// the save makes. The whole save should take at most 5 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/database_paths.h"
#include "database/save_changed_files.h"
#include "database/sfc_file.h"
#include "platform/launcher.h"
#include "setup/install.h"
#include "testkit/bench_window.h"

namespace {

using namespace corvalis;
using testkit::numberedFileName;

constexpr int kSystemFiles = 3000;
constexpr int kListedFiles = 500;
constexpr int kGoneFiles = 500;
constexpr const char* kSystem = "C:\\WINNT\\system32";

struct SaveBench : testkit::BenchWindow {
  SaveBench() {
    // Cabarc.exe is the one program the save runs; it is built beside the benchmark.
    const auto cabarc = platform::findCompanionProgram("cabarc");
    (void)setup::installCorvalis(machine.platform(),
                                 cabarc ? cabarc->parent_path() : std::filesystem::path{});
    // Files of a few kilobytes, as most system files compress.
    const std::string body(8192, 'x');
    std::vector<database::FileRecord> originals;
    for (int i = 0; i < kSystemFiles + kGoneFiles; ++i) {
      if (i < kSystemFiles)
        machine.writeFile(std::string(kSystem) + "\\" + numberedFileName(i), body + numberedFileName(i));
      originals.push_back({numberedFileName(i), "5.00.2195.1", "12/7/1999"});
    }
    (void)database::WriteSfcFile(machine.platform().files(), sys.AppFolder + database::kOfdataSfc, originals);
  }

  void listChangedFiles() {
    form.List5[app::List5Index::kChangedFiles].Clear();
    for (int i = 0; i < kListedFiles; ++i)
      form.List5[app::List5Index::kChangedFiles].AddItem(numberedFileName(i * 6) + "\t5.00.2195.2");
  }
};

void BM_SaveChangedFiles(benchmark::State& state) {
  SaveBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.listChangedFiles();
    state.ResumeTiming();
    database::SaveChangedFiles(bench.form);
  }
  if (bench.form.Label2.Caption.get() != "Finished saving files")
    state.SkipWithError(("the save failed: " + bench.form.Label2.Caption.get()).c_str());
}
BENCHMARK(BM_SaveChangedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
