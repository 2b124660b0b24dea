// The CRC tab's Check System Files on a system folder of 3,000 files of 8 KB, the real Csu.exe listing
// them: saving the CRCs into CRC.sfc and verifying them against it, nothing changed. Each should take
// at most 2 s with the file data in the cache.
#include <benchmark/benchmark.h>

#include <string>

#include "crc/crc_tab.h"
#include "crc/system_crcs.h"
#include "platform/launcher.h"
#include "setup/install.h"
#include "testkit/bench_window.h"

namespace {

using namespace corvalis;
using testkit::numberedFileName;

constexpr int kSystemFiles = 3000;
constexpr const char* kSystem = "C:\\WINNT\\system32";

struct CrcBench : testkit::BenchWindow {
  crc::CrcTab tab{form};
  CrcBench() {
    const auto csu = platform::findCompanionProgram("csu");
    (void)setup::installCorvalis(machine.platform(), csu ? csu->parent_path() : std::filesystem::path{});
    const std::string body(8192, 'x');
    for (int i = 0; i < kSystemFiles; ++i)
      machine.writeFile(std::string(kSystem) + "\\" + numberedFileName(i), body + numberedFileName(i));
  }
  void run(int box) {
    form.Check3.Value = box;
    form.Check3_Click();
    form.Label8_Click(app::Label8Index::kCheckSystemFiles);
  }
};

CrcBench& bench() {
  static auto* made = new CrcBench;
  return *made;
}

void BM_SaveSystemCrcs(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) b.run(1);
  if (b.form.Label9.Caption.get() != crc::kFinishedSaving)
    state.SkipWithError(("the save failed: " + b.form.Label9.Caption.get()).c_str());
}
BENCHMARK(BM_SaveSystemCrcs)->Unit(benchmark::kMillisecond);

void BM_VerifySystemCrcs(benchmark::State& state) {
  auto& b = bench();
  b.run(1);
  for (auto _ : state) b.run(0);
  if (b.form.Label9.Caption.get() != crc::kAllCrcsMatch)
    state.SkipWithError(("the verify failed: " + b.form.Label9.Caption.get()).c_str());
}
BENCHMARK(BM_VerifySystemCrcs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
