// The registry store's speed: 10,000 REG_SZ values written under one key (each its own committed
// transaction) should take at most 1 s, and reading them back at most 0.1 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace {

using corvalis::platform::HKey;
using corvalis::platform::kErrorSuccess;
using corvalis::platform::kHKeyLocalMachine;
using corvalis::platform::kRegSz;
using corvalis::platform::Registry;

constexpr int kValues = 10000;

// A fresh store in a temporary folder with HKLM\SOFTWARE\Bench already created. registry() returns
// null when either the store or the key could not be made, and callers check for that first.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_registry_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    std::string error;
    registry_ = Registry::open(folder_ / "registry.db", "Administrator", error);
    // A store without the key is dropped too, so a null registry() covers both failures.
    if (registry_ && registry_->createKey(kHKeyLocalMachine, "SOFTWARE\\Bench", key_) != kErrorSuccess)
      registry_.reset();
  }
  ~TempStore() {
    // The registry is destroyed before its folder is removed.
    registry_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  Registry* registry() { return registry_.get(); }
  HKey key() const { return key_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Registry> registry_;
  HKey key_ = 0;
};

std::vector<std::string> valueNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kValues; ++i) names.push_back("Value " + std::to_string(i));
  return names;
}

// Explicit length 35: the path's 34 characters plus the literal's terminating NUL, as REG_SZ data
// carries it.
const std::string kData("C:\\WINNT\\system32\\some library.dll", 35);

void BM_Write10000Strings(benchmark::State& state) {
  const auto names = valueNames();
  for (auto _ : state) {
    // The store is made and destroyed with timing paused, so only the 10,000 writes are timed. A
    // fresh store each round means values are new rather than overwritten.
    state.PauseTiming();
    auto store = std::make_unique<TempStore>();
    if (store->registry() == nullptr) {
      state.SkipWithError("the store cannot be made");
      break;
    }
    state.ResumeTiming();
    for (const auto& name : names)
      if (store->registry()->setValue(store->key(), name, kRegSz, kData) != kErrorSuccess)
        state.SkipWithError("a write failed");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
// Three iterations, since each one is 10,000 committed transactions.
BENCHMARK(BM_Write10000Strings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Read10000Strings(benchmark::State& state) {
  const auto names = valueNames();
  TempStore store;
  if (store.registry() == nullptr) {
    state.SkipWithError("the store cannot be made");
    return;
  }
  // The values are written once before timing; every iteration then reads the same 10,000.
  for (const auto& name : names) store.registry()->setValue(store.key(), name, kRegSz, kData);
  std::uint32_t type = 0;
  std::string data;
  for (auto _ : state) {
    for (const auto& name : names) {
      if (store.registry()->queryValue(store.key(), name, &type, &data) != kErrorSuccess)
        state.SkipWithError("a read failed");
      benchmark::DoNotOptimize(data);
    }
  }
  // One item per value, so the report gives values per second.
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_Read10000Strings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
