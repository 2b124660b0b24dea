// The "Extension Association" tab: Load Extensions over 5,000 keys of HKEY_CLASSES_ROOT, and the save
// of every association (the real Regedit.exe's export, then the filter into Extas.dat) over the demo
// machine's registry with a classes root of a Windows installation's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "extensions/associations.h"
#include "extensions/extensions_tab.h"
#include "platform/regedit_file.h"
#include "setup/demo_machine.h"
#include "setup/install.h"
#include "testkit/bench_window.h"

namespace {

using namespace corvalis;

// Keys of HKEY_CLASSES_ROOT written at once through the editor's own import.
void addClasses(platform::Registry& registry, int extensions, int classes) {
  std::string text = "REGEDIT4\r\n\r\n";
  char line[160];
  for (int i = 0; i < extensions; ++i) {
    std::snprintf(line, sizeof line, "[HKEY_CLASSES_ROOT\\.e%04d]\r\n@=\"type%04d\"\r\n\r\n", i, i);
    text += line;
    std::snprintf(line, sizeof line,
                  "[HKEY_CLASSES_ROOT\\type%04d\\Shell\\Open\\Command]\r\n@=\"C:\\\\Tools\\\\viewer%04d.exe "
                  "%%1\"\r\n\r\n",
                  i, i);
    text += line;
  }
  for (int i = 0; i < classes; ++i) {
    std::snprintf(line, sizeof line,
                  "[HKEY_CLASSES_ROOT\\CLSID\\{%08X-0000-0000-C000-000000000046}\\InProcServer32]\r\n"
                  "@=\"C:\\\\WINNT\\\\system32\\\\lib%04d.dll\"\r\n\r\n",
                  i, i);
    text += line;
  }
  std::string error;
  const auto parsed = platform::parseRegFile(text, error);
  if (!parsed || !platform::applyRegFile(registry, *parsed, error))
    std::fprintf(stderr, "classes: %s\n", error.c_str());
}

void BM_LoadExtensions5000Keys(benchmark::State& state) {
  testkit::BenchWindow w;
  addClasses(w.machine.platform().registry(), 5000, 0);
  extensions::ExtensionsTab tab(w.form);
  for (auto _ : state) {
    w.form.Label20_Click(app::Label20Index::kLoadExtensions);
    benchmark::DoNotOptimize(w.form.List2.ListCount());
  }
  state.counters["extensions"] = w.form.List2.ListCount();
}
BENCHMARK(BM_LoadExtensions5000Keys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveAssociationsDemoMachine(benchmark::State& state) {
  testkit::BenchWindow w;
  std::string error;
  setup::demo::writeRegistry(w.machine.platform().registry(), w.machine.platform().machine().description(),
                             error);
  addClasses(w.machine.platform().registry(), 1500, 4000);
  setup::installCorvalis(w.machine.platform());
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (extensions::SaveAssociations(w.form) != extensions::AssociationsOutcome::Saved)
      state.SkipWithError("not saved");
    std::string saved;
    (void)w.machine.platform().files().readFile(w.sys.AppFolder + extensions::kExtasDat, saved);
    bytes = saved.size();
  }
  state.counters["Extas.dat bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAssociationsDemoMachine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
