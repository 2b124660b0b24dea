/*
 * Turns an icon group resource into a one-picture .ico file and builds the pair of resources the
 * test images carry. iconFileOf reads the group, picks one entry, looks up the RT_ICON resource
 * that entry names and writes a 6-byte header, one 16-byte entry and the picture bytes. buildIcon
 * goes the other way: a solid 32-bit DIB picture and a one-entry group that points at it by id.
 */
#include "pe/icon_resource.h"

#include <cstdlib>
#include <vector>

#include "pe/icon_format.h"

namespace corvalis::pe {
namespace {

// An icon picture is a DIB or a PNG of at most 256 x 256 pixels; more than this is no icon.
constexpr std::size_t kMaxPicture = 1024 * 1024;
// A header and 255 entries, 6 + 3570 = 3576 bytes; the group read is cut there, so a count above
// 255 makes the entry past the cut fail to load and gives Malformed.
constexpr std::size_t kMaxGroup = 6 + 255 * IconGroupEntry::kSize;

void putWord(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void putDword(std::string& out, std::uint32_t v) {
  putWord(out, static_cast<std::uint16_t>(v & 0xFFFF));
  putWord(out, static_cast<std::uint16_t>(v >> 16));
}

int sideOf(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

}  // namespace

Result<std::string> iconFileOf(const Image& image, std::optional<std::uint16_t> id) {
  const auto groupResource = image.findResource(kResourceGroupIcon, id);
  if (!groupResource) return Error::Missing;
  const auto group = image.readResource(*groupResource, kMaxGroup);
  if (!group) return group.error();
  const MemorySource source(*group);
  Record<IconGroupHeader> header;
  if (!header.load(source, 0)) return Error::Malformed;
  const std::uint16_t count = header[IconGroupHeader::count];
  if (count == 0) return Error::Missing;

  // The entry nearest to 32 x 32, the one with more colours among equals.
  std::optional<Record<IconGroupEntry>> best;
  // The first entry starts as best; a later one replaces it when its side is nearer 32, or equally
  // near with a higher bitCount. Widths 16 and 48 are both 16 away, so the deeper one wins; on a
  // full tie the earlier stays.
  for (std::uint16_t i = 0; i < count; ++i) {
    Record<IconGroupEntry> entry;
    if (!entry.load(source, IconGroupHeader::kSize + std::uint64_t{i} * IconGroupEntry::kSize))
      return Error::Malformed;
    if (!best) {
      best = entry;
      continue;
    }
    const int distance = std::abs(sideOf(entry[IconGroupEntry::width]) - 32);
    const int bestDistance = std::abs(sideOf((*best)[IconGroupEntry::width]) - 32);
    if (distance < bestDistance ||
        (distance == bestDistance && entry[IconGroupEntry::bitCount] > (*best)[IconGroupEntry::bitCount]))
      best = entry;
  }
  const Record<IconGroupEntry>& chosen = *best;
  const auto pictureResource = image.findResource(kResourceIcon, chosen[IconGroupEntry::id]);
  if (!pictureResource) return Error::Missing;
  const auto picture = image.readResource(*pictureResource, kMaxPicture);
  if (!picture) return picture.error();
  if (picture->empty()) return Error::Missing;

  // The header says one icon; its entry copies the chosen group entry with reserved as 0, and the
  // picture's offset is 6 + 16 = 22, right after this entry.
  std::string file;
  putWord(file, 0);
  putWord(file, 1);
  putWord(file, 1);
  file += static_cast<char>(chosen[IconGroupEntry::width]);
  file += static_cast<char>(chosen[IconGroupEntry::height]);
  file += static_cast<char>(chosen[IconGroupEntry::colorCount]);
  file += '\0';
  putWord(file, chosen[IconGroupEntry::planes]);
  putWord(file, chosen[IconGroupEntry::bitCount]);
  putDword(file, static_cast<std::uint32_t>(picture->size()));
  putDword(file, static_cast<std::uint32_t>(IconGroupHeader::kSize + kIconFileEntrySize));
  file += *picture;
  return file;
}

// The mask row is padded to 32 bits: side 16 needs 4 bytes, side 48 needs 8. For size 32 the image
// size field is 32*32*4 + 32*4 = 4224. Size 0 makes a 256-pixel picture while the group entry
// keeps 0.
BuiltIcon buildIcon(std::uint16_t pictureId, std::uint8_t size, std::uint32_t argb) {
  const std::uint32_t side = size == 0 ? 256 : size;
  const std::uint32_t maskRow = (side + 31) / 32 * 4;
  BuiltIcon icon;
  // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
  putDword(icon.picture, 40);
  putDword(icon.picture, side);
  putDword(icon.picture, side * 2);
  putWord(icon.picture, 1);
  putWord(icon.picture, 32);
  putDword(icon.picture, 0);
  putDword(icon.picture, side * side * 4 + side * maskRow);
  for (int i = 0; i < 4; ++i) putDword(icon.picture, 0);
  for (std::uint32_t i = 0; i < side * side; ++i) putDword(icon.picture, argb);
  icon.picture.append(side * maskRow, '\0');

  putWord(icon.group, 0);
  putWord(icon.group, 1);
  putWord(icon.group, 1);
  icon.group += static_cast<char>(size);
  icon.group += static_cast<char>(size);
  icon.group += '\0';
  icon.group += '\0';
  putWord(icon.group, 1);
  putWord(icon.group, 32);
  putDword(icon.group, static_cast<std::uint32_t>(icon.picture.size()));
  putWord(icon.group, pictureId);
  return icon;
}

}  // namespace corvalis::pe
