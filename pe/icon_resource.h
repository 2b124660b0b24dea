#pragma once
// The icon a program or library shows for itself: an icon group of its resources turned into the
// bytes of an .ico file holding the group's picture nearest to 32 x 32, which any picture reader
// takes.
#include <cstdint>
#include <optional>
#include <string>

#include "pe/image.h"

namespace corvalis::pe {

// The group with the resource id `id`, or the first numbered group when nullopt. Missing when the
// image has no such group or the group names no readable picture; Malformed when the group is cut
// short.
Result<std::string> iconFileOf(const Image& image, std::optional<std::uint16_t> id = std::nullopt);

// An icon group resource of one picture with the resource id `pictureId`, `size` pixels square, for
// the builder's images: the group's bytes and the RT_ICON picture (a 32-bit DIB, all one colour).
struct BuiltIcon {
  std::string group;
  std::string picture;
};
BuiltIcon buildIcon(std::uint16_t pictureId, std::uint8_t size, std::uint32_t argb);

}  // namespace corvalis::pe
