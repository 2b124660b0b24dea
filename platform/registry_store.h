#pragma once
// What lies behind the Registry class: a store of keys and values with the Win32 calls' shape.
// Two stores exist: our own SQLite file (registry_sqlite.cpp) for the machines we make, and the
// hive files of a real Windows installation (registry_hive.cpp). Only platform/ sees this header.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace corvalis::platform::registry_store {

class Store {
 public:
  virtual ~Store() = default;
  virtual bool readOnly() const = 0;
  virtual WinError openKey(HKey parent, std::string_view subKey, HKey& result) = 0;
  virtual WinError createKey(HKey parent, std::string_view subKey, HKey& result, bool* created) = 0;
  virtual WinError closeKey(HKey key) = 0;
  virtual WinError queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data) = 0;
  virtual WinError queryValueSize(HKey key, std::string_view name, std::uint32_t* type,
                                  std::uint32_t* size) = 0;
  virtual WinError setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data) = 0;
  virtual WinError enumKey(HKey key, std::uint32_t index, std::string& name) = 0;
  virtual WinError enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                             std::string* data) = 0;
  virtual WinError queryInfoKey(HKey key, RegKeyInfo& info) = 0;
  virtual WinError deleteKey(HKey key, std::string_view subKey) = 0;
  virtual WinError deleteValue(HKey key, std::string_view name) = 0;
  virtual WinError deleteTree(HKey key, std::string_view subKey) = 0;
  virtual std::optional<std::string> keyPath(HKey key) const = 0;
  // Registry::readTree.
  virtual WinError readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys) = 0;
  // See Registry::beginBatch. registry.db commits every change on its own, batch or not.
  virtual void beginBatch() {}
  [[nodiscard]] virtual WinError endBatch() { return kErrorSuccess; }
  virtual std::uint64_t commits() const { return 0; }
};

// The keys the aliases stand for, below HKEY_LOCAL_MACHINE.
inline constexpr const char* kCurrentConfigPath = "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";
inline constexpr const char* kClassesPath = "SOFTWARE\\Classes";

// A name's Windows-1252 upper case in UTF-8: equal for names Windows takes as equal, and ordered as
// the NT family orders subkeys.
std::string fold(std::string_view name);

// Splits a subkey path at "\". Leading separators are ignored and so is one trailing one, as Windows
// does; an empty component inside the path ("a\\b") is a bad path name.
[[nodiscard]] WinError splitPath(std::string_view path, std::vector<std::string_view>& parts);

bool isPredefined(HKey key);

// Opens (creating when missing) the SQLite store; see Registry::open.
std::unique_ptr<Store> openSqlite(const std::filesystem::path& db, std::string user, std::string& error);

// The handle numbers of opened keys: never 0 and never a predefined handle's number.
HKey freeHandle(HKey& counter, const auto& open) {
  while (open.count(counter) != 0 || counter == 0 || isPredefined(counter)) ++counter;
  return counter++;
}

}  // namespace corvalis::platform::registry_store
