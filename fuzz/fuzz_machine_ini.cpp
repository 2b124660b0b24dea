// Bytes as a machine's machine.ini: the description is read or refused with a message naming the
// file, never a crash or an exception.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine.h"

namespace {

const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-machine-ini-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = workFolder();
  std::ofstream(folder / "machine.ini", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  const auto machine = corvalis::platform::Machine::load(folder, error);
  if (!machine && error.find("machine.ini") == std::string::npos) std::abort();  // the file is named
  if (machine && machine->drives().empty()) std::abort();                        // a machine has a drive
  return 0;
}
