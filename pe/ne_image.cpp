#include "pe/ne_image.h"

#include <algorithm>

#include "pe/ne_format.h"
#include "pe/pe_format.h"

namespace corvalis::pe {
namespace {

using namespace format;

constexpr std::uint16_t kVersionType = kNeIntegerId | kResourceVersion;
constexpr std::uint16_t kVersionId = kNeIntegerId | 1;
constexpr std::size_t kMaxTypes = 1024;

}  // namespace

Result<std::string> neVersionResource(const ByteSource& source) {
  if (detectFormat(source) != Format::Ne) return Error::NotPe;
  const std::uint64_t header = fieldAt(source, 0, DosHeader::newHeaderOffset).value_or(0);
  const auto tableOffset = fieldAt(source, header, NeHeader::resourceTableOffset);
  if (!tableOffset) return Error::Truncated;
  // The table: an alignment shift, then per type its id, count, a reserved word and its entries; a
  // type id of 0 ends it. Offsets and lengths of entries count in units of 1 << shift bytes.
  std::uint64_t at = header + *tableOffset;
  const auto shift = fieldAt(source, at, NeResourceTable::alignmentShift);
  if (!shift) return Error::Truncated;
  if (*shift > 16) return Error::Malformed;
  at += NeResourceTable::kSize;
  for (std::size_t t = 0; t < kMaxTypes; ++t) {
    const auto type = fieldAt(source, at, NeTypeInfo::typeId);
    const auto count = fieldAt(source, at, NeTypeInfo::resourceCount);
    if (!type || !count) return Error::Truncated;
    if (*type == 0) return Error::Missing;
    at += NeTypeInfo::kSize;
    if (*type == kVersionType) {
      std::optional<std::uint64_t> chosen;
      for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t entry = at + std::uint64_t{i} * NeNameInfo::kSize;
        if (!chosen || fieldAt(source, entry, NeNameInfo::id) == kVersionId) chosen = entry;
      }
      if (!chosen) return Error::Missing;
      const auto offset = fieldAt(source, *chosen, NeNameInfo::offset);
      const auto length = fieldAt(source, *chosen, NeNameInfo::length);
      if (!offset || !length) return Error::Truncated;
      // Lengths round up to the alignment; the block's own length says where it ends.
      const std::uint64_t size = std::min<std::uint64_t>(std::uint64_t{*length} << *shift, 0x10000);
      const std::uint64_t start = std::uint64_t{*offset} << *shift;
      const std::uint64_t available = start < source.size() ? source.size() - start : 0;
      auto bytes = source.bytes(start, static_cast<std::size_t>(std::min(size, available)));
      if (!bytes || bytes->empty()) return Error::Truncated;
      return std::move(*bytes);
    }
    at += std::uint64_t{*count} * NeNameInfo::kSize;
  }
  return Error::Malformed;
}

}  // namespace corvalis::pe
