#pragma once
// The machine's registry with a Win32-shaped API. Two stores lie behind it, chosen by machine.ini:
//  - registry.db (SQLite, WAL) on the machines we make, so that several programs can use one machine
//    at once and every change is committed on its own;
//  - the hive files of a real Windows installation attached as a machine (HKLM\SOFTWARE,
//    HKLM\SYSTEM, HKEY_USERS\<user> from the user's NTUSER.DAT), read and written with libhivex.
//    Each change is written to a new hive file beside the old one, which it then replaces by rename;
//    before the first change a copy of each hive is kept in the machine's folder.
//
// Names of keys and values are case-insensitive and case-preserving; values keep their type and raw
// bytes. Subkeys enumerate in case-insensitive name order, values in the order they were created.
// The predefined roots: HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes and
// HKEY_CURRENT_USER is HKEY_USERS\<user>, as on the NT family; HKEY_CURRENT_CONFIG is
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Hardware Profiles\Current.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_error.h"

struct sqlite3;

namespace corvalis::platform {

using HKey = std::uint32_t;
inline constexpr HKey kHKeyClassesRoot = 0x80000000;
inline constexpr HKey kHKeyCurrentUser = 0x80000001;
inline constexpr HKey kHKeyLocalMachine = 0x80000002;
inline constexpr HKey kHKeyUsers = 0x80000003;
inline constexpr HKey kHKeyCurrentConfig = 0x80000005;
inline constexpr HKey kHKeyDynData = 0x80000006;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegDwordBigEndian = 5;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegResourceList = 8;
inline constexpr std::uint32_t kRegFullResourceDescriptor = 9;
inline constexpr std::uint32_t kRegResourceRequirementsList = 10;

inline constexpr WinError kErrorKeyDeleted = 1018;
inline constexpr WinError kErrorBadPathName = 161;
inline constexpr WinError kErrorCantOpenRegistry = 1009;  // ERROR_BADDB
// ERROR_REGISTRY_IO_FAILED: the store could not be read or written (locked too long, disk full, damaged).
inline constexpr WinError kErrorRegistryIoFailed = 1016;

// "HKEY_LOCAL_MACHINE" or "HKLM" (no case) to a root handle; nullopt otherwise.
std::optional<HKey> rootFromName(std::string_view name);
const char* rootName(HKey root);  // "HKEY_LOCAL_MACHINE" ...; nullptr for a non-root handle

namespace registry_store {
class Store;
}

// One hive file of an installation and the key it is loaded at.
struct HiveMount {
  HKey root = kHKeyLocalMachine;  // kHKeyLocalMachine or kHKeyUsers
  std::string name;               // the key below the root: "SOFTWARE", "SYSTEM", the user's name
  std::filesystem::path file;     // the hive file (host path)
};

struct HiveSet {
  std::vector<HiveMount> hives;
  std::filesystem::path backupFolder;  // the copies kept before the first change of each hive
  std::filesystem::path lockFile;      // taken while a hive is written, by every program of the machine
};

struct RegKeyInfo {
  std::uint32_t subKeys = 0;
  std::uint32_t maxSubKeyLen = 0;
  std::uint32_t values = 0;
  std::uint32_t maxValueNameLen = 0;
  std::uint32_t maxValueLen = 0;
};

// One key of a tree read whole (Registry::readTree).
struct RegTreeValue {
  std::string name;
  std::uint32_t type = kRegNone;
  std::string data;
  bool operator==(const RegTreeValue&) const = default;
};
struct RegTreeKey {
  std::string path;  // the stored names below the key read, joined by "\"; "" for that key itself
  std::vector<RegTreeValue> values;  // in enumValue's order
  bool operator==(const RegTreeKey&) const = default;
};

class Registry {
 public:
  // Opens (creating when missing) the store; a file that exists but is not a registry store is an
  // error (never replaced). `user` names HKEY_CURRENT_USER's key under HKEY_USERS.
  // A store whose file or folder cannot be written opens for reading: reads work, every change is
  // denied (5), and keys are never created (a key that exists opens through createKey too).
  [[nodiscard]] static std::unique_ptr<Registry> open(const std::filesystem::path& db, std::string user,
                                                      std::string& error);
  // Opens the hives of an installation. HKEY_CLASSES_ROOT is HKLM\SOFTWARE\Classes; in HKLM\SYSTEM,
  // CurrentControlSet is the control set Select\Current names. A hive that cannot be read, is damaged,
  // or whose base block says it is in use (a write Windows has not finished) is refused with a message
  // naming its file. Hives on a read-only file system open for reading, as a read-only store does.
  [[nodiscard]] static std::unique_ptr<Registry> openHives(const HiveSet& hives, std::string user,
                                                           std::string& error);
  bool readOnly() const;
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // RegOpenKeyEx: 2 when a key on the way is missing; an empty subKey reopens the key itself.
  [[nodiscard]] WinError openKey(HKey parent, std::string_view subKey, HKey& result);
  // RegCreateKey(Ex): opens or creates every missing key on the way.
  [[nodiscard]] WinError createKey(HKey parent, std::string_view subKey, HKey& result,
                                   bool* created = nullptr);
  // RegCloseKey: 6 for a handle that is not open, which only a fault of the caller can give; like
  // RegCloseKey's callers, ours do not look at it, so it alone may be dropped without a word.
  WinError closeKey(HKey key);

  // RegQueryValueEx: type and raw bytes; an empty name is the key's default value. 2 when missing.
  // Either out-pointer may be null.
  [[nodiscard]] WinError queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data);
  // RegQueryValueEx without a buffer: the type and the size of the data in bytes, no data.
  [[nodiscard]] WinError queryValueSize(HKey key, std::string_view name, std::uint32_t* type,
                                        std::uint32_t* size);
  // RegSetValueEx: stores the bytes as given (callers include any terminator they want).
  [[nodiscard]] WinError setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data);
  // RegEnumKey(Ex): 259 past the last subkey.
  [[nodiscard]] WinError enumKey(HKey key, std::uint32_t index, std::string& name);
  // RegEnumValue: 259 past the last value.
  [[nodiscard]] WinError enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                                   std::string* data);
  [[nodiscard]] WinError queryInfoKey(HKey key, RegKeyInfo& info);
  // RegDeleteKey: deletes subKey of key (an empty subKey: key itself); 5 when it has subkeys.
  // The keys behind the predefined handles cannot be deleted (5).
  [[nodiscard]] WinError deleteKey(HKey key, std::string_view subKey);
  [[nodiscard]] WinError deleteValue(HKey key, std::string_view name);
  // SHDeleteKey: the key with all its subkeys; 5 when the tree holds a key behind a predefined handle.
  [[nodiscard]] WinError deleteTree(HKey key, std::string_view subKey);

  // The key subKey of key and every key below it with their values, as enumKey, openKey and enumValue
  // give them key by key: each key before its subkeys, the subkeys in enumKey's order. Read at once
  // for the programs that take a whole branch (the editor's export): on registry.db in one query,
  // so the tree is one moment's state even while other programs write. 2 when the key is missing.
  [[nodiscard]] WinError readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys);

  // The full path of an open key, "HKEY_LOCAL_MACHINE\SOFTWARE\..." with the stored case; the
  // aliases are given by the key they stand for (HKEY_CLASSES_ROOT: "HKEY_LOCAL_MACHINE\SOFTWARE\Classes").
  std::optional<std::string> keyPath(HKey key) const;

  // A batch of changes, for a bulk change (an imported registry file). On an installation's hives
  // each change inside a batch stays in memory, and every hive it changed is committed once when the
  // outermost batch ends (new file, flush, rename, the copy kept before the first change), instead
  // of a whole hive written per change. A program that ends without ending its batch commits it when
  // the registry closes; one killed inside it loses the batch's changes and never the old hive. From
  // the batch's first change to its end the program holds the machine's hive lock: other programs'
  // changes wait, so a batch starts no program and waits for none. endBatch gives 1016 when a hive
  // could not be written (its old file is kept, and memory holds it again) or a change of the batch
  // failed half-way, which drops the batch's other changes to that hive too. registry.db commits
  // every change on its own, batch or not.
  void beginBatch();
  [[nodiscard]] WinError endBatch();
  // The hive files this registry has written (0 on registry.db).
  std::uint64_t hiveCommits() const;

 private:
  explicit Registry(std::unique_ptr<registry_store::Store> store);
  std::unique_ptr<registry_store::Store> store_;
};

// A batch (Registry::beginBatch) for a scope. commit() ends it and says whether the changes were
// written; a scope left without it (an early return) ends the batch all the same.
class RegistryBatch {
 public:
  explicit RegistryBatch(Registry& reg) : reg_(&reg) { reg.beginBatch(); }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  ~RegistryBatch() {
    // Only a scope left early gets here; its caller reports its own failure already.
    if (reg_ != nullptr) (void)reg_->endBatch();
  }
  [[nodiscard]] WinError commit() {
    Registry* reg = reg_;
    reg_ = nullptr;
    return reg != nullptr ? reg->endBatch() : kErrorSuccess;
  }

 private:
  Registry* reg_;
};

// Holds an open key and closes it when it goes out of scope.
class RegKeyHandle {
 public:
  RegKeyHandle(Registry& reg, HKey key) : reg_(&reg), key_(key) {}
  RegKeyHandle(RegKeyHandle&& other) noexcept : reg_(other.reg_), key_(other.key_) { other.key_ = 0; }
  RegKeyHandle(const RegKeyHandle&) = delete;
  RegKeyHandle& operator=(const RegKeyHandle&) = delete;
  RegKeyHandle& operator=(RegKeyHandle&&) = delete;
  ~RegKeyHandle() {
    if (key_) reg_->closeKey(key_);
  }
  HKey get() const { return key_; }

 private:
  Registry* reg_;
  HKey key_;
};

}  // namespace corvalis::platform
