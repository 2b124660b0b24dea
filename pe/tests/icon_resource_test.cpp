/*
 * Builds DLLs that hold icon groups made from buildIcon pictures, then checks that iconFileOf
 * turns the chosen group into a standalone icon file. It also checks that missing groups and
 * pictures give Missing and a cut group gives Malformed. imageWithIcons builds each group by hand:
 * it keeps only the directory entry of each built icon and puts a freshly counted header in front.
 */
#include "pe/icon_resource.h"

#include <gtest/gtest.h>

#include "pe/builder.h"

namespace corvalis::pe {
namespace {

// Reads a little-endian dword, and at + 4 must lie within bytes.
std::uint32_t dwordAt(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// A DLL whose icon groups are given as (group id, pictures of (picture id, size)).
std::string imageWithIcons(
    const std::vector<std::pair<std::uint16_t, std::vector<std::pair<std::uint16_t, std::uint8_t>>>>&
        groups) {
  ImageSpec spec;
  spec.dll = true;
  for (const auto& [groupId, pictures] : groups) {
    std::string group;
    std::uint16_t count = 0;
    for (const auto& [pictureId, size] : pictures) {
      const BuiltIcon icon = buildIcon(pictureId, size, 0xFF00FF00);
      // The first 6 bytes of each built group are its header, so only the entry is kept, and the
      // entries of several pictures follow one another under one header.
      group += icon.group.substr(6);
      spec.resources.push_back({kResourceIcon, pictureId, 0x0409, icon.picture});
      ++count;
    }
    // The header holds reserved 0 and type 1, followed by the 16-bit picture count, low byte
    // first.
    std::string header("\0\0\1\0", 4);
    header += static_cast<char>(count & 0xFF);
    header += static_cast<char>(count >> 8);
    spec.resources.push_back({kResourceGroupIcon, groupId, 0x0409, header + group});
  }
  return buildImage(spec);
}

// Among 16, 32 and 48 pixels the 32-pixel picture is chosen. The icon file has a 6-byte header for
// one image and a 16-byte entry whose width byte sits at 6. The picture size sits at 14 and its
// offset at 18, which is 6 + 16 = 22. The picture bytes then follow unchanged.
TEST(IconResource, ThePictureNearest32PixelsBecomesAnIconFile) {
  const std::string bytes = imageWithIcons({{101, {{1, 16}, {2, 32}, {3, 48}}}});
  MemorySource source(bytes);
  const auto image = Image::open(source);
  ASSERT_TRUE(image);
  const auto icon = iconFileOf(*image);
  ASSERT_TRUE(icon);
  ASSERT_GE(icon->size(), 22u);
  EXPECT_EQ(icon->substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(static_cast<unsigned char>((*icon)[6]), 32);
  const std::uint32_t size = dwordAt(*icon, 14);
  EXPECT_EQ(dwordAt(*icon, 18), 22u);
  EXPECT_EQ(icon->size(), 22u + size);
  EXPECT_EQ(icon->substr(22), buildIcon(2, 32, 0xFF00FF00).picture);
}

TEST(IconResource, AGroupByIdAndTheFaultsOfAGroup) {
  const std::string bytes = imageWithIcons({{101, {{1, 16}}}, {102, {{2, 48}}}});
  MemorySource source(bytes);
  const auto image = Image::open(source);
  ASSERT_TRUE(image);
  const auto second = iconFileOf(*image, 102);
  ASSERT_TRUE(second);
  EXPECT_EQ(static_cast<unsigned char>((*second)[6]), 48);
  EXPECT_EQ(iconFileOf(*image, 103).error(), Error::Missing);

  // A group naming a picture that is not there, and a group cut inside its entries.
  ImageSpec broken;
  broken.resources.push_back({kResourceGroupIcon, 1, 0x0409, buildIcon(9, 32, 0).group});
  const std::string noPicture = buildImage(broken);
  MemorySource noPictureSource(noPicture);
  EXPECT_EQ(iconFileOf(*Image::open(noPictureSource)).error(), Error::Missing);
  // Cutting the group to 12 bytes leaves it short of the entry after its 6-byte header.
  broken.resources[0].data.resize(12);
  const std::string cut = buildImage(broken);
  MemorySource cutSource(cut);
  EXPECT_EQ(iconFileOf(*Image::open(cutSource)).error(), Error::Malformed);

  // An image with no resources at all also gives Missing, not Malformed.
  ImageSpec none;
  const std::string plain = buildImage(none);
  MemorySource plainSource(plain);
  EXPECT_EQ(iconFileOf(*Image::open(plainSource)).error(), Error::Missing);
}

}  // namespace
}  // namespace corvalis::pe
