// The "Extension Association" tab: Load Extensions over 5,000 keys of HKEY_CLASSES_ROOT, and the save
// of every association (the real Regedit.exe's export, then the filter into Extas.dat) over the demo
// machine's registry with a classes root of a Windows installation's size, whole and step by step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "extensions/associations.h"
#include "extensions/extensions_tab.h"
#include "platform/launcher.h"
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

// The demo machine's registry with a classes root of a Windows installation's size (15,557 keys
// under HKEY_CLASSES_ROOT, half of them COM classes; 7,000 values), and the real Regedit.exe installed.
struct DemoClasses : testkit::BenchWindow {
  DemoClasses() {
    if (!setup::demo::writeRegistry(machine.platform().registry(), machine.platform().machine().description(),
                                    error))
      return;
    addClasses(machine.platform().registry(), 1500, 4000);
    // Regedit.exe is the one program the save runs; it is built beside the benchmark.
    const auto regedit = platform::findCompanionProgram("regedit");
    (void)setup::installCorvalis(machine.platform(),
                                 regedit ? regedit->parent_path() : std::filesystem::path{});
  }
  std::string error;  // why the registry could not be written; empty when it was
};

void BM_SaveAssociationsDemoMachine(benchmark::State& state) {
  DemoClasses w;
  if (!w.error.empty()) state.SkipWithError(w.error.c_str());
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

// The save's two steps apart, without the pause of one second that lies between them (which ends on a
// whole second of the clock and so lasts from half a second to a second and a half): Regedit.exe's
// export of HKEY_CLASSES_ROOT, started and awaited as the save does, and the filter of that export.
void BM_ExportClassesDemoMachine(benchmark::State& state) {
  DemoClasses w;
  if (!w.error.empty()) state.SkipWithError(w.error.c_str());
  const std::string exported = w.sys.WindowsFolder + extensions::kClassesReg;
  for (auto _ : state)
    (void)w.sys.RunAndWait(w.sys.WindowsFolder + "\\Regedit.exe /E " + exported + " HKEY_CLASSES_ROOT", 1);
  std::string text;
  if (w.machine.platform().files().readFile(exported, text) != platform::kErrorSuccess)
    state.SkipWithError("no export");
  state.counters["Classes.reg bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ExportClassesDemoMachine)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterAssociationsDemoMachine(benchmark::State& state) {
  DemoClasses w;
  if (!w.error.empty()) state.SkipWithError(w.error.c_str());
  const std::string exported = w.sys.WindowsFolder + extensions::kClassesReg;
  (void)w.sys.RunAndWait(w.sys.WindowsFolder + "\\Regedit.exe /E " + exported + " HKEY_CLASSES_ROOT", 1);
  std::string text;
  if (w.machine.platform().files().readFile(exported, text) != platform::kErrorSuccess)
    state.SkipWithError("no export");
  std::size_t kept = 0;
  for (auto _ : state)
    kept = extensions::FilterAssociations(text, [&w] { w.form.events().processEvents(); }).size();
  state.counters["Extas.dat bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_FilterAssociationsDemoMachine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
