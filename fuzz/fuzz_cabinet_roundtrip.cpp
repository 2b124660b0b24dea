// Bytes as the contents of files packed by our cabinet writer and SZDD writer, then read back by the
// readers Extract.exe and Expand.exe use: every file must come back byte-equal. The bytes are
// repeated up to a few hundred KB (as the first bytes say), and with the first byte's top bit mixed
// with noise, so that small inputs still make cabinets of many data blocks and over 64 KB of
// compressed data.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  const std::size_t memberCount = 1 + (data[0] & 0x7F) % 5;
  const std::size_t repeats = 1 + (data[1] | data[2] << 8) % 512;
  const std::string unit(reinterpret_cast<const char*>(data + 3), size - 3);
  std::string payload;
  for (std::size_t i = 0; i < repeats && payload.size() + unit.size() <= kMaxTotal; ++i) payload += unit;
  if (data[0] & 0x80) {
    // Noise over the repeats (xorshift seeded by the input), so that the compressed data is about
    // as large as the payload: real DLLs of a few hundred KB compress that badly.
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
    for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 0x100000001B3ull;
    for (char& c : payload) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = static_cast<char>(c ^ static_cast<char>(state));
    }
  }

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
  for (const std::string& failure : report.failed) std::fprintf(stderr, "read back: %s\n", failure.c_str());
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
