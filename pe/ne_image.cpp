#include "pe/ne_image.h"

#include <algorithm>

namespace corvalis::pe {
namespace {

constexpr std::uint16_t kIntegerId =
    0x8000;  // a type or name id with this bit is a number, else a name's offset
constexpr std::uint16_t kVersionType = kIntegerId | 16;
constexpr std::uint16_t kVersionId = kIntegerId | 1;
constexpr std::size_t kTypeInfoSize = 8;
constexpr std::size_t kNameInfoSize = 12;
constexpr std::size_t kMaxTypes = 1024;

}  // namespace

Result<std::string> neVersionResource(const ByteSource& source) {
  if (detectFormat(source) != Format::Ne) return Error::NotPe;
  const std::uint64_t header = source.u32(0x3C).value_or(0);
  const auto tableOffset = source.u16(header + 0x24);
  if (!tableOffset) return Error::Truncated;
  // The table: an alignment shift, then per type its id, count, a reserved word and its entries; a
  // type id of 0 ends it. Offsets and lengths of entries count in units of 1 << shift bytes.
  std::uint64_t at = header + *tableOffset;
  const auto shift = source.u16(at);
  if (!shift) return Error::Truncated;
  if (*shift > 16) return Error::Malformed;
  at += 2;
  for (std::size_t t = 0; t < kMaxTypes; ++t) {
    const auto type = source.u16(at);
    const auto count = source.u16(at + 2);
    if (!type || !count) return Error::Truncated;
    if (*type == 0) return Error::Missing;
    at += kTypeInfoSize;
    if (*type == kVersionType) {
      std::optional<std::uint64_t> chosen;
      for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t entry = at + std::uint64_t{i} * kNameInfoSize;
        if (!chosen || source.u16(entry + 6) == std::optional<std::uint16_t>(kVersionId)) chosen = entry;
      }
      if (!chosen) return Error::Missing;
      const auto offset = source.u16(*chosen);
      const auto length = source.u16(*chosen + 2);
      if (!offset || !length) return Error::Truncated;
      // Lengths round up to the alignment; the block's own length says where it ends.
      const std::uint64_t size = std::min<std::uint64_t>(std::uint64_t{*length} << *shift, 0x10000);
      const std::uint64_t start = std::uint64_t{*offset} << *shift;
      const std::uint64_t available = start < source.size() ? source.size() - start : 0;
      auto bytes = source.bytes(start, static_cast<std::size_t>(std::min(size, available)));
      if (!bytes || bytes->empty()) return Error::Truncated;
      return std::move(*bytes);
    }
    at += std::uint64_t{*count} * kNameInfoSize;
  }
  return Error::Malformed;
}

}  // namespace corvalis::pe
