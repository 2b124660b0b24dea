// Clean System Folder and the file information:
// - Find Unused DLLs on the large demo machine (3,000 files in the system folder, 100,000 files on
//   C:, a fifth of them DLLs and programs): the real pewalk.exe runs once per binary. Reports the
//   search's time and the number of pewalk.exe runs; at most 5 ms per run on average.
// - CFileVersionInfo of 2,000 DLLs with version resources against the version text of the same files
//   (FileVersionString): at most 1.2 times its time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/form1.h"
#include "bench/large_demo_machine.h"
#include "dlltools/clean_system_folder_tab.h"
#include "fileinfo/file_version_info.h"
#include "pe/builder.h"
#include "platform/launcher.h"
#include "platform/platform.h"
#include "setup/demo_machine.h"
#include "support/system.h"
#include "testkit/bench_window.h"
#include "testkit/cpu_time.h"
#include "testkit/temp_machine.h"
#include "ui/events.h"

namespace {

using namespace corvalis;

// pewalk.exe is built beside the benchmark.
setup::DemoOptions withPewalk() {
  const auto pewalk = platform::findCompanionProgram("pewalk");
  if (!pewalk) throw std::runtime_error("pewalk is not built beside the benchmark");
  setup::DemoOptions options;
  options.binFolder = pewalk->parent_path();
  return options;
}

struct CleanBench : bench::LargeDemoWindow<> {
  std::unique_ptr<dlltools::CleanSystemFolderTab> tab;

  CleanBench() : LargeDemoWindow("corvalis-bench-clean", withPewalk()) {
    tab = std::make_unique<dlltools::CleanSystemFolderTab>(*form);
    // The search needs the installation record; one line is enough to start it.
    const std::string ofdata = sys->AppFolder + "\\Ofdata.sfc";
    if (!sys->FileExists(ofdata) &&
        platform->files().writeFile(ofdata, "kernel32.dll,5.0.2195.1,12/7/1999\r\n") !=
            platform::kErrorSuccess)
      throw std::runtime_error("cannot write " + ofdata);
  }
};

void BM_UnusedDllSearch(benchmark::State& state) {
  static auto* bench = new CleanBench;
  int runs = 0;
  double seconds = 0;
  double searchCpu = 0;
  double pewalkCpu = 0;
  for (auto _ : state) {
    bench->form->Command4.Enabled = true;
    const auto start = std::chrono::steady_clock::now();
    const double ownBefore = testkit::ownCpuSeconds();
    const double childrenBefore = testkit::childrenCpuSeconds();
    bench->form->Command4_Click();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    searchCpu += testkit::ownCpuSeconds() - ownBefore;
    pewalkCpu += testkit::childrenCpuSeconds() - childrenBefore;
    runs = bench->tab->search().PewalkRuns();
  }
  state.counters["pewalk_runs"] = runs;
  state.counters["binaries"] = bench->form->BinaryFilesProcessed;
  const auto perRun = [&](double total) {
    return runs > 0 ? total * 1000.0 / static_cast<double>(runs * state.iterations()) : 0.0;
  };
  state.counters["ms_per_run"] = perRun(seconds);
  // CPU time, which the machine's load barely changes: the search's own, and pewalk.exe's.
  state.counters["search_cpu_ms_per_run"] = perRun(searchCpu);
  state.counters["pewalk_cpu_ms_per_run"] = perRun(pewalkCpu);
  if (runs < 20000) {
    const std::string why = "the search did not walk the drive: " + std::to_string(runs) + " runs; " +
                            bench->form->Label27.Caption.get() + "; " + bench->form->Label25.Caption.get();
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_UnusedDllSearch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// 2,000 DLLs with version resources in one folder of a temporary machine.
struct VersionFiles {
  testkit::TempMachine machine;
  testkit::AnswerYes dialogs;
  ui::NoEvents events;
  support::System sys{machine.platform(), dialogs, events};
  std::vector<std::string> paths;
  VersionFiles() {
    for (int i = 0; i < 2000; ++i) {
      pe::ImageSpec spec;
      spec.dll = true;
      const std::string name = testkit::numberedFileName(i);
      spec.version = pe::makeVersionInfo({5, 0, 2195, static_cast<std::uint16_t>(i)}, pe::kFileTypeDll,
                                         "Maker Corporation", "Library number " + std::to_string(i), name);
      paths.push_back("C:\\Versions\\" + name);
      machine.writeFile(paths.back(), pe::buildImage(spec));
    }
  }
};

VersionFiles& versionFiles() {
  static auto* files = new VersionFiles;
  return *files;
}

void BM_VersionText(benchmark::State& state) {
  VersionFiles& files = versionFiles();
  for (auto _ : state)
    for (const std::string& path : files.paths) benchmark::DoNotOptimize(files.sys.FileVersionString(path));
  state.counters["files"] = static_cast<double>(files.paths.size());
}
BENCHMARK(BM_VersionText)->Unit(benchmark::kMillisecond);

void BM_FileVersionInfo(benchmark::State& state) {
  VersionFiles& files = versionFiles();
  for (auto _ : state)
    for (const std::string& path : files.paths) {
      fileinfo::CFileVersionInfo info(files.machine.platform());
      info.SetFullPathName(path);
      benchmark::DoNotOptimize(info.CompanyName());
    }
  state.counters["files"] = static_cast<double>(files.paths.size());
}
BENCHMARK(BM_FileVersionInfo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
