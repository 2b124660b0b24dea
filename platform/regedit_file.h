#pragma once
// Registry keys as REGEDIT4 text, the Registry Editor's export format: a "REGEDIT4" line, then for each
// key "[HKEY_...\path]" and its values ("name"="text", @ for the default value,
// dword:0000002a, hex:01,02 for binary, hex(N): for every other type), CR LF line ends, Windows-1252
// bytes. Reading also takes "[-HKEY_...\path]" (delete the tree) and "name"=- (delete the value).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace corvalis::platform {

struct RegFileValue {
  std::string name;  // "" is the default value (@)
  std::uint32_t type = kRegSz;
  std::string data;     // raw bytes as stored (a text value with its terminator)
  bool remove = false;  // "name"=-
};

struct RegFileKey {
  std::string path;     // "HKEY_CLASSES_ROOT\.txt", root by its long name
  bool remove = false;  // [-path]
  std::vector<RegFileValue> values;
};

struct RegFile {
  std::vector<RegFileKey> keys;
};

// The key named by a full path ("HKEY_CLASSES_ROOT\.txt", "HKCR" ...) with all its subkeys, as
// REGEDIT4 text; an empty name exports HKEY_LOCAL_MACHINE and HKEY_USERS. nullopt with a reason when
// the key is missing or cannot be read.
[[nodiscard]] std::optional<std::string> exportRegistryText(Registry& registry, std::string_view keyName,
                                                            std::string& error);

// REGEDIT4 text to keys and values; nullopt with "line N: ..." when it is not REGEDIT4 or a line
// cannot be read.
[[nodiscard]] std::optional<RegFile> parseRegFile(std::string_view text, std::string& error);

// Writes and deletes what a parsed file says, as one batch (Registry::beginBatch); every entry is
// tried, false with the first failure.
[[nodiscard]] bool applyRegFile(Registry& registry, const RegFile& file, std::string& error);

}  // namespace corvalis::platform
