// Bytes as a cabinet taken apart the way Extract.exe does, chain following included: no crash, and
// every file written lies inside the target folder.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/cabinet/cabinet_extract.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz-extract-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = workFolder();
  const fs::path cabinet = folder / "in.cab";
  const fs::path target = folder / "target";
  fs::create_directories(target);
  std::ofstream(cabinet, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  corvalis::cabinet::CabinetExtraction how;
  how.followChain = true;
  how.overwrite = true;
  how.place = [&target](const std::string& name, std::string&) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path host = target / relative;
    std::error_code ec;
    fs::create_directories(host.parent_path(), ec);
    return std::optional<corvalis::cabinet::EntryTarget>({host, fs::exists(host, ec)});
  };
  corvalis::cabinet::ExtractionReport report;
  std::string error;
  // Damaged input is expected to fail; what matters is that nothing lands outside the target.
  (void)corvalis::cabinet::extractCabinet(cabinet, how, report, error);

  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path() != cabinet && entry.path() != target) std::abort();  // something left the target
  fs::remove_all(target);
  return 0;
}
