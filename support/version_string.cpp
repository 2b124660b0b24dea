// A file's version in the program's notation, from the fixed part of its version resource.
#include <string>

#include "platform/version_info.h"
#include "support/system.h"
#include "support/version_text.h"

namespace corvalis::support {

namespace {

std::uint32_t dwordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return v;
}

// VS_FIXEDFILEINFO: signature, structure version, then the file version's two double words.
constexpr std::size_t kFileVersionMs = 8;
constexpr std::size_t kFileVersionLs = 12;

}  // namespace

VersionText fileVersionTextOf(const std::string& block) {
  std::string fixed;
  if (block.empty() || !platform::verQueryValue(block, "\\", fixed) || fixed.size() < kFileVersionLs + 4)
    return {};
  const std::uint32_t ms = dwordAt(fixed, kFileVersionMs);
  const std::uint32_t ls = dwordAt(fixed, kFileVersionLs);
  return versionTextOf(static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms),
                       static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls));
}

std::string System::FileVersionString(std::string_view path) {
  // GetFileVersionInfo answers no block exactly where GetFileVersionInfoSize answers 0, so one read
  // does both.
  const platform::VersionBlock read = platform::readVersionBlock(platform_.files(), path);
  FileVersionError = read.error;
  VersionText v = fileVersionTextOf(read.block);
  if (v.text.empty()) return {};
  FileVersionMajor = v.major;
  return std::move(v.text);
}

}  // namespace corvalis::support
