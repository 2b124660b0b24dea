#include "tools/cabinet/szdd_reader.h"

#include <fcntl.h>
#include <mspack.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "platform/host_file.h"
#include "tools/cabinet/host_files.h"
#include "tools/cabinet/mspack_io.h"

namespace corvalis::cabinet {
namespace {

constexpr std::string_view kExpandMagic{"SZDD\x88\xF0\x27\x33", 8};
constexpr std::string_view kQbasicMagic{"SZ \x88\xF0\x27\x33\xD1", 8};
constexpr std::size_t kExpandHeaderSize = 14;
constexpr std::size_t kQbasicHeaderSize = 12;

constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kWindowMask = kWindowSize - 1;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// Input is read, and output written, in pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 16;

std::uint32_t littleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

// The compressed data, a byte at a time, read from the host in large pieces.
class ByteInput {
 public:
  explicit ByteInput(int fd) : fd_(fd), buffer_(new char[kPiece]) {}

  // The next byte, or -1 at the end of the data or when the host fails a read (failed() tells).
  int next() {
    if (at_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[at_++]);
  }
  bool failed() const { return failed_; }

 private:
  bool refill() {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.get(), kPiece);
      if (n < 0 && errno == EINTR) continue;
      failed_ = n < 0;
      if (n <= 0) return false;
      at_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
};

// The expanded data, gathered and written to the host a piece at a time. A token never needs more
// than kMaxMatch bytes, so room is made once per token, not per byte.
class ByteOutput {
 public:
  explicit ByteOutput(int fd) : fd_(fd), buffer_(new unsigned char[kPiece]) {}

  bool makeRoomForToken() { return used_ + kMaxMatch <= kPiece || flush(); }
  void put(unsigned char byte) { buffer_[used_++] = byte; }
  bool flush() {
    written_ += used_;
    const bool ok = platform::writeAll(fd_, {reinterpret_cast<const char*>(buffer_.get()), used_});
    used_ = 0;
    return ok;
  }
  // Bytes handed over so far, written or not.
  std::uint64_t total() const { return written_ + used_; }

 private:
  int fd_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
};

enum class DecodeEnd { InputEnded, OutputFailed, TooLong };

// LZSS as the format has it: a flag byte, then eight tokens, its bits from the lowest up: 1 is a literal
// byte, 0 a pair naming a window position (12 bits) and a length (4 bits, plus 3). Positions are places
// in a window of 4096 bytes that starts filled with blanks, not distances back from the end. The data
// may stop anywhere, even inside a token: that is its end, and the length in the header tells whether
// anything is missing.
DecodeEnd decode(ByteInput& in, ByteOutput& out, std::size_t firstPosition, std::uint32_t length) {
  std::array<unsigned char, kWindowSize> window;
  window.fill(' ');
  std::size_t position = firstPosition;
  for (;;) {
    const int flags = in.next();
    if (flags < 0) return DecodeEnd::InputEnded;
    for (int bit = 0; bit < 8; ++bit) {
      if (!out.makeRoomForToken()) return DecodeEnd::OutputFailed;
      if (flags & (1 << bit)) {
        const int literal = in.next();
        if (literal < 0) return DecodeEnd::InputEnded;
        window[position] = static_cast<unsigned char>(literal);
        out.put(static_cast<unsigned char>(literal));
        position = (position + 1) & kWindowMask;
        continue;
      }
      const int low = in.next();
      const int high = low < 0 ? -1 : in.next();
      if (high < 0) return DecodeEnd::InputEnded;
      std::size_t from = static_cast<std::size_t>(low) | (static_cast<std::size_t>(high & 0xF0) << 4);
      // A match may reach into the bytes it is writing: it copies a byte at a time through the window.
      for (std::size_t n = static_cast<std::size_t>(high & 0x0F) + kMinMatch; n > 0; --n) {
        const unsigned char byte = window[from];
        window[position] = byte;
        out.put(byte);
        position = (position + 1) & kWindowMask;
        from = (from + 1) & kWindowMask;
      }
    }
    // Each flag byte's tokens give at most 144 bytes, so a stream running past the header's length is
    // caught long before it could fill a disk.
    if (out.total() > length) return DecodeEnd::TooLong;
  }
}

constexpr const char* kDamaged = "the compressed data is cut short or damaged";

}  // namespace

bool hasSzddMagic(std::string_view head) {
  const std::string_view magic = head.substr(0, kExpandMagic.size());
  return magic == kExpandMagic || magic == kQbasicMagic;
}

std::optional<SzddHeader> readSzddHeader(std::string_view head, std::string& error) {
  SzddHeader header;
  if (head.substr(0, kExpandMagic.size()) == kExpandMagic) {
    if (head.size() < kExpandHeaderSize) {
      error = mspackErrorText(MSPACK_ERR_READ);
      return std::nullopt;
    }
    // 'A' is the only compression the format's writers use; another letter names one we do not know.
    if (head[8] != 'A') {
      error = mspackErrorText(MSPACK_ERR_DATAFORMAT);
      return std::nullopt;
    }
    header.missingChar = head[9];
    header.length = littleEndian32(head.substr(10, 4));
    header.size = kExpandHeaderSize;
    return header;
  }
  if (head.substr(0, kQbasicMagic.size()) == kQbasicMagic) {
    if (head.size() < kQbasicHeaderSize) {
      error = mspackErrorText(MSPACK_ERR_READ);
      return std::nullopt;
    }
    header.variant = SzddHeader::Variant::Qbasic;
    header.length = littleEndian32(head.substr(8, 4));
    header.size = kQbasicHeaderSize;
    return header;
  }
  error = mspackErrorText(head.size() < kExpandMagic.size() ? MSPACK_ERR_READ : MSPACK_ERR_SIGNATURE);
  return std::nullopt;
}

bool expandSzddFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                    std::string& error) {
  HostDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    error = mspackErrorText(MSPACK_ERR_OPEN);
    return false;
  }
  std::array<char, kExpandHeaderSize> headBytes{};
  std::size_t got = 0;
  while (got < headBytes.size()) {
    const ssize_t n = ::read(in.get(), headBytes.data() + got, headBytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  const auto header = readSzddHeader(std::string_view(headBytes.data(), got), error);
  if (!header) return false;
  if (::lseek(in.get(), static_cast<off_t>(header->size), SEEK_SET) < 0) {
    error = mspackErrorText(MSPACK_ERR_SEEK);
    return false;
  }

  HostDescriptor outFile(::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (outFile.get() < 0) {
    error = mspackErrorText(MSPACK_ERR_WRITE);
    return false;
  }
  ByteInput input(in.get());
  ByteOutput output(outFile.get());
  // The window's first position: QBasic's compressor starts two bytes earlier than the others.
  const std::size_t first =
      header->variant == SzddHeader::Variant::Qbasic ? kWindowSize - 18 : kWindowSize - 16;
  const DecodeEnd end = decode(input, output, first, header->length);
  if (end == DecodeEnd::InputEnded && input.failed()) {
    error = mspackErrorText(MSPACK_ERR_READ);
    return false;
  }
  if (end == DecodeEnd::OutputFailed || !output.flush() || !outFile.close()) {
    error = mspackErrorText(MSPACK_ERR_WRITE);
    return false;
  }
  if (end == DecodeEnd::TooLong || output.total() != header->length) {
    error = kDamaged;
    return false;
  }
  return true;
}

}  // namespace corvalis::cabinet
