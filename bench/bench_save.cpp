// "Save These Files" with 500 listed files, on a system folder of 3,000 files and an Ofdata.sfc of
// 3,500 records (500 of them files no longer in the system folder): the copies, both parts of
// Lodata.sfc, the real Cabarc.exe packing the 500 copies, and the closing pause of one second that
// the save makes. The whole save should take at most 5 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "database/database_paths.h"
#include "database/save_changed_files.h"
#include "database/sfc_file.h"
#include "platform/launcher.h"
#include "setup/install.h"
#include "support/system.h"
#include "testkit/temp_machine.h"
#include "ui/events.h"

namespace {

using namespace corvalis;

constexpr int kSystemFiles = 3000;
constexpr int kListedFiles = 500;
constexpr int kGoneFiles = 500;
constexpr const char* kSystem = "C:\\WINNT\\system32";
constexpr const char* kExtensions[] = {"DLL", "EXE", "SYS", "DRV", "OCX", "VXD"};

class AnswerYes : public ui::Dialogs {
 public:
  ui::MsgResult messageBox(std::string_view, int, std::string_view) override { return ui::MsgResult::Yes; }
  std::optional<std::string> inputBox(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override { return std::nullopt; }
};

std::string fileName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "F%05d.%s", i, kExtensions[i % 6]);
  return name;
}

struct SaveBench {
  testkit::TempMachine machine;
  AnswerYes dialogs;
  ui::NoEvents events;
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};

  SaveBench() {
    sys.AppFolder = machine.platform().machine().description().appFolder;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    form.SaveFolder = sys.AppFolder;
    // Cabarc.exe is the one program the save runs; it is built beside the benchmark.
    const auto cabarc = platform::findCompanionProgram("cabarc");
    (void)setup::installCorvalis(machine.platform(),
                                 cabarc ? cabarc->parent_path() : std::filesystem::path{});
    // Files of a few kilobytes, as most system files compress.
    const std::string body(8192, 'x');
    std::vector<database::FileRecord> originals;
    for (int i = 0; i < kSystemFiles + kGoneFiles; ++i) {
      if (i < kSystemFiles) machine.writeFile(std::string(kSystem) + "\\" + fileName(i), body + fileName(i));
      originals.push_back({fileName(i), "5.00.2195.1", "12/7/1999"});
    }
    (void)database::WriteSfcFile(machine.platform().files(), sys.AppFolder + database::kOfdataSfc, originals);
  }

  void listChangedFiles() {
    form.List5[0].Clear();
    for (int i = 0; i < kListedFiles; ++i) form.List5[0].AddItem(fileName(i * 6) + "\t5.00.2195.2");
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
