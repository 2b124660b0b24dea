/*
 * Compresses data into the SZDD format, mode 'A'. compressSzdd writes the 14-byte header, then
 * Encoder emits LZSS groups: a control byte followed by up to eight tokens, each the longest match
 * its hash chains find within the last 4095 bytes, or a literal. writeSzddFile reads the whole
 * source and compresses it in memory. It writes the result through OutputFile, so dest changes
 * only once the output is complete.
 */
#include "tools/cabinet/szdd_writer.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/cabinet/host_files.h"
#include "tools/cabinet/output_file.h"

namespace corvalis::cabinet {
namespace {

constexpr std::size_t kWindowSize = 4096;
// The decoder starts writing 16 bytes before the end of its window; matches name window positions,
// not distances, so the encoder has to count from the same place.
constexpr std::size_t kFirstWindowPosition = kWindowSize - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
constexpr std::size_t kMaxDistance = kWindowSize - 1;
constexpr int kChainDepth = 48;
constexpr std::size_t kHashBits = 13;

std::size_t hashAt(std::string_view data, std::size_t i) {
  const auto b = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + k]));
  };
  // Mixes the next three bytes into 13 bits, so every hash is a valid index into head_'s 8192
  // entries.
  return ((b(0) << 10) ^ (b(1) << 5) ^ b(2)) & ((1u << kHashBits) - 1);
}

// Greedy LZSS with hash chains over the last window of input: good enough for installation files,
// and every match it emits is one the decoder reproduces byte for byte.
class Encoder {
 public:
  explicit Encoder(std::string_view data) : data_(data) {
    head_.fill(-1);
    prev_.fill(-1);
  }

  void run(std::string& out) {
    std::size_t i = 0;
    while (i < data_.size()) {
      const std::size_t controlAt = out.size();
      out.push_back('\0');
      unsigned char control = 0;
      for (int bit = 0; bit < 8 && i < data_.size(); ++bit) {
        std::size_t matchAt = 0;
        const std::size_t length = longestMatch(i, matchAt);
        if (length >= kMinMatch) {
          // The decoder puts input byte k at window position (4080 + k) mod 4096, so a source
          // index maps to its slot the same way: index 100 is slot 84, index 20 is slot 4.
          const std::size_t position = (kFirstWindowPosition + matchAt) % kWindowSize;
          out.push_back(static_cast<char>(position & 0xFF));
          // Twelve bits of position and four of length. For slot 0x9AB and length 5 the bytes are
          // 0xAB and 0x92, which the reader unpacks as low | (high & 0xF0) << 4.
          out.push_back(static_cast<char>(((position >> 4) & 0xF0) | (length - kMinMatch)));
          // Every matched position is hashed as well, so later searches can find matches that
          // start inside this one.
          for (std::size_t k = 0; k < length; ++k) insert(i + k);
          i += length;
        } else {
          control |= static_cast<unsigned char>(1u << bit);
          out.push_back(data_[i]);
          insert(i);
          ++i;
        }
      }
      // A last group may hold fewer than eight tokens; the reader stops where the input runs out
      // and checks the header's length.
      out[controlAt] = static_cast<char>(control);
    }
  }

 private:
  void insert(std::size_t i) {
    // The last one or two bytes cannot be hashed because hashAt reads three; longestMatch returns
    // 0 for them, so they always go out as literals.
    if (i + kMinMatch > data_.size()) return;
    const std::size_t h = hashAt(data_, i);
    prev_[i % kWindowSize] = head_[h];
    head_[h] = static_cast<std::int64_t>(i);
  }

  std::size_t longestMatch(std::size_t i, std::size_t& matchAt) const {
    if (i + kMinMatch > data_.size()) return 0;
    const std::size_t limit = std::min(kMaxMatch, data_.size() - i);
    std::size_t best = 0;
    std::int64_t candidate = head_[hashAt(data_, i)];
    for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
      const auto c = static_cast<std::size_t>(candidate);
      // Chains run from newer to older positions, so once one candidate is too far back every
      // later one is too.
      if (i - c > kMaxDistance) break;
      std::size_t length = 0;
      while (length < limit && data_[c + length] == data_[i + length]) ++length;
      if (length > best) {
        best = length;
        matchAt = c;
        if (best == limit) break;
      }
      const std::int64_t next = prev_[c % kWindowSize];
      if (next >= candidate) break;  // the slot was reused by a newer position
      candidate = next;
    }
    return best;
  }

  std::string_view data_;
  std::array<std::int64_t, std::size_t{1} << kHashBits> head_;
  std::array<std::int64_t, kWindowSize> prev_;
};

void putLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string compressSzdd(std::string_view data, char missingChar) {
  std::string out("SZDD\x88\xF0\x27\x33", 8);
  out.push_back('A');
  out.push_back(missingChar);
  putLittleEndian32(out, static_cast<std::uint32_t>(data.size()));
  // Room for the worst case, all literals: one control byte per eight bytes, so 20 bytes take 20 +
  // 3.
  out.reserve(out.size() + data.size() + data.size() / 8 + 1);
  Encoder(data).run(out);
  return out;
}

bool writeSzddFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                   std::string& error) {
  std::string data;
  if (!readHostFile(source, data, error)) return false;
  // The header stores the expanded length in 32 bits.
  if (data.size() > 0xFFFFFFFFu) {
    error = "the file is too large for the SZDD format";
    return false;
  }
  const std::string name = source.filename().string();
  // The name's last character goes into the header; an empty file name stores '\0'.
  const char missing = name.empty() ? '\0' : name.back();
  OutputFile output(dest);
  return output.create(error) && writeHostFile(output.temporaryPath(), compressSzdd(data, missing), error) &&
         output.commit(error);
}

}  // namespace corvalis::cabinet
