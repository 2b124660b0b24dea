// The registry of an attached installation against our own store: opening the machine and reading
// 10,000 values (100 keys of 100 REG_SZ values) should take at most twice as long from the hives
// (on an ntfs-3g partition where FUSE is available) as from registry.db. And a bulk change of 1,000
// values into those hives, one commit per value against one batch.
#include <benchmark/benchmark.h>
#include <hivex.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testkit/installation_hives.h"
#include "testkit/ntfs_partition.h"

namespace {

namespace fs = std::filesystem;
using namespace corvalis::platform;

constexpr int kKeys = 100;
constexpr int kValuesPerKey = 100;
const std::string kText = "C:\\WINNT\\system32\\some library.dll";

std::string keyName(int k) { return "Key " + std::to_string(k); }
std::string valueName(int v) { return "Value " + std::to_string(v); }

// Fills SOFTWARE\Bench straight through libhivex, one commit for all: the setting up is not measured,
// and through the registry every value would be a commit of its own.
bool fillHive(const fs::path& file) {
  // Opens the SOFTWARE hive file for writing; a null handle fails the fill, so the machines never
  // become ready and every benchmark skips.
  hive_h* h = hivex_open(file.c_str(), HIVEX_OPEN_WRITE);
  if (h == nullptr) return false;
  // Bench goes under the hive's root, and this hive is mounted at HKLM\SOFTWARE below, so the
  // reads find it as SOFTWARE\Bench; a returned node of 0 means the child could not be added.
  const hive_node_h bench = hivex_node_add_child(h, hivex_root(h), "Bench");
  std::string data;
  // Pairing each byte with a zero byte turns the ASCII text, terminator included, into UTF-16LE.
  // For example, "C:" becomes 'C',0,':',0, and the 35 bytes of text and NUL become 70.
  for (char c : kText + '\0') {
    data += c;
    data += '\0';
  }
  // ok starts false if Bench was not made, and the loop stops at the first key or value list that
  // fails.
  bool ok = bench != 0;
  for (int k = 0; ok && k < kKeys; ++k) {
    const hive_node_h key = hivex_node_add_child(h, bench, keyName(k).c_str());
    // The names are kept in their own vector, filled before any pointer is taken, because each
    // hive_set_value only points at its name, and those names must outlive the set call.
    std::vector<std::string> names;
    for (int v = 0; v < kValuesPerKey; ++v) names.push_back(valueName(v));
    std::vector<hive_set_value> values;
    for (auto& name : names) values.push_back({name.data(), hive_t_REG_SZ, data.size(), data.data()});
    // One call writes all 100 values of a key at once, rather than rewriting the key's value list
    // per value.
    ok = key != 0 && hivex_node_set_values(h, key, values.size(), values.data(), 0) == 0;
  }
  // The commit runs only if every step succeeded and writes back to the opened file; the handle is
  // closed either way.
  ok = ok && hivex_commit(h, nullptr, 0) == 0;
  hivex_close(h);
  return ok;
}

// Builds two machines under one temporary folder, both holding the same 10,000 values. One is
// "attached", whose registry lives in hive files on an ntfs-3g partition or, failing that, a plain
// folder. The other is "own", whose registry is its own store. Any failed step returns early, so
// ready_ stays false.
class Machines {
 public:
  Machines() {
    // mkdtemp replaces the XXXXXX in place; on failure folder_ stays empty and the destructor
    // removes nothing.
    std::string pattern = (fs::temp_directory_path() / "bench_hive_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    partition_ = std::make_unique<corvalis::testkit::NtfsPartition>(folder_ / "disk", 64);
    // onNtfs_ records which root was used, for the drive's attribute store and the benchmark
    // labels.
    const fs::path root = partition_->mounted() ? partition_->root() : folder_ / "plain";
    onNtfs_ = partition_->mounted();
    fs::create_directories(root / "WINNT/system32/config");
    fs::create_directories(root / "Documents and Settings/Administrator");
    const auto set = corvalis::testkit::hiveSetIn(root / "WINNT/system32/config",
                                                  root / "Documents and Settings/Administrator",
                                                  folder_ / "attached", "Administrator");
    corvalis::testkit::writeInstallationHives(set, "Administrator");
    // hives[0] is the file mapped to HKLM\SOFTWARE below.
    if (!fillHive(set.hives[0].file)) return;

    MachineDescription attached;
    attached.drives['C'] = Drive{'C',
                                 DriveKind::Fixed,
                                 "NTFS",
                                 root,
                                 std::nullopt,
                                 "",
                                 0,
                                 onNtfs_ ? AttributeStore::Ntfs3g : AttributeStore::Own};
    // Being offline with mapped hives is what makes opening this machine read its registry from
    // the hive files.
    attached.offline = true;
    attached.hives = {{"HKLM\\SOFTWARE", set.hives[0].file},
                      {"HKLM\\SYSTEM", set.hives[1].file},
                      {"HKU\\Administrator", set.hives[2].file}};
    std::string error;
    if (!Machine::writeDescription(folder_ / "attached", attached, error)) return;

    MachineDescription own;
    fs::create_directories(folder_ / "own/drives/C");
    own.drives['C'] = Drive{'C', DriveKind::Fixed, "NTFS", folder_ / "own/drives/C", std::nullopt, "", 0};
    if (!Machine::writeDescription(folder_ / "own", own, error)) return;
    auto platform = Platform::open(folder_ / "own", error);
    if (!platform) return;
    auto& reg = platform->registry();
    // REG_SZ data is stored with its terminating NUL: 34 characters plus one make 35 bytes.
    const std::string data = kText + '\0';
    for (int k = 0; k < kKeys; ++k) {
      HKey key = 0;
      // The own store is filled value by value through the registry. This runs on the first call
      // to machines(), before any timing starts.
      if (reg.createKey(kHKeyLocalMachine, "SOFTWARE\\Bench\\" + keyName(k), key) != kErrorSuccess) return;
      for (int v = 0; v < kValuesPerKey; ++v)
        if (reg.setValue(key, valueName(v), kRegSz, data) != kErrorSuccess) return;
      reg.closeKey(key);
    }
    ready_ = true;
  }
  // The partition is destroyed before the folder beneath it is removed.
  ~Machines() {
    partition_.reset();
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  bool ready() const { return ready_; }
  bool onNtfs() const { return onNtfs_; }
  fs::path attached() const { return folder_ / "attached"; }
  fs::path own() const { return folder_ / "own"; }

 private:
  fs::path folder_;
  std::unique_ptr<corvalis::testkit::NtfsPartition> partition_;
  bool ready_ = false;
  bool onNtfs_ = false;
};

// A function-local static is built once on first use and shared by all four benchmarks.
Machines& machines() {
  static Machines m;
  return m;
}

// Each iteration opens the machine afresh, so the time includes the opening as well as the 10,000
// reads. The key paths and value names are built beforehand.
void openAndRead(benchmark::State& state, const fs::path& machine) {
  if (!machines().ready()) {
    state.SkipWithError("the machines cannot be made");
    return;
  }
  std::vector<std::string> keys, values;
  for (int k = 0; k < kKeys; ++k) keys.push_back("SOFTWARE\\Bench\\" + keyName(k));
  for (int v = 0; v < kValuesPerKey; ++v) values.push_back(valueName(v));
  std::uint32_t type = 0;
  std::string data;
  for (auto _ : state) {
    std::string error;
    auto platform = Platform::open(machine, error);
    if (!platform) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto& reg = platform->registry();
    for (const auto& path : keys) {
      HKey key = 0;
      if (reg.openKey(kHKeyLocalMachine, path, key) != kErrorSuccess) state.SkipWithError("a key is missing");
      for (const auto& name : values) {
        if (reg.queryValue(key, name, &type, &data) != kErrorSuccess) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(data);
      }
      reg.closeKey(key);
    }
  }
  // One item per value read; three iterations report 30,000.
  state.SetItemsProcessed(state.iterations() * kKeys * kValuesPerKey);
  state.SetLabel(machine == machines().attached()
                     ? (machines().onNtfs() ? "hives on ntfs-3g" : "hives, no FUSE here")
                     : "registry.db");
}

// The two read benchmarks differ only in the machine folder they pass.
void BM_OpenAndRead10000FromHives(benchmark::State& state) { openAndRead(state, machines().attached()); }
BENCHMARK(BM_OpenAndRead10000FromHives)->Unit(benchmark::kMillisecond);

void BM_OpenAndRead10000FromSqlite(benchmark::State& state) { openAndRead(state, machines().own()); }
BENCHMARK(BM_OpenAndRead10000FromSqlite)->Unit(benchmark::kMillisecond);

// A bulk change: 1,000 values set into the attached machine's SOFTWARE hive (10,000 values and more),
// one commit per value against one commit for the batch: 100 new keys of 10 values each, as an
// imported registry file brings them (libhivex writes a key's whole value list again per value set).
// Each iteration makes new keys, so the hive grows a little as it would under an import.
void setThousand(benchmark::State& state, bool batched) {
  if (!machines().ready()) {
    state.SkipWithError("the machines cannot be made");
    return;
  }
  std::string error;
  auto platform = Platform::open(machines().attached(), error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto& reg = platform->registry();
  // Separate subtrees keep the two modes' keys apart in the same hive.
  const std::string base = batched ? "SOFTWARE\\Batched\\" : "SOFTWARE\\Single\\";
  const std::string data = kText + '\0';
  // round makes each iteration's keys new, e.g. SOFTWARE\Single\1\Key 0 and then
  // SOFTWARE\Single\2\Key 0.
  int round = 0;
  // Taking the count first makes the counter report only this benchmark's commits.
  const std::uint64_t commitsBefore = reg.hiveCommits();
  for (auto _ : state) {
    ++round;
    // Between beginBatch and endBatch the values are committed together by endBatch; without a
    // batch each change is committed on its own.
    if (batched) reg.beginBatch();
    // 100 keys of 10 values give the 1,000 items counted below.
    for (int k = 0; k < 100; ++k) {
      HKey key = 0;
      if (reg.createKey(kHKeyLocalMachine, base + std::to_string(round) + "\\" + keyName(k), key) !=
          kErrorSuccess)
        state.SkipWithError("a key cannot be made");
      for (int v = 0; v < 10; ++v)
        if (reg.setValue(key, valueName(v), kRegSz, data) != kErrorSuccess)
          state.SkipWithError("a value cannot be set");
      reg.closeKey(key);
    }
    if (batched && reg.endBatch() != kErrorSuccess) state.SkipWithError("the batch cannot be committed");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["commits"] = static_cast<double>(reg.hiveCommits() - commitsBefore);
  state.SetLabel(machines().onNtfs() ? "hives on ntfs-3g" : "hives, no FUSE here");
}

void BM_Set1000ValuesOneCommitEach(benchmark::State& state) { setThousand(state, false); }
// Running a single iteration bounds the run with a commit per value; the batched variant lets the
// library choose its count.
BENCHMARK(BM_Set1000ValuesOneCommitEach)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Set1000ValuesInOneBatch(benchmark::State& state) { setThousand(state, true); }
BENCHMARK(BM_Set1000ValuesInOneBatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
