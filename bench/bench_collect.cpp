// CollectInstallInfo over an installation source of about 3,000 compressed executable files: one
// Expand.exe run per entry, its version and date read, its record appended. Target: at most 30 s.
// The collection's own pauses at every hundredth entry (30 of them, five seconds each on Windows
// 2000) are the program's intended rest for the machine, not work; this benchmark alone replaces them
// by nothing so that the figure is the work of the collection.
// The second benchmark runs the collection over the large demo machine's D:\I386, the mix a real
// source has: SZDD files, single-file cabinets, uncompressed files and files that are no programs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/large_demo_machine.h"
#include "database/collect_install_info.h"
#include "database/database_paths.h"
#include "database/sfc_file.h"
#include "pe/builder.h"
#include "platform/launcher.h"
#include "platform/platform.h"
#include "setup/demo_machine.h"
#include "support/system.h"
#include "testkit/temp_machine.h"
#include "tools/cabinet/szdd_writer.h"
#include "ui/events.h"
#include "ui/scripted_dialogs.h"

namespace {

namespace fs = std::filesystem;
using namespace corvalis;

constexpr int kCompressedEntries = 3000;
constexpr const char* kApp = "C:\\Program Files\\Corvalis";
constexpr const char* kKinds[] = {".DL_", ".EX_", ".SY_", ".DR_", ".OC_", ".VX_"};
constexpr char kLetters[] = {'L', 'E', 'S', 'V', 'X', 'D'};

std::string image(int i) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, static_cast<std::uint16_t>(i)}, 2, "Maker", "A system file",
                                     "file.dll");
  spec.fillerSize = 4096 + static_cast<std::uint64_t>(i % 16) * 1024;
  return pe::buildImage(spec);
}

// The source folder C:\I386 with Winnt32.exe and the compressed files, written straight to the host.
void writeSource(testkit::TempMachine& machine) {
  const fs::path folder = machine.host("C:\\I386");
  fs::create_directories(folder);
  machine.writeFile("C:\\I386\\Winnt32.exe", "setup");
  for (int i = 0; i < kCompressedEntries; ++i) {
    const int kind = i % 6;
    const std::string name = "F" + std::to_string(10000 + i) + kKinds[kind];
    machine.writeFile("C:\\I386\\" + name, cabinet::compressSzdd(image(i), kLetters[kind]));
  }
}

void BM_CollectInstallInfo(benchmark::State& state) {
  testkit::TempMachine machine;
  writeSource(machine);
  const auto expand = platform::findCompanionProgram("expand");
  if (!expand) {
    state.SkipWithError("expand is not built beside the benchmark");
    return;
  }
  const fs::path expandOnMachine = machine.host(std::string(kApp) + database::kExpandExe);
  fs::create_directories(expandOnMachine.parent_path());
  fs::create_symlink(*expand, expandOnMachine);

  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)machine.platform().files().deleteFile(std::string(kApp) + database::kOfdataSfc);
    std::ostringstream log;
    ui::ScriptedDialogs dialogs({"No", "OK", "C:\\I386\\", "OK", "OK"}, log);
    ui::NoEvents events;
    support::System sys(machine.platform(), dialogs, events);
    sys.AppFolder = kApp;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    (void)sys.WriteRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\Setup", "SourcePath", "C:\\",
                            support::kRootLocalMachine, support::kTypeString);
    app::Form1 form(sys, dialogs, events);
    database::CollectInstallInfo collection(form);
    collection.replacePause({[](int) {}, [](int) {}});
    state.ResumeTiming();

    collection.Run();

    state.PauseTiming();
    records =
        database::SfcFile::Load(machine.platform().files(), std::string(kApp) + database::kOfdataSfc).size();
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(records);
  if (records != kCompressedEntries + 1) state.SkipWithError("Ofdata.sfc lacks records");
}
BENCHMARK(BM_CollectInstallInfo)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CollectLargeDemoMachine(benchmark::State& state) {
  std::unique_ptr<bench::LargeDemoMachine> demo;
  try {
    demo = std::make_unique<bench::LargeDemoMachine>("corvalis-bench-collect");
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    return;
  }
  platform::Platform* platform = demo->platform.get();
  const std::string appFolder = demo->appFolder();
  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)platform->files().deleteFile(appFolder + database::kOfdataSfc);
    std::ostringstream log;
    ui::ScriptedDialogs dialogs({"No", "OK", "D:\\I386\\", "OK", "OK"}, log);
    ui::NoEvents events;
    support::System sys(*platform, dialogs, events);
    sys.AppFolder = appFolder;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    app::Form1 form(sys, dialogs, events);
    database::CollectInstallInfo collection(form);
    collection.replacePause({[](int) {}, [](int) {}});
    state.ResumeTiming();

    collection.Run();

    state.PauseTiming();
    records = database::SfcFile::Load(platform->files(), appFolder + database::kOfdataSfc).size();
    if (records == 0) state.SkipWithError(("nothing collected; the questions were:\n" + log.str()).c_str());
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_CollectLargeDemoMachine)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
