// The two comparisons of "Check System Files" on a machine of the large demo machine's size: about
// 3,000 system files and an Ofdata.sfc of about 6,000 records (half of them files no longer in the
// system folder), a Lodata.sfc of the same size. Each comparison, the added-files pass included, should
// take at most 0.5 s with the file data in the cache; no dialog waits (the one question of the check
// against the saved files is answered Yes at once).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "database/check_system_files.h"
#include "database/database_paths.h"
#include "database/file_date.h"
#include "database/sfc_file.h"
#include "pe/builder.h"
#include "support/system.h"
#include "testkit/temp_machine.h"
#include "ui/events.h"

namespace {

using namespace corvalis;

constexpr int kSystemFiles = 3000;
constexpr int kGoneFiles = 3000;
constexpr const char* kApp = "C:\\Program Files\\Corvalis";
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

std::string image(std::uint16_t revision) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, revision}, 2, "Maker", "A library", "x.dll");
  return pe::buildImage(spec);
}

struct CheckBench {
  testkit::TempMachine machine;
  AnswerYes dialogs;
  ui::NoEvents events;
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};

  CheckBench() {
    sys.AppFolder = kApp;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    form.SaveFolder = kApp;
    const std::string current = image(1);
    const std::string older = image(0);
    for (int i = 0; i < kSystemFiles; ++i)
      machine.writeFile(std::string(kSystem) + "\\" + fileName(i), i % 10 == 0 ? older : current);
    // The records give every tenth file a newer version than the one in the folder and leave out
    // every twentieth (an added file); the last 3,000 are files that left the system folder.
    database::FileDateReader dates(sys);
    std::vector<database::FileRecord> records;
    for (int i = 0; i < kSystemFiles + kGoneFiles; ++i) {
      if (i < kSystemFiles && i % 20 == 5) continue;
      const std::string date =
          i < kSystemFiles ? dates(std::string(kSystem) + "\\" + fileName(i)) : "1/1/2000";
      records.push_back({fileName(i), "5.00.2195.1", date});
    }
    (void)database::WriteSfcFile(machine.platform().files(), std::string(kApp) + database::kOfdataSfc,
                                 records);
    (void)database::WriteSfcFile(machine.platform().files(), std::string(kApp) + database::kLodataSfc,
                                 records);
  }
};

CheckBench& bench() {
  static auto* made = new CheckBench;
  return *made;
}

void BM_CheckAgainstOriginal(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) database::CheckSystemFiles(b.form).CheckAgainstOriginal();
  state.counters["rows"] = b.form.List5[0].ListCount();
}
BENCHMARK(BM_CheckAgainstOriginal)->Unit(benchmark::kMillisecond);

void BM_CheckAgainstLastSave(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) database::CheckSystemFiles(b.form).CheckAgainstLastSave();
  state.counters["rows"] = b.form.List5[0].ListCount();
}
BENCHMARK(BM_CheckAgainstLastSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
