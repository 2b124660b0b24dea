#pragma once
// Registry hive files ("regf"), the format of Windows NT's registry on disk, as far as we write or
// check them ourselves; everything else about a hive is read and written through libhivex.
//
// A hive file is a 4096-byte base block followed by hive bins ("hbin", multiples of 4096 bytes)
// that hold the cells: keys ("nk"), security descriptors ("sk"), value lists and values. Offsets in
// cells count from the first bin. The base block carries two sequence numbers that Windows makes
// unequal while it writes and equal again when the write is complete, and an XOR checksum of its
// first 508 bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvalis::platform {

// Writes a hive holding only its root key named `rootName` (ASCII), readable by libhivex and by
// Windows: the base block and one bin with the root key and one security descriptor (full access
// for Everyone, owned by Administrators) that keys made later inherit. libhivex cannot make a hive
// from nothing. False with a message when the file cannot be written; an existing file is refused.
bool writeEmptyHive(const std::filesystem::path& file, std::string_view rootName, std::string& error);

// What the base block of a hive file says about it.
enum class HiveState {
  Clean,       // a complete hive
  Unreadable,  // cannot be opened or read
  NotAHive,    // no "regf" base block, or its checksum does not match
  Dirty,       // the sequence numbers differ: Windows is using it, or stopped in the middle of a write
};
HiveState hiveState(const std::filesystem::path& file);

// The base block's checksum over its first 508 bytes (the XOR of 127 little-endian words, with the
// two values Windows reserves moved aside).
std::uint32_t hiveChecksum(std::string_view baseBlock);

}  // namespace corvalis::platform
