#pragma once
// The records of the version resource (VS_VERSIONINFO), each with its size and its fields. All
// numbers are little-endian.
#include <cstddef>
#include <cstdint>

#include "pe/record.h"

namespace corvalis::pe::format {

// The header of every block of the tree in the 32-bit layout; the key (UTF-16, NUL-terminated)
// follows it.
struct VersionBlockHeader {
  static constexpr std::size_t kSize = 6;
  static constexpr Field<VersionBlockHeader, std::uint16_t, 0> length{};  // the whole block's, in bytes
  static constexpr Field<VersionBlockHeader, std::uint16_t, 2> valueLength{};
  static constexpr Field<VersionBlockHeader, std::uint16_t, 4> type{};
};
inline constexpr std::uint16_t kBinaryType = 0;
inline constexpr std::uint16_t kTextType = 1;

// The header of a block in the 16-bit layout: no type word, an 8-bit key follows.
struct VersionBlockHeader16 {
  static constexpr std::size_t kSize = 4;
  static constexpr Field<VersionBlockHeader16, std::uint16_t, 0> length{};
  static constexpr Field<VersionBlockHeader16, std::uint16_t, 2> valueLength{};
};

// VS_FIXEDFILEINFO, the root block's value.
struct FixedFileInfoRecord {
  static constexpr std::size_t kSize = 52;
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 0> signature{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 4> structVersion{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 8> fileVersionMS{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 12> fileVersionLS{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 16> productVersionMS{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 20> productVersionLS{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 24> fileFlagsMask{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 28> fileFlags{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 32> fileOs{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 36> fileType{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 40> fileSubtype{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 44> fileDateMS{};
  static constexpr Field<FixedFileInfoRecord, std::uint32_t, 48> fileDateLS{};
};

// One entry of the "Translation" value: a language and a code page.
struct TranslationEntry {
  static constexpr std::size_t kSize = 4;
  static constexpr Field<TranslationEntry, std::uint16_t, 0> language{};
  static constexpr Field<TranslationEntry, std::uint16_t, 2> codePage{};
};

}  // namespace corvalis::pe::format
