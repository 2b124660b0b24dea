/*
 * Names the predefined root handles, splits and case-folds key paths for the stores, and defines
 * Registry, which owns one registry_store::Store. Each Registry method here hands its call
 * straight to that store. Handles, error codes and batching are therefore all decided by the store
 * that Registry::open (SQLite) or the hive loader made.
 */
#include "platform/registry.h"

#include <array>

#include "codepage/codepage.h"
#include "platform/registry_store.h"

namespace corvalis::platform {
namespace {

struct RootNames {
  HKey key;
  const char* name;
  const char* shortName;
};
// Each root has a full and a short name. rootName gives the full one, and rootFromName accepts
// either. A handle missing from this table is not predefined to isPredefined.
constexpr std::array<RootNames, 6> kRoots = {{
    {kHKeyClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {kHKeyCurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {kHKeyLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {kHKeyUsers, "HKEY_USERS", "HKU"},
    {kHKeyCurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
    {kHKeyDynData, "HKEY_DYN_DATA", "HKDD"},
}};

}  // namespace

// The whole text is compared by the code page's case rules, so "hklm" and "hkey_local_machine"
// both give kHKeyLocalMachine. A root followed by a subkey path gives nullopt.
std::optional<HKey> rootFromName(std::string_view name) {
  for (const auto& root : kRoots)
    if (codepage::ansiEqualNoCase(name, root.name) || codepage::ansiEqualNoCase(name, root.shortName))
      return root.key;
  return std::nullopt;
}

const char* rootName(HKey root) {
  for (const auto& entry : kRoots)
    if (entry.key == root) return entry.name;
  return nullptr;
}

namespace registry_store {

// Builds the form in which names are compared: upper case in the code page, then UTF-8. "Select"
// and "SELECT" fold alike, so stores can match names with it while keeping the stored case
// separately.
std::string fold(std::string_view name) { return codepage::ansiToUtf8(codepage::ansiUpper(name)); }

// Every leading backslash and one trailing one are dropped, and an empty part inside the path is
// 161. "\Software\Classes\" gives Software and Classes, "A\\B" fails at the empty part after A,
// and "" gives no parts and succeeds (the key itself). The parts view the caller's buffer, so that
// text must outlive them.
WinError splitPath(std::string_view path, std::vector<std::string_view>& parts) {
  parts.clear();
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  while (!path.empty()) {
    const auto sep = path.find('\\');
    const auto part = path.substr(0, sep);
    if (part.empty()) return kErrorBadPathName;
    parts.push_back(part);
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 1);
  }
  return kErrorSuccess;
}

bool isPredefined(HKey key) { return rootName(key) != nullptr; }

}  // namespace registry_store

// Returns nullptr with `error` as the store set it when the store cannot be opened. It uses new,
// not make_unique, because the constructor is private.
std::unique_ptr<Registry> Registry::open(const std::filesystem::path& db, std::string user,
                                         std::string& error) {
  auto store = registry_store::openSqlite(db, std::move(user), error);
  if (!store) return nullptr;
  return std::unique_ptr<Registry>(new Registry(std::move(store)));
}

Registry::Registry(std::unique_ptr<registry_store::Store> store) : store_(std::move(store)) {}
// Defaulted here, where registry_store::Store is a complete type, as the unique_ptr's deleter
// requires.
Registry::~Registry() = default;

bool Registry::readOnly() const { return store_->readOnly(); }

WinError Registry::openKey(HKey parent, std::string_view subKey, HKey& result) {
  return store_->openKey(parent, subKey, result);
}
WinError Registry::createKey(HKey parent, std::string_view subKey, HKey& result, bool* created) {
  return store_->createKey(parent, subKey, result, created);
}
WinError Registry::closeKey(HKey key) { return store_->closeKey(key); }
WinError Registry::queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data) {
  return store_->queryValue(key, name, type, data);
}
WinError Registry::queryValueSize(HKey key, std::string_view name, std::uint32_t* type, std::uint32_t* size) {
  return store_->queryValueSize(key, name, type, size);
}
WinError Registry::setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data) {
  return store_->setValue(key, name, type, data);
}
WinError Registry::enumKey(HKey key, std::uint32_t index, std::string& name) {
  return store_->enumKey(key, index, name);
}
WinError Registry::enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                             std::string* data) {
  return store_->enumValue(key, index, name, type, data);
}
WinError Registry::queryInfoKey(HKey key, RegKeyInfo& info) { return store_->queryInfoKey(key, info); }
WinError Registry::deleteKey(HKey key, std::string_view subKey) { return store_->deleteKey(key, subKey); }
WinError Registry::deleteValue(HKey key, std::string_view name) { return store_->deleteValue(key, name); }
WinError Registry::deleteTree(HKey key, std::string_view subKey) { return store_->deleteTree(key, subKey); }
WinError Registry::readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys) {
  return store_->readTree(key, subKey, keys);
}
std::optional<std::string> Registry::keyPath(HKey key) const { return store_->keyPath(key); }
// How batches nest and what a batch defers are both the store's decisions.
void Registry::beginBatch() { store_->beginBatch(); }
WinError Registry::endBatch() { return store_->endBatch(); }
std::uint64_t Registry::hiveCommits() const { return store_->commits(); }

}  // namespace corvalis::platform
