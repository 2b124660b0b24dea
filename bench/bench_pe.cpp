// The PE reader's speed and memory: the version resource of many small images, and of one 100 MB
// image, whose reading must cost no more memory than a small one's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pe/builder.h"
#include "pe/image.h"

namespace {

using namespace corvalis;
namespace fs = std::filesystem;

fs::path benchFolder() {
  const fs::path folder = fs::temp_directory_path() / ("corvalis-bench-pe-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

pe::ImageSpec librarySpec(int i) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.imports = {{"KERNEL32.dll", {{"GetVersion", 0, std::nullopt}}}};
  spec.version = pe::makeVersionInfo({5, 0, 2195, static_cast<std::uint16_t>(i)}, pe::kFileTypeDll,
                                     "Microsoft Corporation", "Library", "LIB.DLL");
  return spec;
}

struct Files {
  Files() {
    for (int i = 0; i < 2000; ++i) {
      paths.push_back(folder / ("f" + std::to_string(i) + ".dll"));
      pe::writeImage(librarySpec(i), paths.back());
    }
  }
  ~Files() { fs::remove_all(folder); }
  fs::path folder = benchFolder();
  std::vector<fs::path> paths;
};

void BM_VersionResourceOfSmallImages(benchmark::State& state) {
  static Files files;
  for (const auto& p : files.paths) benchmark::DoNotOptimize(pe::readVersionResource(p));  // warm the cache
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pe::readVersionResource(files.paths[i]));
    i = (i + 1) % files.paths.size();
  }
}
BENCHMARK(BM_VersionResourceOfSmallImages)->Iterations(2000)->Repetitions(9)->Unit(benchmark::kMicrosecond);

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

// Peak resident memory while reading, above what the process held before (the peak is reset first
// through /proc/self/clear_refs).
void BM_VersionResourceOf100MbImage(benchmark::State& state) {
  const fs::path folder = benchFolder();
  const fs::path path = folder / "big.dll";
  pe::ImageSpec spec = librarySpec(1);
  spec.fillerSize = 100ull * 1024 * 1024;
  if (!pe::writeImage(spec, path)) {
    state.SkipWithError("cannot write the image");
    return;
  }
  double peakExtraMb = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS:");
    const auto source = pe::FileSource::open(path);
    const auto image = pe::Image::open(*source);
    benchmark::DoNotOptimize(image->versionResource());
    benchmark::DoNotOptimize(image->imports());
    peakExtraMb = std::max(peakExtraMb, (statusKb("VmHWM:") - before) / 1024.0);
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1024 * 1024);
  state.counters["peak_extra_MB"] = peakExtraMb;
  fs::remove_all(folder);
}
BENCHMARK(BM_VersionResourceOf100MbImage)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
