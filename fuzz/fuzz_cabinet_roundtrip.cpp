// Bytes as the contents of files packed by our cabinet writer and SZDD writer, then read back by the
// readers Extract.exe and Expand.exe use: every file must come back byte-equal. The bytes are
// repeated up to a few hundred KB (as the first bytes say), so that small inputs still make
// cabinets of many data blocks and several folders' worth of compressed data.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cabinet/cabinet_extract.h"
#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/expand_file.h"
#include "tools/cabinet/szdd_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxTotal = 400 * 1024;

const fs::path& workFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz-cabinet-roundtrip-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& file, const std::string& data) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t memberCount = 1 + data[0] % 5;
  const std::size_t repeats = 1 + (data[1] | data[2] << 8) % 512;
  const std::string unit(reinterpret_cast<const char*>(data + 3), size - 3);
  std::string payload;
  for (std::size_t i = 0; i < repeats && payload.size() + unit.size() <= kMaxTotal; ++i) payload += unit;

  const fs::path& folder = workFolder();
  const fs::path sources = folder / "sources";
  const fs::path target = folder / "target";
  fs::remove_all(sources);
  fs::remove_all(target);
  fs::create_directories(sources);
  fs::create_directories(target);

  // The members share the payload; the last one may be empty.
  std::vector<corvalis::cabinet::CabinetMember> members;
  std::vector<std::string> contents;
  const std::size_t part = payload.size() / memberCount;
  for (std::size_t i = 0; i < memberCount; ++i) {
    const std::size_t from = i * part;
    const std::size_t length = i + 1 == memberCount ? payload.size() - from : part;
    contents.push_back(payload.substr(from, length));
    const std::string name = "MEMBER" + std::to_string(i) + ".DLL";
    writeAll(sources / name, contents.back());
    members.push_back({sources / name, name});
  }
  const fs::path cabinet = folder / "out.cab";
  std::string error;
  if (!corvalis::cabinet::writeCabinet(members, cabinet, error)) std::abort();  // any contents can be packed

  corvalis::cabinet::CabinetExtraction how;
  how.overwrite = true;
  how.place = [&target](const std::string& name, std::string&) {
    return std::optional<corvalis::cabinet::EntryTarget>({target / name, false});
  };
  corvalis::cabinet::ExtractionReport report;
  if (!corvalis::cabinet::extractCabinet(cabinet, how, report, error)) std::abort();
  if (!report.failed.empty() || report.written.size() != memberCount) std::abort();
  for (std::size_t i = 0; i < memberCount; ++i)
    if (readAll(target / ("MEMBER" + std::to_string(i) + ".DLL")) != contents[i]) std::abort();

  // The SZDD form of the whole payload expands to it again.
  const fs::path szdd = folder / "PAYLOAD.DL_";
  const fs::path expanded = folder / "payload.dll";
  writeAll(szdd, corvalis::cabinet::compressSzdd(payload, 'L'));
  if (!corvalis::cabinet::expandFile(szdd, expanded, error) || readAll(expanded) != payload) std::abort();
  fs::remove(expanded);
  return 0;
}
