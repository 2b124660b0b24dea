#pragma once
// The records of an icon group resource (RT_GROUP_ICON) and of the icon file (.ico) made from it.
#include <cstddef>
#include <cstdint>

#include "pe/record.h"

namespace corvalis::pe {

// GRPICONDIR: the header of an icon group, followed by `count` entries.
struct IconGroupHeader {
  static constexpr std::size_t kSize = 6;
  static constexpr Field<IconGroupHeader, std::uint16_t, 0> reserved{};
  static constexpr Field<IconGroupHeader, std::uint16_t, 2> type{};  // 1 for icons
  static constexpr Field<IconGroupHeader, std::uint16_t, 4> count{};
};

// GRPICONDIRENTRY: one picture of the group; `id` names its RT_ICON resource.
struct IconGroupEntry {
  static constexpr std::size_t kSize = 14;
  static constexpr Field<IconGroupEntry, std::uint8_t, 0> width{};  // 0 stands for 256
  static constexpr Field<IconGroupEntry, std::uint8_t, 1> height{};
  static constexpr Field<IconGroupEntry, std::uint8_t, 2> colorCount{};
  static constexpr Field<IconGroupEntry, std::uint8_t, 3> reserved{};
  static constexpr Field<IconGroupEntry, std::uint16_t, 4> planes{};
  static constexpr Field<IconGroupEntry, std::uint16_t, 6> bitCount{};
  static constexpr Field<IconGroupEntry, std::uint32_t, 8> bytesInRes{};
  static constexpr Field<IconGroupEntry, std::uint16_t, 12> id{};
};

// In an .ico file the header is the same and each entry is 16 bytes: the group entry's first 12 and
// the picture's offset in the file instead of its id.
inline constexpr std::size_t kIconFileEntrySize = 16;

}  // namespace corvalis::pe
