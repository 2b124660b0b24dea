#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "codepage/codepage.h"
#include "platform/registry_db.h"
#include "platform/registry_store.h"

namespace corvalis::platform {
namespace {

using registry_db::Connection;
using registry_db::Statement;
using registry_db::WriteTransaction;
using KeyId = std::int64_t;
using registry_store::fold;
using registry_store::isPredefined;
using registry_store::kClassesPath;
using registry_store::kCurrentConfigPath;
using registry_store::splitPath;

// "CVRG" in the SQLite header marks a file as a registry store; anything else is refused, never reused.
constexpr std::int64_t kApplicationId = 0x43565247;
constexpr std::int64_t kSchemaVersion = 1;

// The store's schema.
//
// keys: one row per key. The three real roots (HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_DYN_DATA) have
//   parent NULL; the other predefined handles are aliases of keys below them. `name` holds the name's
//   ANSI bytes as given (a blob, so no byte is reinterpreted); `name_fold` is its Windows-1252 upper
//   case in UTF-8, which makes lookups case-insensitive and, ordered, gives the NT order of subkeys
//   (upper-cased names compared by code point).
// key_values: one row per value. A new row's id is above every id in the table, so ordering by it is
//   the order in which the values were created, and overwriting a value keeps its row and its place.
//   (No AUTOINCREMENT here: it would cost every write one more page, and order needs only the above.)
// Deleting a key deletes its rows explicitly; key ids are never reused, so a handle to a deleted key can
// never reach a key created later.
constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name BLOB NOT NULL,
  name_fold TEXT NOT NULL);
CREATE UNIQUE INDEX keys_by_name ON keys(parent, name_fold);
CREATE TABLE key_values(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  name_fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE UNIQUE INDEX key_values_by_name ON key_values(key, name_fold);
INSERT INTO keys(parent, name, name_fold) VALUES
  (NULL, CAST('HKEY_LOCAL_MACHINE' AS BLOB), 'HKEY_LOCAL_MACHINE'),
  (NULL, CAST('HKEY_USERS' AS BLOB), 'HKEY_USERS'),
  (NULL, CAST('HKEY_DYN_DATA' AS BLOB), 'HKEY_DYN_DATA');
)sql";

// Keys nest at most this deep on Windows; walks up the parents stop there, so that a damaged store
// whose parents form a loop cannot hang the program (the tree deletions use UNION for the same reason).
constexpr std::size_t kMaxDepth = 512;

// The key behind an alias whose key a read-only store lacks: no row has it, so every look-up under
// it finds nothing.
constexpr KeyId kNoKey = -1;

}  // namespace

// The registry in registry.db.
struct SqliteStore final : registry_store::Store {
  std::unique_ptr<Connection> db;
  bool readOnlyStore = false;     // the file or its folder cannot be written: reads only
  std::map<HKey, KeyId> handles;  // open handles and the predefined ones
  HKey nextHandle = 1;
  std::vector<KeyId> protectedKeys;  // the keys behind the predefined handles
  // HKEY_LOCAL_MACHINE, HKEY_USERS and HKEY_DYN_DATA are no hive of their own but hold the hives:
  // Windows keeps no values on them and refuses to set one (5).
  std::vector<KeyId> hivelessRoots;
  // Where the last enumeration of subkeys stopped: the next index continues after that name instead
  // of counting from the first, so that enumerating n subkeys reads n rows rather than n*n/2.
  struct EnumCursor {
    KeyId parent = 0;
    std::uint32_t index = 0;
    std::string fold;
  } lastEnum;

  // The key id behind a handle; nullopt for a handle that is not open.
  std::optional<KeyId> idOf(HKey key) const {
    const auto it = handles.find(key);
    if (it == handles.end()) return std::nullopt;
    return it->second;
  }

  // What a lookup that found nothing means: 2 under a live key, 1018 under a deleted one, or a failure
  // of the store.
  [[nodiscard]] WinError missing(KeyId id) {
    auto st = db->prepare("SELECT 1 FROM keys WHERE id = ?1");
    const int rc = st.bind(1, id).step();
    if (rc == SQLITE_ROW) return kErrorFileNotFound;
    if (rc == SQLITE_DONE) return kErrorKeyDeleted;
    return kErrorRegistryIoFailed;
  }

  bool keyExists(KeyId id) { return missing(id) == kErrorFileNotFound; }

  // Looks up one value of an open key and hands its row (type, data) to `read`.
  template <typename Read>
  [[nodiscard]] WinError withValue(HKey key, std::string_view name, Read read) {
    const auto id = idOf(key);
    if (!id) return kErrorInvalidHandle;
    auto row = db->prepare("SELECT type, data FROM key_values WHERE key = ?1 AND name_fold = ?2");
    const int rc = row.bind(1, *id).bindText(2, fold(name)).step();
    if (rc == SQLITE_DONE) return missing(*id);
    if (rc != SQLITE_ROW) return kErrorRegistryIoFailed;
    read(row);
    return kErrorSuccess;
  }

  // Runs an enumeration query (key id ?1, index ?2) and hands the row to `read`; 259 past the end.
  template <typename Read>
  [[nodiscard]] WinError withNth(HKey key, std::uint32_t index, const char* sql, Read read) {
    const auto id = idOf(key);
    if (!id) return kErrorInvalidHandle;
    auto row = db->prepare(sql);
    const int rc = row.bind(1, *id).bind(2, index).step();
    if (rc == SQLITE_ROW) {
      read(row);
      return kErrorSuccess;
    }
    if (rc != SQLITE_DONE) return kErrorRegistryIoFailed;
    const WinError err = missing(*id);
    return err == kErrorFileNotFound ? kErrorNoMoreItems : err;
  }

  // The child of `parent` named `name` (no case); 0 when there is none, -1 when the store failed.
  KeyId child(KeyId parent, std::string_view name) {
    auto st = db->prepare("SELECT id FROM keys WHERE parent = ?1 AND name_fold = ?2");
    const int rc = st.bind(1, parent).bindText(2, fold(name)).step();
    if (rc == SQLITE_ROW) return st.integer(0);
    return rc == SQLITE_DONE ? 0 : -1;
  }

  KeyId insertKey(KeyId parent, std::string_view name) {
    auto st = db->prepare("INSERT INTO keys(parent, name, name_fold) VALUES(?1, ?2, ?3)");
    if (!st.bind(1, parent).bindBlob(2, name).bindText(3, fold(name)).run()) return -1;
    return db->lastInsertId();
  }

  // Walks a path from a key; with `create`, missing keys are made (the caller holds a write
  // transaction). `created` tells whether the last key was new.
  [[nodiscard]] WinError walk(KeyId from, std::string_view path, bool create, KeyId& result, bool* created) {
    std::vector<std::string_view> parts;
    if (const WinError err = splitPath(path, parts)) return err;
    if (created != nullptr) *created = false;
    KeyId id = from;
    if (parts.empty() && !keyExists(id)) return kErrorKeyDeleted;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string_view part = parts[i];
      KeyId next = child(id, part);
      if (next < 0) return kErrorRegistryIoFailed;
      if (next == 0) {
        if (!create) return missing(id);
        if (id == from && !keyExists(id)) return kErrorKeyDeleted;
        next = insertKey(id, part);
        if (next < 0) return kErrorRegistryIoFailed;
        if (created != nullptr) *created = i + 1 == parts.size();
      }
      id = next;
    }
    result = id;
    return kErrorSuccess;
  }

  HKey newHandle(KeyId id) {
    const HKey handle = registry_store::freeHandle(nextHandle, handles);
    handles[handle] = id;
    return handle;
  }

  // The full path of a key from its root, with the stored case; empty when the key is gone or the
  // store's parents do not lead to a root.
  std::string pathOf(KeyId id) const {
    std::vector<std::string> names;
    while (id != 0) {
      if (names.size() > kMaxDepth) return {};
      auto st = db->prepare("SELECT parent, name FROM keys WHERE id = ?1");
      if (st.bind(1, id).step() != SQLITE_ROW) return {};
      names.push_back(st.bytes(1));
      id = st.integer(0);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '\\';
      path += *it;
    }
    return path;
  }

  // True when deleting `id` would take a key behind a predefined handle with it.
  bool holdsProtected(KeyId id) {
    for (KeyId key : protectedKeys) {
      for (std::size_t depth = 0; key != 0 && depth <= kMaxDepth; ++depth) {
        if (key == id) return true;
        auto st = db->prepare("SELECT parent FROM keys WHERE id = ?1");
        if (st.bind(1, key).step() != SQLITE_ROW) break;
        key = st.integer(0);
      }
    }
    return false;
  }

  bool hasSubkeys(KeyId id, bool& ok) {
    auto st = db->prepare("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    const int rc = st.bind(1, id).step();
    ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    return rc == SQLITE_ROW;
  }

  bool deleteSubtree(KeyId id) {
    auto values = db->prepare(
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = "
        "tree.id) DELETE FROM key_values WHERE key IN tree");
    if (!values.bind(1, id).run()) return false;
    auto keys = db->prepare(
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = "
        "tree.id) DELETE FROM keys WHERE id IN tree");
    return keys.bind(1, id).run();
  }

  // Deletes a key with its values, and with its subkeys unless `leafOnly` (then a key that has
  // subkeys is denied, 5). The keys behind predefined handles and their parents are never deleted.
  [[nodiscard]] WinError remove(HKey key, std::string_view subKey, bool leafOnly) {
    const auto from = idOf(key);
    if (!from) return kErrorInvalidHandle;
    if (readOnlyStore) return kErrorAccessDenied;
    WriteTransaction tx(*db);
    if (!tx.begun()) return kErrorRegistryIoFailed;
    KeyId id = 0;
    if (const WinError err = walk(*from, subKey, false, id, nullptr)) return err;
    if (holdsProtected(id)) return kErrorAccessDenied;
    if (leafOnly) {
      bool ok = false;
      if (hasSubkeys(id, ok)) return kErrorAccessDenied;
      if (!ok) return kErrorRegistryIoFailed;
    }
    if (!deleteSubtree(id) || !tx.commit()) return kErrorRegistryIoFailed;
    return kErrorSuccess;
  }

  // Creates the store's tables in a new (empty) file, or finds them made meanwhile by another program.
  bool initialise(std::string& error) {
    WriteTransaction tx(*db);
    bool ok = false;
    const auto app = db->queryInteger("PRAGMA application_id", ok);
    if (!tx.begun() || !ok) {
      error = db->message();
      return false;
    }
    if (app == kApplicationId) return true;
    const auto objects = db->queryInteger("SELECT count(*) FROM sqlite_schema", ok);
    if (!ok || objects != 0 || app != 0) {
      error = "is not a registry store";
      return false;
    }
    const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (!db->exec(kSchema) || !db->exec(pragmas.c_str()) || !tx.commit()) {
      error = db->message();
      return false;
    }
    return true;
  }

  // Resolves the predefined handles, creating the keys the aliases stand for when missing. A store
  // opened read-only creates nothing: an alias whose key is missing opens no key. Empty, or what failed.
  std::string resolveRoots(const std::string& user) {
    std::string failure;
    const auto root = [&](const char* name) {
      auto st = db->prepare("SELECT id FROM keys WHERE parent IS NULL AND name_fold = ?1");
      const int rc = st.bindText(1, name).step();
      if (rc == SQLITE_ROW) return st.integer(0);
      if (failure.empty())
        failure = rc == SQLITE_DONE ? "the root key " + std::string(name) + " is missing" : db->message();
      return KeyId{0};
    };
    const KeyId machine = root("HKEY_LOCAL_MACHINE");
    const KeyId users = root("HKEY_USERS");
    const KeyId dyn = root("HKEY_DYN_DATA");
    if (!failure.empty()) return failure;
    KeyId classes = 0, currentUser = 0, currentConfig = 0;
    if (readOnlyStore) {
      const auto alias = [&](KeyId from, std::string_view path) {
        KeyId id = 0;
        const WinError err = walk(from, path, false, id, nullptr);
        if (err == kErrorSuccess) return id;
        if (err != kErrorFileNotFound && failure.empty()) failure = db->message();
        return kNoKey;
      };
      classes = alias(machine, kClassesPath);
      currentUser = alias(users, user);
      currentConfig = alias(machine, kCurrentConfigPath);
      if (!failure.empty()) return failure;
    } else {
      WriteTransaction tx(*db);
      if (!tx.begun() || walk(machine, kClassesPath, true, classes, nullptr) != kErrorSuccess ||
          walk(users, user, true, currentUser, nullptr) != kErrorSuccess ||
          walk(machine, kCurrentConfigPath, true, currentConfig, nullptr) != kErrorSuccess || !tx.commit())
        return db->message();
    }
    handles[kHKeyLocalMachine] = machine;
    handles[kHKeyUsers] = users;
    handles[kHKeyDynData] = dyn;
    handles[kHKeyClassesRoot] = classes;
    handles[kHKeyCurrentUser] = currentUser;
    handles[kHKeyCurrentConfig] = currentConfig;
    protectedKeys = {machine, users, dyn, classes, currentUser, currentConfig};
    hivelessRoots = {machine, users, dyn};
    return {};
  }

  bool readOnly() const override { return readOnlyStore; }
  WinError openKey(HKey parent, std::string_view subKey, HKey& result) override;
  WinError createKey(HKey parent, std::string_view subKey, HKey& result, bool* created) override;
  WinError closeKey(HKey key) override;
  WinError queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data) override;
  WinError queryValueSize(HKey key, std::string_view name, std::uint32_t* type, std::uint32_t* size) override;
  WinError setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data) override;
  WinError enumKey(HKey key, std::uint32_t index, std::string& name) override;
  WinError enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                     std::string* data) override;
  WinError queryInfoKey(HKey key, RegKeyInfo& info) override;
  WinError deleteKey(HKey key, std::string_view subKey) override;
  WinError deleteValue(HKey key, std::string_view name) override;
  WinError deleteTree(HKey key, std::string_view subKey) override;
  std::optional<std::string> keyPath(HKey key) const override;
  WinError readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys) override;
};

namespace {

// True when the program may change the store: the file and the folder that holds it (where SQLite
// keeps the write-ahead log) can be written.
bool storeWritable(const std::filesystem::path& db, bool existed) {
  const auto folder = db.has_parent_path() ? db.parent_path() : std::filesystem::path(".");
  if (::access(folder.c_str(), W_OK) != 0) return false;
  return !existed || ::access(db.c_str(), W_OK) == 0;
}

bool damagedResult(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// Opens an existing store for reading only; a WAL store on a read-only folder whose WAL index is gone
// is read as a file nobody changes (nobody can: its folder cannot take the log).
std::unique_ptr<Connection> openForReading(const std::filesystem::path& db, std::string& error) {
  for (const bool immutable : {false, true}) {
    auto connection = Connection::openReadOnly(db, immutable, error);
    if (!connection) return nullptr;
    bool ok = false;
    connection->queryInteger("PRAGMA application_id", ok);
    if (ok || damagedResult(connection->lastResult()) || immutable) return connection;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<registry_store::Store> registry_store::openSqlite(const std::filesystem::path& db,
                                                                  std::string user, std::string& error) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(db, ec);
  // An empty file holds nothing to lose (a store whose creation was cut short), so it is set up anew.
  const bool empty =
      existed && std::filesystem::is_regular_file(db, ec) && std::filesystem::file_size(db, ec) == 0;
  const std::string where = db.string() + ": ";
  auto impl = std::make_unique<SqliteStore>();
  impl->readOnlyStore = !storeWritable(db, existed);
  if (impl->readOnlyStore && (!existed || empty)) {
    error = where + "the registry cannot be created: the machine's folder is read-only";
    return nullptr;
  }
  impl->db = impl->readOnlyStore ? openForReading(db, error) : Connection::open(db, !existed, error);
  if (!impl->db) {
    error = where + "the registry cannot be opened (" + error + ")";
    return nullptr;
  }
  impl->db->exec("PRAGMA busy_timeout = 10000");
  const auto damaged = [&](const std::string& why) {
    error = where + "the registry store is damaged (" + why + "); it was left as it is";
    return nullptr;
  };
  bool ok = false;
  const auto app = impl->db->queryInteger("PRAGMA application_id", ok);
  if (!ok) {
    if (damagedResult(impl->db->lastResult())) return damaged(impl->db->message());
    error = where + "the registry cannot be opened (" + impl->db->message() + "); it was left as it is";
    return nullptr;
  }
  if (app != kApplicationId) {
    if (existed && !empty) {
      error = where + "this file is not a registry store; it was left as it is";
      return nullptr;
    }
    if (!impl->initialise(error)) {
      error = where + "the registry cannot be created (" + error + ")";
      return nullptr;
    }
  }
  const auto version = impl->db->queryInteger("PRAGMA user_version", ok);
  if (!ok && damagedResult(impl->db->lastResult())) return damaged(impl->db->message());
  if (!ok || version > kSchemaVersion) {
    error = where + "the registry was written by a newer version of this program; it was left as it is";
    return nullptr;
  }
  // WAL lets readers and one writer work at once; NORMAL sync keeps every commit across a program crash.
  // Each checkpoint costs two disk flushes; checkpointing every 4096 pages (16 MB of log) instead of
  // SQLite's 1000 keeps a run of many small writes (a restore of all associations) from waiting on them.
  if (!impl->readOnlyStore &&
      (!impl->db->exec("PRAGMA journal_mode = WAL") || !impl->db->exec("PRAGMA synchronous = NORMAL") ||
       !impl->db->exec("PRAGMA wal_autocheckpoint = 4096"))) {
    if (damagedResult(impl->db->lastResult())) return damaged(impl->db->message());
    error = where + "the registry cannot be opened (" + impl->db->message() + ")";
    return nullptr;
  }
  if (user.empty()) user = ".DEFAULT";
  if (const std::string failure = impl->resolveRoots(user); !failure.empty()) return damaged(failure);
  return impl;
}

WinError SqliteStore::openKey(HKey parent, std::string_view subKey, HKey& result) {
  const auto from = idOf(parent);
  if (!from) return kErrorInvalidHandle;
  KeyId id = 0;
  if (const WinError err = walk(*from, subKey, false, id, nullptr)) return err;
  result = isPredefined(parent) && id == *from ? parent : newHandle(id);
  return kErrorSuccess;
}

WinError SqliteStore::createKey(HKey parent, std::string_view subKey, HKey& result, bool* created) {
  lastEnum = {};  // the keys enumerated may change
  const auto from = idOf(parent);
  if (!from) return kErrorInvalidHandle;
  if (readOnlyStore) {
    // A key that exists opens as it would for reading; making one is denied.
    if (created != nullptr) *created = false;
    KeyId id = 0;
    const WinError err = walk(*from, subKey, false, id, nullptr);
    if (err == kErrorFileNotFound) return kErrorAccessDenied;
    if (err != kErrorSuccess) return err;
    result = isPredefined(parent) && id == *from ? parent : newHandle(id);
    return kErrorSuccess;
  }
  WriteTransaction tx(*db);
  if (!tx.begun()) return kErrorRegistryIoFailed;
  KeyId id = 0;
  if (const WinError err = walk(*from, subKey, true, id, created)) return err;
  if (!tx.commit()) return kErrorRegistryIoFailed;
  result = isPredefined(parent) && id == *from ? parent : newHandle(id);
  return kErrorSuccess;
}

WinError SqliteStore::closeKey(HKey key) {
  if (isPredefined(key)) return kErrorSuccess;
  return handles.erase(key) != 0 ? kErrorSuccess : kErrorInvalidHandle;
}

WinError SqliteStore::queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data) {
  return withValue(key, name, [&](const Statement& row) {
    if (type != nullptr) *type = static_cast<std::uint32_t>(row.integer(0));
    if (data != nullptr) *data = row.bytes(1);
  });
}

WinError SqliteStore::queryValueSize(HKey key, std::string_view name, std::uint32_t* type,
                                     std::uint32_t* size) {
  return withValue(key, name, [&](const Statement& row) {
    if (type != nullptr) *type = static_cast<std::uint32_t>(row.integer(0));
    if (size != nullptr) *size = static_cast<std::uint32_t>(row.size(1));
  });
}

WinError SqliteStore::setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data) {
  const auto id = idOf(key);
  if (!id) return kErrorInvalidHandle;
  if (readOnlyStore) return kErrorAccessDenied;
  for (const KeyId root : hivelessRoots)
    if (*id == root) return kErrorAccessDenied;
  // One statement is one transaction: the value is written only while its key still exists, and an
  // overwritten value keeps its row (its place in the enumeration and the case of its name).
  auto st = db->prepare(
      "INSERT INTO key_values(key, name, name_fold, type, data) SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS "
      "(SELECT 1 FROM keys WHERE id = ?1) ON CONFLICT(key, name_fold) DO UPDATE SET type = excluded.type, "
      "data = excluded.data");
  if (!st.bind(1, *id).bindBlob(2, name).bindText(3, fold(name)).bind(4, type).bindBlob(5, data).run())
    return kErrorRegistryIoFailed;
  return db->changes() == 0 ? kErrorKeyDeleted : kErrorSuccess;
}

WinError SqliteStore::enumKey(HKey key, std::uint32_t index, std::string& name) {
  const auto id = idOf(key);
  auto& cursor = lastEnum;
  const auto remember = [&](const Statement& row) {
    name = row.bytes(0);
    cursor = {*id, index, row.bytes(1)};
  };
  if (id && index > 0 && cursor.parent == *id && cursor.index + 1 == index) {
    auto row = db->prepare(
        "SELECT name, name_fold FROM keys WHERE parent = ?1 AND name_fold > ?2 ORDER BY name_fold LIMIT 1");
    const int rc = row.bind(1, *id).bindText(2, cursor.fold).step();
    if (rc == SQLITE_ROW) {
      remember(row);
      return kErrorSuccess;
    }
    cursor = {};
    if (rc != SQLITE_DONE) return kErrorRegistryIoFailed;
    const WinError err = missing(*id);
    return err == kErrorFileNotFound ? kErrorNoMoreItems : err;
  }
  cursor = {};
  return withNth(key, index,
                 "SELECT name, name_fold FROM keys WHERE parent = ?1 ORDER BY name_fold LIMIT 1 OFFSET ?2",
                 remember);
}

WinError SqliteStore::enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                                std::string* data) {
  return withNth(key, index,
                 "SELECT name, type, data FROM key_values WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
                 [&](const Statement& row) {
                   name = row.bytes(0);
                   if (type != nullptr) *type = static_cast<std::uint32_t>(row.integer(1));
                   if (data != nullptr) *data = row.bytes(2);
                 });
}

WinError SqliteStore::queryInfoKey(HKey key, RegKeyInfo& info) {
  const auto id = idOf(key);
  if (!id) return kErrorInvalidHandle;
  if (!keyExists(*id)) return kErrorKeyDeleted;
  auto keys = db->prepare("SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?1");
  if (keys.bind(1, *id).step() != SQLITE_ROW) return kErrorRegistryIoFailed;
  auto values = db->prepare(
      "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) FROM key_values WHERE "
      "key = ?1");
  if (values.bind(1, *id).step() != SQLITE_ROW) return kErrorRegistryIoFailed;
  info.subKeys = static_cast<std::uint32_t>(keys.integer(0));
  info.maxSubKeyLen = static_cast<std::uint32_t>(keys.integer(1));
  info.values = static_cast<std::uint32_t>(values.integer(0));
  info.maxValueNameLen = static_cast<std::uint32_t>(values.integer(1));
  info.maxValueLen = static_cast<std::uint32_t>(values.integer(2));
  return kErrorSuccess;
}

WinError SqliteStore::deleteKey(HKey key, std::string_view subKey) {
  lastEnum = {};  // the keys enumerated may change
  // The NT family deletes only a key without subkeys.
  return remove(key, subKey, true);
}

WinError SqliteStore::deleteValue(HKey key, std::string_view name) {
  const auto id = idOf(key);
  if (!id) return kErrorInvalidHandle;
  if (readOnlyStore) return kErrorAccessDenied;
  auto st = db->prepare("DELETE FROM key_values WHERE key = ?1 AND name_fold = ?2");
  if (!st.bind(1, *id).bindText(2, fold(name)).run()) return kErrorRegistryIoFailed;
  return db->changes() == 0 ? missing(*id) : kErrorSuccess;
}

WinError SqliteStore::deleteTree(HKey key, std::string_view subKey) {
  lastEnum = {};  // the keys enumerated may change
  return remove(key, subKey, false);
}

std::optional<std::string> SqliteStore::keyPath(HKey key) const {
  const auto id = idOf(key);
  if (!id) return std::nullopt;
  std::string path = pathOf(*id);
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace corvalis::platform

namespace corvalis::platform {
namespace {

// A branch with its values in one statement, so that it is one commit's state: the ids of the tree
// (UNION: a damaged store whose parents form a loop ends), then each key once per value in creation
// order, or once with has_value 0.
constexpr const char* kTreeQuery =
    "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = "
    "tree.id) "
    "SELECT keys.id, keys.parent, keys.name, keys.name_fold, key_values.id IS NOT NULL, key_values.name, "
    "key_values.type, key_values.data FROM tree JOIN keys ON keys.id = tree.id LEFT JOIN key_values ON "
    "key_values.key = keys.id ORDER BY keys.id, key_values.id";

struct TreeNode {
  KeyId id = 0;
  KeyId parent = 0;
  std::string name;
  std::string fold;
  std::vector<RegTreeValue> values;
  std::vector<std::size_t> children;  // indexes into the nodes, in enumeration order once sorted
};

}  // namespace

WinError SqliteStore::readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys) {
  keys.clear();
  const auto from = idOf(key);
  if (!from) return kErrorInvalidHandle;
  KeyId top = 0;
  if (const WinError err = walk(*from, subKey, false, top, nullptr)) return err;

  std::vector<TreeNode> nodes;
  std::unordered_map<KeyId, std::size_t> nodeOf;
  auto rows = db->prepare(kTreeQuery);
  rows.bind(1, top);
  int rc = SQLITE_ROW;
  while ((rc = rows.step()) == SQLITE_ROW) {
    const KeyId id = rows.integer(0);
    if (nodes.empty() || nodes.back().id != id) {
      nodeOf.emplace(id, nodes.size());
      nodes.push_back({id, rows.integer(1), rows.bytes(2), rows.bytes(3), {}, {}});
    }
    if (rows.integer(4) != 0)
      nodes.back().values.push_back(
          {rows.bytes(5), static_cast<std::uint32_t>(rows.integer(6)), rows.bytes(7)});
  }
  if (rc != SQLITE_DONE) return kErrorRegistryIoFailed;
  const auto root = nodeOf.find(top);
  if (root == nodeOf.end()) return kErrorKeyDeleted;  // deleted by another program since the walk

  // Subkeys in enumKey's order: their folded names compared byte by byte, as SQLite orders the text.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].id == top) continue;
    if (const auto parent = nodeOf.find(nodes[i].parent); parent != nodeOf.end())
      nodes[parent->second].children.push_back(i);
  }
  for (auto& node : nodes)
    std::sort(node.children.begin(), node.children.end(),
              [&](std::size_t a, std::size_t b) { return nodes[a].fold < nodes[b].fold; });

  // Depth first without recursion (a branch may nest deeper than the stack would like): each key is
  // written before its subkeys, and its path is its parent's, already written, and its name.
  keys.reserve(nodes.size());
  struct Pending {
    std::size_t node;
    std::size_t parentEntry;  // in `keys`; npos for the key read itself
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<Pending> stack{{root->second, kNone}};
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    TreeNode& node = nodes[next.node];
    std::string path;
    if (next.parentEntry != kNone) {
      const std::string& above = keys[next.parentEntry].path;
      path = above.empty() ? node.name : above + '\\' + node.name;
    }
    keys.push_back({std::move(path), std::move(node.values)});
    const std::size_t entry = keys.size() - 1;
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
      stack.push_back({*child, entry});
  }
  return kErrorSuccess;
}

}  // namespace corvalis::platform
