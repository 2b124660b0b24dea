/*
 * Checks that both byte sources refuse every read that does not lie wholly inside the data, and
 * that FileSource returns the same bytes as MemorySource. The file checks use random bytes from a
 * fixed seed, so runs are repeatable. They cover reads that cross 4096-byte boundaries, reads that
 * run past the end, and enough scattered reads to pass beyond the cache.
 */
#include "pe/byte_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace corvalis::pe {
namespace {

std::filesystem::path tempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// With four bytes, a 2-byte read fits at 2 but not at 3. Offsets near UINT64_MAX must be refused
// rather than wrap to the start.
TEST(ByteSource, RefusesEveryRangeThatLeavesTheData) {
  const MemorySource source("abcd");
  std::uint8_t two[2];
  EXPECT_TRUE(source.read(2, two));
  EXPECT_FALSE(source.read(3, two));
  EXPECT_FALSE(source.read(UINT64_MAX, two));
  EXPECT_FALSE(source.read(UINT64_MAX - 1, two));
  // Little-endian, so the first byte 'a' (0x61) ends up lowest.
  EXPECT_EQ(source.u32(0), 0x64636261u);
  EXPECT_FALSE(source.u32(1));
  EXPECT_FALSE(source.bytes(1, 4));
}

TEST(ByteSource, TextsEndAtTheirTerminatorTheEndOfDataOrTheLimit) {
  const MemorySource source(std::string_view("KERNEL32.dll\0USER32", 19));
  EXPECT_EQ(source.cString(0, 100), "KERNEL32.dll");
  EXPECT_EQ(source.cString(13, 100), "USER32");
  EXPECT_EQ(source.cString(0, 6), "KERNEL");
  // Offset 19 equals the data size, so there is no text to return.
  EXPECT_FALSE(source.cString(19, 100));
}

TEST(FileSource, ReadsTheSameBytesAsMemoryAcrossPagesAndInLargeBlocks) {
  std::string bytes(70000, '\0');
  std::mt19937 random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  const auto path = tempFile("file-source", bytes);
  const auto file = FileSource::open(path);
  ASSERT_TRUE(file);
  const MemorySource memory(bytes);
  EXPECT_EQ(file->size(), bytes.size());
  // At 69990, lengths 1, 8 and 10 fit exactly (69990 + 10 = 70000), while 100 and 5000 run past
  // the end. Both sources must refuse these in the same way.
  for (std::uint64_t offset : {0ull, 4090ull, 4096ull, 40000ull, 69990ull}) {
    for (std::size_t length : {1u, 8u, 100u, 5000u, 10u}) {
      EXPECT_EQ(file->bytes(offset, length), memory.bytes(offset, length)) << offset << " " << length;
    }
  }
  // Many scattered reads: more pages than the cache holds.
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t offset = random() % bytes.size();
    ASSERT_EQ(file->u16(offset), memory.u16(offset));
  }
  std::filesystem::remove(path);
}

TEST(FileSource, OpensNoFolderAndNoMissingFile) {
  EXPECT_FALSE(FileSource::open(std::filesystem::temp_directory_path()));
  EXPECT_FALSE(FileSource::open("/nonexistent/corvalis/file.dll"));
}

}  // namespace
}  // namespace corvalis::pe
