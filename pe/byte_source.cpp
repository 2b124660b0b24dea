/*
 * Gives ByteSource its typed reads on top of the one virtual read, and implements the two sources.
 * Every helper asks read for a whole range and yields nullopt when it fails, so no caller sees a
 * partial value. MemorySource copies out of a view it does not own. FileSource holds an open
 * descriptor and a cache of up to 16 pages of 4096 bytes, and sends reads larger than a page
 * straight to pread. The cache and its clock are mutable, so even const reads change state shared
 * by every user of one FileSource.
 */
#include "pe/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace corvalis::pe {
namespace {

// True when [offset, offset + length) fits in size; testing length against size - offset cannot
// overflow as offset + length could. Offset 10, length 5, size 12 gives 5 <= 2, false; offset 12,
// length 0 is inside.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// A failed read leaves nothing to decode: a u32 two bytes before the end gives nullopt, not half a
// number.
template <typename T>
std::optional<T> number(const ByteSource& source, std::uint64_t offset) {
  std::array<std::uint8_t, sizeof(T)> raw{};
  if (!source.read(offset, raw)) return std::nullopt;
  return littleEndian<T>(std::span<const std::uint8_t, sizeof(T)>(raw));
}

}  // namespace

std::optional<std::uint8_t> ByteSource::u8(std::uint64_t offset) const {
  return number<std::uint8_t>(*this, offset);
}
std::optional<std::uint16_t> ByteSource::u16(std::uint64_t offset) const {
  return number<std::uint16_t>(*this, offset);
}
std::optional<std::uint32_t> ByteSource::u32(std::uint64_t offset) const {
  return number<std::uint32_t>(*this, offset);
}
std::optional<std::uint64_t> ByteSource::u64(std::uint64_t offset) const {
  return number<std::uint64_t>(*this, offset);
}

std::optional<std::string> ByteSource::bytes(std::uint64_t offset, std::size_t length) const {
  if (!inside(offset, length, size())) return std::nullopt;
  std::string out(length, '\0');
  if (!read(offset, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()})) return std::nullopt;
  return out;
}

// Reads 64 bytes at a time, each chunk bounded by the rest of the data and the rest of maxLength,
// and stops at the first NUL; with 30 bytes left and no NUL, those 30 characters come back.
std::optional<std::string> ByteSource::cString(std::uint64_t offset, std::size_t maxLength) const {
  if (offset >= size()) return std::nullopt;
  std::string text;
  std::array<std::uint8_t, 64> chunk{};
  while (text.size() < maxLength && offset < size()) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>({chunk.size(), size() - offset, maxLength - text.size()}));
    if (!read(offset, std::span(chunk).first(want))) break;
    for (std::size_t i = 0; i < want; ++i) {
      if (chunk[i] == 0) return text;
      text += static_cast<char>(chunk[i]);
    }
    offset += want;
  }
  return text;
}

bool MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!inside(offset, out.size(), data_.size())) return false;
  if (!out.empty()) std::memcpy(out.data(), data_.data() + offset, out.size());
  return true;
}

// Only regular files pass fstat, so a folder or device gives nullptr; the size is taken once here
// and every later read is checked against it.
std::unique_ptr<FileSource> FileSource::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

// pread may return fewer bytes than asked, so it loops; EINTR retries, and 0 (the file ended, as
// when it shrank after open) or an error gives false.
bool FileSource::readDirect(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A hit is a linear search of at most 16 pages; a miss takes a new slot until 16 exist, then the
// one with the smallest lastUse. With a size of 10000, page 2 starts at 8192 and holds 1808 bytes.
// A failed fill sets UINT64_MAX, which no page number reaches, so stale bytes are never served.
const FileSource::Page* FileSource::page(std::uint64_t number) const {
  ++clock_;
  for (Page& p : pages_) {
    if (p.number == number) {
      p.lastUse = clock_;
      return &p;
    }
  }
  Page* slot = nullptr;
  if (pages_.size() < kPageCount) {
    slot = &pages_.emplace_back();
    slot->bytes.resize(kPageSize);
  } else {
    slot = &*std::min_element(pages_.begin(), pages_.end(),
                              [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
  }
  const std::uint64_t start = number * kPageSize;
  slot->length = static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize, size_ - start));
  if (!readDirect(start, std::span(slot->bytes).first(slot->length))) {
    slot->number = UINT64_MAX;
    return nullptr;
  }
  slot->number = number;
  slot->lastUse = clock_;
  return slot;
}

// Small reads are stitched from cached pages: offset 4090, length 10 copies 6 bytes from page 0
// and 4 from page 1.
bool FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!inside(offset, out.size(), size_)) return false;
  // Large blocks (a version resource, a name table) go straight to the file; the cache serves the
  // many small reads of headers, descriptors and names.
  if (out.size() > kPageSize) return readDirect(offset, out);
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    const Page* p = page(at / kPageSize);
    if (p == nullptr) return false;
    const std::size_t within = static_cast<std::size_t>(at % kPageSize);
    if (within >= p->length) return false;
    const std::size_t n = std::min(out.size() - done, p->length - within);
    std::memcpy(out.data() + done, p->bytes.data() + within, n);
    done += n;
  }
  return true;
}

}  // namespace corvalis::pe
