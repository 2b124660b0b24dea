#pragma once
// Cabinets built byte by byte, for what libgcab will not write: names that try to leave the target
// folder, and sets of cabinets chained to each other. One uncompressed folder, one data block.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::cabinet::testing {

struct HandmadeFile {
  std::string name;
  std::string data;
};

struct HandmadeLinks {
  std::string previous;  // cabinet names; empty when none
  std::string next;
  std::uint16_t index = 0;
};

inline void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
inline void putText(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\0');
}

inline std::string handmadeCabinet(const std::vector<HandmadeFile>& files, const HandmadeLinks& links = {}) {
  std::string linkText;
  std::uint16_t flags = 0;
  if (!links.previous.empty()) {
    flags |= 1;
    putText(linkText, links.previous);
    putText(linkText, "disk");
  }
  if (!links.next.empty()) {
    flags |= 2;
    putText(linkText, links.next);
    putText(linkText, "disk");
  }
  std::string entries, data;
  for (const HandmadeFile& file : files) {
    put32(entries, static_cast<std::uint32_t>(file.data.size()));
    put32(entries, static_cast<std::uint32_t>(data.size()));
    put16(entries, 0);       // folder
    put16(entries, 0x2B21);  // 1 September 2001
    put16(entries, 0x6000);  // 12:00:00
    put16(entries, 0x20);
    putText(entries, file.name);
    data += file.data;
  }
  const std::uint32_t header = 36 + static_cast<std::uint32_t>(linkText.size());
  const std::uint32_t filesAt = header + 8;
  const std::uint32_t dataAt = filesAt + static_cast<std::uint32_t>(entries.size());
  const std::uint32_t total = dataAt + 8 + static_cast<std::uint32_t>(data.size());

  std::string cab = "MSCF";
  put32(cab, 0);
  put32(cab, total);
  put32(cab, 0);
  put32(cab, filesAt);
  put32(cab, 0);
  cab.push_back(3);
  cab.push_back(1);
  put16(cab, 1);
  put16(cab, static_cast<std::uint32_t>(files.size()));
  put16(cab, flags);
  put16(cab, 0x1234);
  put16(cab, links.index);
  cab += linkText;
  put32(cab, dataAt);  // the folder's data
  put16(cab, 1);
  put16(cab, 0);  // stored
  cab += entries;
  put32(cab, 0);  // no checksum
  put16(cab, static_cast<std::uint32_t>(data.size()));
  put16(cab, static_cast<std::uint32_t>(data.size()));
  cab += data;
  return cab;
}

}  // namespace corvalis::cabinet::testing
