// The dependency listing of Find File to View on the large demo machine (about 100,000 files on C:,
// 3,000 of them in the system folder): a program importing 20 DLLs of the system folder, each of
// which imports two more, with the real Dumpbin.exe run once for the program and once for each
// module, and every name looked up in the Windows folder's tree, the Common Files tree and the
// program's folder. At most 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/form1.h"
#include "bench/large_demo_machine.h"
#include "depends/dependency_tabs.h"
#include "pe/builder.h"

namespace {

using namespace corvalis;

constexpr int kModules = 20;
constexpr const char* kProgram = "C:\\Bench\\wide.exe";

// Answers Yes, and the open-file dialog with the program.
class ChooseProgram : public testkit::AnswerYes {
 public:
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override {
    return ui::OpenFileResult{kProgram, "wide.exe"};
  }
};

std::string moduleName(int i) { return "BENCH" + std::to_string(i) + ".dll"; }

struct DependsBench : bench::LargeDemoWindow<ChooseProgram> {
  std::unique_ptr<depends::DependencyTabs> tabs;

  DependsBench() : LargeDemoWindow("corvalis-bench-depends") {
    form->CommonDir = sys->ShellFolderPath("commonfiles", true);
    tabs = std::make_unique<depends::DependencyTabs>(*form);
    writeImages();
  }

  void write(const std::string& windowsPath, const pe::ImageSpec& spec) {
    (void)platform->files().makeSureDirectoryPathExists(windowsPath);
    (void)pe::writeImage(spec, platform->files().resolve(windowsPath).host);
  }
  void writeImages() {
    pe::ImageSpec program;
    for (int i = 0; i < kModules; ++i) {
      program.imports.push_back({moduleName(i), {{"Call", 0, std::nullopt}}});
      pe::ImageSpec dll;
      dll.dll = true;
      dll.imports = {{moduleName((i + 1) % kModules), {{"Call", 0, std::nullopt}}},
                     {moduleName((i + 7) % kModules), {{"Call", 0, std::nullopt}}}};
      dll.exports = {{"Call", std::nullopt, ""}};
      write(sys->SystemFolder + "\\" + moduleName(i), dll);
    }
    write(kProgram, program);
  }
};

void BM_DependencyListing(benchmark::State& state) {
  static auto* bench = new DependsBench;
  for (auto _ : state) bench->form->Command6_Click(app::Command6Index::kFindFileToView);
  const int rows = bench->form->List6[app::List6Index::kDependencies].ListCount();
  state.counters["rows"] = rows;
  if (rows < 3 * kModules) state.SkipWithError("the listing is incomplete");
}
BENCHMARK(BM_DependencyListing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
