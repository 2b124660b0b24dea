#pragma once
// The records of the 16-bit NE format that the reader decodes (the header's pointer to the resource
// table and the table's entries), each with its size and its fields. All numbers are little-endian.
#include <cstddef>
#include <cstdint>

#include "pe/record.h"

namespace corvalis::pe::format {

// The NE header, where the MZ header's e_lfanew points. Its table offsets count from its own start.
struct NeHeader {
  static constexpr std::size_t kSize = 0x40;
  static constexpr Field<NeHeader, std::uint16_t, 0x00> signature{};
  static constexpr Field<NeHeader, std::uint16_t, 0x24> resourceTableOffset{};
};

// The resource table opens with the alignment shift: offsets and lengths count in 1 << shift bytes.
struct NeResourceTable {
  static constexpr std::size_t kSize = 2;
  static constexpr Field<NeResourceTable, std::uint16_t, 0> alignmentShift{};
};

// One resource type, followed by its `resourceCount` name entries; a type id of 0 ends the table.
struct NeTypeInfo {
  static constexpr std::size_t kSize = 8;
  static constexpr Field<NeTypeInfo, std::uint16_t, 0> typeId{};
  static constexpr Field<NeTypeInfo, std::uint16_t, 2> resourceCount{};
  static constexpr Field<NeTypeInfo, std::uint32_t, 4> reserved{};
};

struct NeNameInfo {
  static constexpr std::size_t kSize = 12;
  static constexpr Field<NeNameInfo, std::uint16_t, 0> offset{};  // in alignment units
  static constexpr Field<NeNameInfo, std::uint16_t, 2> length{};  // in alignment units
  static constexpr Field<NeNameInfo, std::uint16_t, 4> flags{};
  static constexpr Field<NeNameInfo, std::uint16_t, 6> id{};
  static constexpr Field<NeNameInfo, std::uint16_t, 8> handle{};
  static constexpr Field<NeNameInfo, std::uint16_t, 10> usage{};
};
// A type or name id with this bit is a number, else a name's offset.
inline constexpr std::uint16_t kNeIntegerId = 0x8000;

}  // namespace corvalis::pe::format
