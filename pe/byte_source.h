#pragma once
// One checked view of the bytes of a file: every read of image data goes through ByteSource::read,
// which fails unless the whole range lies inside the data. Nothing else touches file bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::pe {

// The little-endian number in `bytes`.
template <typename T>
T littleEndian(std::span<const std::uint8_t, sizeof(T)> bytes) {
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
  return value;
}

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies out.size() bytes from `offset`; false (and `out` unspecified) unless the whole range lies
  // inside the data and could be read.
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

  // Little-endian numbers; nullopt when they do not lie wholly inside the data.
  std::optional<std::uint8_t> u8(std::uint64_t offset) const;
  std::optional<std::uint16_t> u16(std::uint64_t offset) const;
  std::optional<std::uint32_t> u32(std::uint64_t offset) const;
  std::optional<std::uint64_t> u64(std::uint64_t offset) const;
  // `length` bytes as a string; nullopt unless all of them lie inside the data.
  std::optional<std::string> bytes(std::uint64_t offset, std::size_t length) const;
  // A NUL-terminated 8-bit text of at most `maxLength` characters. A text that runs into the end of
  // the data or past maxLength is cut there; nullopt only when `offset` itself is outside.
  std::optional<std::string> cString(std::uint64_t offset, std::size_t maxLength) const;
};

// Bytes held in memory (not owned: the view must outlive the source).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view data) : data_(data) {}
  std::uint64_t size() const override { return data_.size(); }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::string_view data_;
};

// A file read on demand through a small page cache, so that memory stays the same whatever the
// file's size: headers, tables and names are read where they lie, never the whole file.
class FileSource final : public ByteSource {
 public:
  // nullptr when the file cannot be opened (a folder, missing, no permission).
  static std::unique_ptr<FileSource> open(const std::filesystem::path& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kPageCount = 16;
  struct Page {
    std::uint64_t number = UINT64_MAX;
    std::uint64_t lastUse = 0;
    std::size_t length = 0;
    std::vector<std::uint8_t> bytes;
  };
  const Page* page(std::uint64_t number) const;
  bool readDirect(std::uint64_t offset, std::span<std::uint8_t> out) const;

  int fd_ = -1;
  std::uint64_t size_ = 0;
  mutable std::vector<Page> pages_;
  mutable std::uint64_t clock_ = 0;
};

}  // namespace corvalis::pe
