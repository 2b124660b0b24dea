// The Redundant DLL Checker's "Search for Duplicates" over the large demo machine (about 100,000 files
// on C:, 3,000 of them in the system folder), beside `find -iname '*.dll' -o -iname '*.ocx'` over the
// same drive's folder, both in this one run: the search should take at most twice find's time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/large_demo_machine.h"
#include "dups/redundant_dll_tab.h"

extern char** environ;

namespace {

using namespace corvalis;
using app::Check1Index;
using app::Form1;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;

struct DupsBench : bench::LargeDemoWindow<> {
  std::unique_ptr<dups::RedundantDllTab> tab;

  DupsBench() : LargeDemoWindow("corvalis-bench-dups") {
    tab = std::make_unique<dups::RedundantDllTab>(*form);
  }

  // The host folder of drive C:, the only local hard drive the search walks.
  std::filesystem::path driveC() const { return platform->files().resolve("C:\\").host; }
};

DupsBench& bench() {
  static auto* made = new DupsBench;
  return *made;
}

// find over drive C:'s folder, its output thrown away as the search keeps only its list.
int runFind(const std::filesystem::path& root) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string top = root.string();
  std::vector<std::string> args{"find", top, "-iname", "*.dll", "-o", "-iname", "*.ocx"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_DuplicateSearch(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) b.form->Label12_Click(Label12Index::kSearchForDuplicates);
  state.counters["found"] = b.form->List3[List3Index::kFolders].ListCount();
  if (b.form->List3[List3Index::kFolders].ListCount() == 0) state.SkipWithError("nothing was found");
}
BENCHMARK(BM_DuplicateSearch)->Unit(benchmark::kMillisecond);

void BM_FindDllsAndOcxs(benchmark::State& state) {
  auto& b = bench();
  const auto root = b.driveC();
  for (auto _ : state)
    if (runFind(root) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindDllsAndOcxs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
