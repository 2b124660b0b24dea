// Bytes as a compressed installation file (SZDD, KWAJ, cabinet or anything else) expanded the way
// Expand.exe does: no crash, and nothing written but the one destination file in the work folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/cabinet/expand_file.h"

namespace {

const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-expand-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = workFolder();
  const auto source = folder / "SOURCE.EX_";
  const auto dest = folder / "dest.exe";
  std::ofstream(source, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  const bool expanded = corvalis::cabinet::expandFile(source, dest, error);
  (void)corvalis::cabinet::expandedNameOf(source, "SOURCE.EX_");
  if (expanded != std::filesystem::exists(dest)) std::abort();  // a failure leaves no destination
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path() != source && entry.path() != dest) std::abort();  // no stray temporary file
  std::filesystem::remove(dest);
  return 0;
}
