#pragma once
// Fields of the fixed-size records of executable formats, named once per record and checked by the
// compiler. A record type lists its size and its fields:
//
//   struct ExportDirectory {
//     static constexpr std::size_t kSize = 40;
//     static constexpr Field<ExportDirectory, std::uint32_t, 12> name{};
//   };
//
// A field names its record, its type and its offset; reading it from another record, or a field that
// does not lie wholly inside its record, does not compile. Record<R> holds one record read whole
// through one checked read; fieldAt reads a single field of a record that stands at an offset of a
// ByteSource, for the structures that are read piece by piece (a block's header, a table entry that
// may be cut short where the reader still takes what is there).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "pe/byte_source.h"

namespace corvalis::pe {

template <typename R, typename T, std::size_t Offset>
struct Field {
  static_assert(std::is_unsigned_v<T>, "fields are little-endian unsigned numbers");
  using Record = R;
  using Type = T;
  static constexpr std::size_t kOffset = Offset;
};

// A fixed-length 8-bit text, NUL-padded (a section's name).
template <typename R, std::size_t Offset, std::size_t Length>
struct TextField {
  using Record = R;
  static constexpr std::size_t kOffset = Offset;
  static constexpr std::size_t kLength = Length;
};

template <typename R>
class Record {
 public:
  static constexpr std::size_t kSize = R::kSize;

  // The whole record from `offset`; false (and the record all zeros) unless it lies inside the data.
  bool load(const ByteSource& source, std::uint64_t offset) {
    bytes_.fill(0);
    if (source.read(offset, bytes_)) return true;
    bytes_.fill(0);
    return false;
  }

  template <typename T, std::size_t Offset>
  T operator[](Field<R, T, Offset>) const {
    static_assert(Offset + sizeof(T) <= kSize, "field lies outside its record");
    return littleEndian<T>(std::span(bytes_).template subspan<Offset, sizeof(T)>());
  }

  // The text up to its first NUL.
  template <std::size_t Offset, std::size_t Length>
  std::string operator[](TextField<R, Offset, Length>) const {
    static_assert(Offset + Length <= kSize, "field lies outside its record");
    std::string out;
    for (std::size_t i = Offset; i < Offset + Length && bytes_[i] != 0; ++i)
      out += static_cast<char>(bytes_[i]);
    return out;
  }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// One field of the record of type R that starts at `recordAt`; nullopt unless the field lies inside
// the data.
template <typename R, typename T, std::size_t Offset>
std::optional<T> fieldAt(const ByteSource& source, std::uint64_t recordAt, Field<R, T, Offset>) {
  static_assert(Offset + sizeof(T) <= R::kSize, "field lies outside its record");
  std::array<std::uint8_t, sizeof(T)> raw{};
  if (recordAt > UINT64_MAX - Offset || !source.read(recordAt + Offset, raw)) return std::nullopt;
  return littleEndian<T>(std::span<const std::uint8_t, sizeof(T)>(raw));
}

}  // namespace corvalis::pe
