// The registry of a real Windows installation: its hive files, read and written through libhivex.
//
// Each program loads the hives it uses into memory (libhivex's copy of the file). A change is made in
// that copy and then committed: the whole hive is written to a new file beside the old one, flushed,
// and renamed over it, so that the hive on disk is always a complete one, old or new. A commit that
// fails reloads the old file, so that memory never holds what the disk does not. While writing, a
// program holds the machine's lock file and first reloads a hive that another program has replaced
// meanwhile; keys opened before are found again by their path.
//
// Writing a whole hive per change makes a bulk change (an imported registry file, a thousand values)
// rewrite a SOFTWARE hive of several MB a thousand times. Inside a batch the changes stay in memory
// and each changed hive is committed once when the batch ends; the lock is held from the batch's
// first change to its commit, so no other program replaces the hive meanwhile and nothing of theirs
// is lost. A program that dies inside a batch loses the batch, never the hive on disk.
#include <fcntl.h>
#include <hivex.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "codepage/codepage.h"
#include "platform/hive_file.h"
#include "platform/host_rename.h"
#include "platform/registry_store.h"

namespace corvalis::platform {
namespace {

namespace fs = std::filesystem;
using registry_store::fold;
using registry_store::isPredefined;
using registry_store::splitPath;

// What libhivex hands out is the caller's to free.
struct FreeWithFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeWithFree>;

std::string utf8Name(std::string_view ansi) { return codepage::ansiToUtf8(ansi); }
std::string ansiName(const char* utf8) {
  return utf8 == nullptr ? std::string() : codepage::utf8ToAnsi(utf8);
}

// The registry's calls are the ANSI ones (as RegQueryValueExA and RegSetValueExA): a hive keeps
// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data in UTF-16, which they turn into the code page and back.
bool isText(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

std::string ansiFromHive(std::string_view bytes) { return codepage::utf16ToAnsi(bytes, false); }

std::string hiveFromAnsi(std::string_view ansi) { return codepage::ansiToUtf16(ansi, false); }

// Tells a replaced file from the one loaded.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity identityOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The subkeys and values of one key, read once: libhivex looks names up by walking the lists and
// compares them in ASCII only, while Windows compares names by its code page's upper case.
struct KeyListing {
  std::vector<hive_node_h> children;  // in the hive's order (upper-case name order)
  std::unordered_map<std::string, hive_node_h> childByName;
  bool valuesRead = false;
  std::vector<hive_value_h> values;  // in the key's order
  std::unordered_map<std::string, std::size_t> valueByName;
};

struct Hive {
  HiveMount mount;
  hive_h* h = nullptr;
  bool writable = false;
  std::uint64_t generation = 0;  // changes whenever node numbers may have changed (reload, deletion)
  FileIdentity loaded;
  std::string controlSet;  // SYSTEM: the control set CurrentControlSet stands for (stored name)
  std::unordered_map<hive_node_h, KeyListing> listings;
  bool uncommitted = false;  // changed inside the open batch, not yet written

  Hive() = default;
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;
  ~Hive() { close(); }
  void close() {
    if (h != nullptr) hivex_close(h);
    h = nullptr;
    listings.clear();
  }
};

constexpr int kVirtual = -1;  // HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_DYN_DATA: they hold the hives
constexpr int kNone = -2;     // an alias whose key the installation lacks: nothing lies under it

struct KeyRef {
  int hive = kVirtual;
  HKey root = 0;  // of a virtual key
  hive_node_h node = 0;
  std::uint64_t generation = 0;
  std::vector<std::string> path;  // stored names below the hive's root key
};

// The lock every program of the machine takes while it writes a hive.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

bool flushFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

class HiveStore final : public registry_store::Store {
 public:
  HiveSet set;
  std::vector<std::unique_ptr<Hive>> hives;
  std::map<HKey, KeyRef> handles;
  HKey nextHandle = 1;
  bool anyWritable = false;
  std::vector<KeyRef> protectedKeys;  // the keys behind the aliases
  int batchDepth = 0;
  bool batchFailed = false;              // a change of the batch failed half-way: its hive was read again
  std::unique_ptr<WriteLock> batchLock;  // held from the open batch's first change to its commit
  std::uint64_t commitCount = 0;         // hive files written

  HiveStore() = default;
  HiveStore(const HiveStore&) = delete;
  HiveStore& operator=(const HiveStore&) = delete;
  // A batch still open when the registry closes (the program ends) is committed now.
  ~HiveStore() override { (void)commitBatch(); }

  // Loads (or reloads) a hive from its file; a hive in use or damaged is refused.
  bool load(Hive& hive, std::string& error) {
    hive.close();
    ++hive.generation;
    const std::string where = hive.mount.file.string() + ": ";
    switch (hiveState(hive.mount.file)) {
      case HiveState::Clean:
        break;
      case HiveState::Unreadable:
        error = where + "the hive cannot be read";
        return false;
      case HiveState::NotAHive:
        error = where + "the hive is damaged (its base block is not a valid one); it was left as it is";
        return false;
      case HiveState::Dirty:
        error = where +
                "the hive is in use or was not closed cleanly (Windows did not finish writing it); "
                "it was left as it is";
        return false;
    }
    hive.loaded = identityOf(hive.mount.file);
    hive.h = hivex_open(hive.mount.file.c_str(), hive.writable ? HIVEX_OPEN_WRITE : 0);
    if (hive.h == nullptr) {
      error = where + "the hive is damaged (" + std::strerror(errno) + "); it was left as it is";
      return false;
    }
    hive.controlSet.clear();
    if (hive.mount.root == kHKeyLocalMachine && fold(hive.mount.name) == "SYSTEM") {
      // CurrentControlSet exists only in a running system; it is the set Select\Current names.
      bool failed = false;
      const hive_node_h select = child(hive, hivex_root(hive.h), "Select", failed);
      if (select != 0) {
        const hive_value_h current = hivex_node_get_value(hive.h, select, "Current");
        hive_type type{};
        std::size_t len = 0;
        if (current != 0 && hivex_value_type(hive.h, current, &type, &len) == 0 && type == hive_t_REG_DWORD &&
            len == 4) {
          char name[32];
          std::snprintf(name, sizeof name, "ControlSet%03u",
                        static_cast<unsigned>(hivex_value_dword(hive.h, current)));
          hive.controlSet = name;
        }
      }
    }
    return true;
  }

  // Reloads a hive another program has replaced since it was read.
  bool refresh(Hive& hive) {
    if (hive.h != nullptr && identityOf(hive.mount.file) == hive.loaded) return true;
    std::string error;
    return load(hive, error);
  }

  KeyListing* listing(Hive& hive, hive_node_h node, bool& failed) {
    auto it = hive.listings.find(node);
    if (it != hive.listings.end()) return &it->second;
    KeyListing list;
    Owned<hive_node_h> children(hivex_node_children(hive.h, node));
    if (!children) {
      failed = true;
      return nullptr;
    }
    for (hive_node_h* c = children.get(); *c != 0; ++c) {
      list.children.push_back(*c);
      Owned<char> name(hivex_node_name(hive.h, *c));
      list.childByName.emplace(fold(ansiName(name.get())), *c);
    }
    return &hive.listings.emplace(node, std::move(list)).first->second;
  }

  bool readValues(Hive& hive, hive_node_h node, KeyListing& list) {
    if (list.valuesRead) return true;
    Owned<hive_value_h> values(hivex_node_values(hive.h, node));
    if (!values) return false;
    for (hive_value_h* v = values.get(); *v != 0; ++v) {
      Owned<char> name(hivex_value_key(hive.h, *v));
      list.valueByName.emplace(fold(ansiName(name.get())), list.values.size());
      list.values.push_back(*v);
    }
    list.valuesRead = true;
    return true;
  }

  // The subkey of `node` named `name` (ANSI, no case); 0 when there is none.
  hive_node_h child(Hive& hive, hive_node_h node, std::string_view name, bool& failed) {
    const KeyListing* list = listing(hive, node, failed);
    if (list == nullptr) return 0;
    const std::string key = fold(name);
    const auto it = list->childByName.find(key);
    if (it != list->childByName.end()) return it->second;
    if (!hive.controlSet.empty() && node == hivex_root(hive.h) && key == "CURRENTCONTROLSET")
      return child(hive, node, hive.controlSet, failed);
    return 0;
  }

  // Finds a key again after its hive's node numbers changed; 1018 when it is gone.
  WinError current(KeyRef& ref) {
    if (ref.hive < 0) return kErrorSuccess;
    Hive& hive = *hives[static_cast<std::size_t>(ref.hive)];
    if (hive.h == nullptr) return kErrorRegistryIoFailed;
    if (ref.generation == hive.generation) return kErrorSuccess;
    hive_node_h node = hivex_root(hive.h);
    bool failed = false;
    for (const auto& name : ref.path) {
      node = child(hive, node, ansiName(name.c_str()), failed);
      if (failed) return kErrorRegistryIoFailed;
      if (node == 0) return kErrorKeyDeleted;
    }
    ref.node = node;
    ref.generation = hive.generation;
    return kErrorSuccess;
  }

  KeyRef* refOf(HKey key) {
    const auto it = handles.find(key);
    return it == handles.end() ? nullptr : &it->second;
  }

  int mountOf(HKey root, std::string_view name) const {
    for (std::size_t i = 0; i < hives.size(); ++i)
      if (hives[i]->mount.root == root && fold(hives[i]->mount.name) == fold(name))
        return static_cast<int>(i);
    return -1;
  }

  // Walks a path from a key. With `create`, missing keys are made in memory (the caller commits);
  // `created` tells whether the last key was new. A key that cannot be made (under HKEY_LOCAL_MACHINE
  // outside its hives, or in a read-only hive) is denied (5).
  [[nodiscard]] WinError walk(const KeyRef& from, std::string_view path, bool create, KeyRef& result,
                              bool* created) {
    std::vector<std::string_view> parts;
    if (const WinError err = splitPath(path, parts)) return err;
    if (created != nullptr) *created = false;
    KeyRef ref = from;
    std::size_t i = 0;
    if (ref.hive == kNone) {
      if (parts.empty()) {
        result = ref;
        return kErrorSuccess;
      }
      return create ? kErrorAccessDenied : kErrorFileNotFound;
    }
    if (ref.hive == kVirtual && !parts.empty()) {
      const int mount = mountOf(ref.root, parts[0]);
      if (mount < 0) return create ? kErrorAccessDenied : kErrorFileNotFound;
      Hive& hive = *hives[static_cast<std::size_t>(mount)];
      if (hive.h == nullptr) return kErrorRegistryIoFailed;
      ref = KeyRef{mount, 0, hivex_root(hive.h), hive.generation, {}};
      i = 1;
    }
    if (const WinError err = current(ref)) return err;
    for (; i < parts.size(); ++i) {
      Hive& hive = *hives[static_cast<std::size_t>(ref.hive)];
      bool failed = false;
      hive_node_h next = child(hive, ref.node, parts[i], failed);
      if (failed) return kErrorRegistryIoFailed;
      if (next == 0) {
        if (!create) return kErrorFileNotFound;
        if (!hive.writable) return kErrorAccessDenied;
        next = hivex_node_add_child(hive.h, ref.node, utf8Name(parts[i]).c_str());
        if (next == 0) return kErrorRegistryIoFailed;
        hive.listings.erase(ref.node);
        if (created != nullptr) *created = i + 1 == parts.size();
      }
      Owned<char> stored(hivex_node_name(hive.h, next));
      ref.path.push_back(stored ? stored.get() : utf8Name(parts[i]));
      ref.node = next;
    }
    result = std::move(ref);
    return kErrorSuccess;
  }

  // Runs a change of one hive under the machine's lock and commits it (inside a batch: marks the hive
  // for the batch's commit); a change or commit that fails leaves the hive on disk as it was and
  // memory as the disk.
  template <typename Change>
  WinError write(KeyRef& ref, Change change) {
    if (ref.hive == kVirtual || ref.hive == kNone) return kErrorAccessDenied;
    Hive& hive = *hives[static_cast<std::size_t>(ref.hive)];
    if (!hive.writable) return kErrorAccessDenied;
    std::optional<WriteLock> single;
    if (batchDepth > 0) {
      if (!batchLock) batchLock = std::make_unique<WriteLock>(set.lockFile);
      if (!batchLock->held()) {
        batchLock.reset();
        return kErrorRegistryIoFailed;
      }
    } else {
      single.emplace(set.lockFile);
      if (!single->held()) return kErrorRegistryIoFailed;
    }
    // A hive with changes of the open batch is the newest there is: the lock has kept every other
    // program from replacing it.
    if (!hive.uncommitted && !refresh(hive)) return kErrorRegistryIoFailed;
    if (const WinError err = current(ref)) return err;
    bool changed = false;
    const WinError err = change(hive, changed);
    if (err != kErrorSuccess || !changed) {
      if (changed) {
        // Reading the hive again drops the batch's earlier changes to it as well: the batch fails.
        batchFailed = batchFailed || hive.uncommitted;
        hive.uncommitted = false;
        std::string ignored;
        load(hive, ignored);
      }
      return err;
    }
    if (batchDepth > 0) {
      hive.uncommitted = true;
      return kErrorSuccess;
    }
    if (!commit(hive)) {
      std::string ignored;
      load(hive, ignored);
      return kErrorRegistryIoFailed;
    }
    return kErrorSuccess;
  }

  // Commits every hive the open batch changed and lets other programs write again.
  WinError commitBatch() {
    WinError result = batchFailed ? kErrorRegistryIoFailed : kErrorSuccess;
    for (auto& hive : hives) {
      if (!hive->uncommitted) continue;
      hive->uncommitted = false;
      if (!commit(*hive)) {
        std::string ignored;
        load(*hive, ignored);
        result = kErrorRegistryIoFailed;
      }
    }
    batchFailed = false;
    batchLock.reset();
    return result;
  }

  void beginBatch() override { ++batchDepth; }
  WinError endBatch() override {
    if (batchDepth == 0 || --batchDepth > 0) return kErrorSuccess;
    return commitBatch();
  }
  std::uint64_t commits() const override { return commitCount; }

  fs::path backupOf(const Hive& hive) const {
    const std::string prefix = hive.mount.root == kHKeyUsers ? "HKU-" : "HKLM-";
    return set.backupFolder / (prefix + hive.mount.name);
  }

  // The copy kept before a hive's first change; it is made once and never replaced.
  bool keepCopy(const Hive& hive) {
    const fs::path copy = backupOf(hive);
    std::error_code ec;
    if (fs::exists(copy, ec)) return true;
    fs::create_directories(set.backupFolder, ec);
    const fs::path partial = copy.string() + ".partial";
    fs::remove(partial, ec);
    if (!fs::copy_file(hive.mount.file, partial, ec) || !flushFile(partial) ||
        renameReplacing(partial, copy) != 0) {
      fs::remove(partial, ec);
      return false;
    }
    return true;
  }

  bool commit(Hive& hive) {
    if (!keepCopy(hive)) return false;
    const fs::path& file = hive.mount.file;
    const fs::path fresh = file.parent_path() / ("." + file.filename().string() + ".corvalis-new");
    std::error_code ec;
    fs::remove(fresh, ec);  // a leftover of a commit that was cut short
    if (hivex_commit(hive.h, fresh.c_str(), 0) != 0 || !flushFile(fresh) ||
        renameReplacing(fresh, file) != 0) {
      fs::remove(fresh, ec);
      return false;
    }
    hive.loaded = identityOf(file);
    ++commitCount;
    return true;
  }

  HKey newHandle(KeyRef ref) {
    const HKey handle = registry_store::freeHandle(nextHandle, handles);
    handles[handle] = std::move(ref);
    return handle;
  }

  static bool sameKey(const KeyRef& a, const KeyRef& b) {
    if (a.hive != b.hive) return false;
    if (a.hive == kVirtual) return a.root == b.root;
    return a.hive == kNone || (a.path.size() == b.path.size() && isUnder(b, a));
  }
  // True when `key` is `ancestor` or lies below it (same hive).
  static bool isUnder(const KeyRef& key, const KeyRef& ancestor) {
    if (key.hive != ancestor.hive || key.hive < 0 || ancestor.path.size() > key.path.size()) return false;
    for (std::size_t i = 0; i < ancestor.path.size(); ++i)
      if (fold(ansiName(key.path[i].c_str())) != fold(ansiName(ancestor.path[i].c_str()))) return false;
    return true;
  }

  [[nodiscard]] WinError remove(HKey key, std::string_view subKey, bool leafOnly) {
    KeyRef* from = refOf(key);
    if (from == nullptr) return kErrorInvalidHandle;
    if (!anyWritable) return kErrorAccessDenied;
    KeyRef target;
    if (const WinError err = walk(*from, subKey, false, target, nullptr)) return err;
    // The hives themselves, and the keys behind the aliases with their parents, stay.
    if (target.hive < 0 || target.path.empty()) return kErrorAccessDenied;
    for (const KeyRef& kept : protectedKeys)
      if (isUnder(kept, target)) return kErrorAccessDenied;
    return write(target, [&](Hive& hive, bool& changed) {
      if (leafOnly && hivex_node_nr_children(hive.h, target.node) != 0) return kErrorAccessDenied;
      if (hivex_node_delete_child(hive.h, target.node) != 0) return kErrorRegistryIoFailed;
      changed = true;
      // Deleting frees the subtree's cells: node numbers are found again by path.
      hive.listings.clear();
      ++hive.generation;
      return kErrorSuccess;
    });
  }

  // The value of a key by name: its index in the key's listing.
  WinError findValue(HKey key, std::string_view name, Hive*& hive, hive_value_h& value) {
    KeyRef* ref = refOf(key);
    if (ref == nullptr) return kErrorInvalidHandle;
    if (ref->hive < 0) return kErrorFileNotFound;
    if (const WinError err = current(*ref)) return err;
    hive = hives[static_cast<std::size_t>(ref->hive)].get();
    bool failed = false;
    KeyListing* list = listing(*hive, ref->node, failed);
    if (list == nullptr || !readValues(*hive, ref->node, *list)) return kErrorRegistryIoFailed;
    const auto it = list->valueByName.find(fold(name));
    if (it == list->valueByName.end()) return kErrorFileNotFound;
    value = list->values[it->second];
    return kErrorSuccess;
  }

  bool readOnly() const override { return !anyWritable; }

  WinError openKey(HKey parent, std::string_view subKey, HKey& result) override {
    KeyRef* from = refOf(parent);
    if (from == nullptr) return kErrorInvalidHandle;
    // A key opened from a root sees what other programs have committed since.
    if (isPredefined(parent))
      for (auto& hive : hives) refresh(*hive);
    KeyRef ref;
    if (const WinError err = walk(*from, subKey, false, ref, nullptr)) return err;
    result = isPredefined(parent) && sameKey(ref, *from) ? parent : newHandle(std::move(ref));
    return kErrorSuccess;
  }

  WinError createKey(HKey parent, std::string_view subKey, HKey& result, bool* created) override {
    if (created != nullptr) *created = false;
    HKey opened = 0;
    const WinError found = openKey(parent, subKey, opened);
    if (found != kErrorFileNotFound) {
      if (found == kErrorSuccess) result = opened;
      return found;
    }
    KeyRef* from = refOf(parent);
    // Walk to the hive first (nothing is made outside one), then make the keys under its lock.
    std::vector<std::string_view> parts;
    if (const WinError err = splitPath(subKey, parts)) return err;
    KeyRef start = *from;
    std::string_view rest = subKey;
    if (start.hive == kVirtual) {
      KeyRef hiveRoot;
      if (const WinError err = walk(start, parts[0], false, hiveRoot, nullptr))
        return err == kErrorFileNotFound ? kErrorAccessDenied : err;
      start = std::move(hiveRoot);
      rest = subKey.substr(static_cast<std::size_t>(parts[0].data() - subKey.data()) + parts[0].size());
    }
    if (start.hive == kNone) return kErrorAccessDenied;
    KeyRef made;
    const WinError err = write(start, [&](Hive&, bool& changed) {
      bool last = false;
      // A walk that fails half-way may have made keys already: the hive is read again then.
      changed = true;
      const WinError walked = walk(start, rest, true, made, &last);
      if (created != nullptr) *created = last;
      return walked;
    });
    if (err != kErrorSuccess) return err;
    result = newHandle(std::move(made));
    return kErrorSuccess;
  }

  WinError closeKey(HKey key) override {
    if (isPredefined(key)) return kErrorSuccess;
    return handles.erase(key) != 0 ? kErrorSuccess : kErrorInvalidHandle;
  }

  WinError queryValue(HKey key, std::string_view name, std::uint32_t* type, std::string* data) override {
    Hive* hive = nullptr;
    hive_value_h value = 0;
    if (const WinError err = findValue(key, name, hive, value)) return err;
    hive_type t{};
    std::size_t len = 0;
    Owned<char> bytes(hivex_value_value(hive->h, value, &t, &len));
    if (!bytes) return kErrorRegistryIoFailed;
    if (type != nullptr) *type = static_cast<std::uint32_t>(t);
    if (data != nullptr) {
      data->assign(bytes.get(), len);
      if (isText(static_cast<std::uint32_t>(t))) *data = ansiFromHive(*data);
    }
    return kErrorSuccess;
  }

  WinError queryValueSize(HKey key, std::string_view name, std::uint32_t* type,
                          std::uint32_t* size) override {
    Hive* hive = nullptr;
    hive_value_h value = 0;
    if (const WinError err = findValue(key, name, hive, value)) return err;
    hive_type t{};
    std::size_t len = 0;
    if (hivex_value_type(hive->h, value, &t, &len) != 0) return kErrorRegistryIoFailed;
    if (type != nullptr) *type = static_cast<std::uint32_t>(t);
    if (size != nullptr && isText(static_cast<std::uint32_t>(t))) {
      // The size in the code page, as the ANSI call reports it.
      std::string text;
      if (const WinError err = queryValue(key, name, nullptr, &text)) return err;
      len = text.size();
    }
    if (size != nullptr) *size = static_cast<std::uint32_t>(len);
    return kErrorSuccess;
  }

  WinError setValue(HKey key, std::string_view name, std::uint32_t type, std::string_view data) override {
    KeyRef* ref = refOf(key);
    if (ref == nullptr) return kErrorInvalidHandle;
    // The hives of NT 4.0 and 2000 hold a value in one cell of at most about 1 MB; libhivex refuses a
    // larger one (ERANGE), and so does the registry (87).
    return write(*ref, [&](Hive& hive, bool& changed) {
      bool failed = false;
      KeyListing* list = listing(hive, ref->node, failed);
      if (list == nullptr || !readValues(hive, ref->node, *list)) return kErrorRegistryIoFailed;
      // An existing value keeps the case of its name (libhivex matches names with their case).
      std::string stored = utf8Name(name);
      if (const auto it = list->valueByName.find(fold(name)); it != list->valueByName.end()) {
        Owned<char> existing(hivex_value_key(hive.h, list->values[it->second]));
        if (existing) stored = existing.get();
      }
      std::string bytes = isText(type) ? hiveFromAnsi(data) : std::string(data);
      hive_set_value value{stored.data(), static_cast<hive_type>(type), bytes.size(), bytes.data()};
      if (hivex_node_set_value(hive.h, ref->node, &value, 0) != 0)
        return errno == ERANGE ? kErrorInvalidParameter : kErrorRegistryIoFailed;
      changed = true;
      hive.listings.erase(ref->node);
      return kErrorSuccess;
    });
  }

  WinError enumKey(HKey key, std::uint32_t index, std::string& name) override {
    KeyRef* ref = refOf(key);
    if (ref == nullptr) return kErrorInvalidHandle;
    if (ref->hive == kNone) return kErrorNoMoreItems;
    if (ref->hive == kVirtual) {
      std::vector<std::pair<std::string, std::string>> names;
      for (const auto& hive : hives)
        if (hive->mount.root == ref->root) names.emplace_back(fold(hive->mount.name), hive->mount.name);
      std::sort(names.begin(), names.end());
      if (index >= names.size()) return kErrorNoMoreItems;
      name = names[index].second;
      return kErrorSuccess;
    }
    if (const WinError err = current(*ref)) return err;
    Hive& hive = *hives[static_cast<std::size_t>(ref->hive)];
    bool failed = false;
    const KeyListing* list = listing(hive, ref->node, failed);
    if (list == nullptr) return kErrorRegistryIoFailed;
    if (index >= list->children.size()) return kErrorNoMoreItems;
    Owned<char> stored(hivex_node_name(hive.h, list->children[index]));
    if (!stored) return kErrorRegistryIoFailed;
    name = ansiName(stored.get());
    return kErrorSuccess;
  }

  WinError enumValue(HKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                     std::string* data) override {
    KeyRef* ref = refOf(key);
    if (ref == nullptr) return kErrorInvalidHandle;
    if (ref->hive < 0) return kErrorNoMoreItems;
    if (const WinError err = current(*ref)) return err;
    Hive& hive = *hives[static_cast<std::size_t>(ref->hive)];
    bool failed = false;
    KeyListing* list = listing(hive, ref->node, failed);
    if (list == nullptr || !readValues(hive, ref->node, *list)) return kErrorRegistryIoFailed;
    if (index >= list->values.size()) return kErrorNoMoreItems;
    const hive_value_h value = list->values[index];
    Owned<char> stored(hivex_value_key(hive.h, value));
    hive_type t{};
    std::size_t len = 0;
    Owned<char> bytes(hivex_value_value(hive.h, value, &t, &len));
    if (!stored || !bytes) return kErrorRegistryIoFailed;
    name = ansiName(stored.get());
    if (type != nullptr) *type = static_cast<std::uint32_t>(t);
    if (data != nullptr) {
      data->assign(bytes.get(), len);
      if (isText(static_cast<std::uint32_t>(t))) *data = ansiFromHive(*data);
    }
    return kErrorSuccess;
  }

  WinError queryInfoKey(HKey key, RegKeyInfo& info) override {
    info = {};
    std::string name;
    std::uint32_t type = 0;
    std::string data;
    for (std::uint32_t i = 0;; ++i) {
      const WinError err = enumKey(key, i, name);
      if (err == kErrorNoMoreItems) break;
      if (err != kErrorSuccess) return err;
      ++info.subKeys;
      info.maxSubKeyLen = std::max(info.maxSubKeyLen, static_cast<std::uint32_t>(name.size()));
    }
    for (std::uint32_t i = 0;; ++i) {
      const WinError err = enumValue(key, i, name, &type, &data);
      if (err == kErrorNoMoreItems) break;
      if (err != kErrorSuccess) return err;
      ++info.values;
      info.maxValueNameLen = std::max(info.maxValueNameLen, static_cast<std::uint32_t>(name.size()));
      info.maxValueLen = std::max(info.maxValueLen, static_cast<std::uint32_t>(data.size()));
    }
    return kErrorSuccess;
  }

  WinError deleteKey(HKey key, std::string_view subKey) override { return remove(key, subKey, true); }
  WinError deleteTree(HKey key, std::string_view subKey) override { return remove(key, subKey, false); }

  WinError deleteValue(HKey key, std::string_view name) override {
    KeyRef* ref = refOf(key);
    if (ref == nullptr) return kErrorInvalidHandle;
    if (ref->hive < 0) return ref->hive == kNone ? kErrorFileNotFound : kErrorAccessDenied;
    return write(*ref, [&](Hive& hive, bool& changed) {
      bool failed = false;
      KeyListing* list = listing(hive, ref->node, failed);
      if (list == nullptr || !readValues(hive, ref->node, *list)) return kErrorRegistryIoFailed;
      const auto gone = list->valueByName.find(fold(name));
      if (gone == list->valueByName.end()) return kErrorFileNotFound;
      // libhivex sets a key's values as a whole: the others are written back as they are.
      std::vector<Owned<char>> held;
      std::vector<hive_set_value> kept;
      for (std::size_t i = 0; i < list->values.size(); ++i) {
        if (i == gone->second) continue;
        hive_type t{};
        std::size_t len = 0;
        Owned<char> valueName(hivex_value_key(hive.h, list->values[i]));
        Owned<char> bytes(hivex_value_value(hive.h, list->values[i], &t, &len));
        if (!valueName || !bytes) return kErrorRegistryIoFailed;
        kept.push_back({valueName.get(), t, len, bytes.get()});
        held.push_back(std::move(valueName));
        held.push_back(std::move(bytes));
      }
      if (hivex_node_set_values(hive.h, ref->node, kept.size(), kept.data(), 0) != 0)
        return kErrorRegistryIoFailed;
      changed = true;
      hive.listings.erase(ref->node);
      return kErrorSuccess;
    });
  }

  // Registry::readTree: the nodes walked directly, in enumKey's order, with no handle per key. A name
  // the code page cannot hold comes out as enumKey gives it, and its node is still read, where opening
  // it again by that name would fail.
  WinError readTree(HKey key, std::string_view subKey, std::vector<RegTreeKey>& keys) override {
    keys.clear();
    KeyRef* from = refOf(key);
    if (from == nullptr) return kErrorInvalidHandle;
    // As openKey: a branch read from a root sees what other programs have committed since.
    if (isPredefined(key))
      for (auto& hive : hives) refresh(*hive);
    KeyRef top;
    if (const WinError err = walk(*from, subKey, false, top, nullptr)) return err;
    const WinError err = readBranch(top, keys);
    if (err != kErrorSuccess) keys.clear();
    return err;
  }

  WinError readBranch(const KeyRef& top, std::vector<RegTreeKey>& keys) {
    if (top.hive >= 0) {
      Hive& hive = *hives[static_cast<std::size_t>(top.hive)];
      return hive.h == nullptr ? kErrorRegistryIoFailed : readNodes(hive, top.node, "", keys);
    }
    // A root that holds hives (in enumKey's order), or an alias the installation lacks (nothing).
    keys.push_back({"", {}});
    if (top.hive == kNone) return kErrorSuccess;
    std::vector<std::pair<std::string, std::size_t>> mounts;
    for (std::size_t i = 0; i < hives.size(); ++i)
      if (hives[i]->mount.root == top.root) mounts.emplace_back(fold(hives[i]->mount.name), i);
    std::sort(mounts.begin(), mounts.end());
    for (const auto& [folded, i] : mounts) {
      Hive& hive = *hives[i];
      if (hive.h == nullptr) return kErrorRegistryIoFailed;
      if (const WinError err = readNodes(hive, hivex_root(hive.h), hive.mount.name, keys)) return err;
    }
    return kErrorSuccess;
  }

  // One node with its values, then its subkeys depth first.
  WinError readNodes(Hive& hive, hive_node_h node, const std::string& path, std::vector<RegTreeKey>& keys) {
    bool failed = false;
    KeyListing* list = listing(hive, node, failed);
    if (list == nullptr || !readValues(hive, node, *list)) return kErrorRegistryIoFailed;
    RegTreeKey entry{path, {}};
    for (const hive_value_h value : list->values) {
      Owned<char> stored(hivex_value_key(hive.h, value));
      hive_type t{};
      std::size_t len = 0;
      Owned<char> bytes(hivex_value_value(hive.h, value, &t, &len));
      if (!stored || !bytes) return kErrorRegistryIoFailed;
      RegTreeValue read{ansiName(stored.get()), static_cast<std::uint32_t>(t), std::string(bytes.get(), len)};
      if (isText(read.type)) read.data = ansiFromHive(read.data);
      entry.values.push_back(std::move(read));
    }
    keys.push_back(std::move(entry));
    // The listings of the subkeys are added to the same map while this one is walked: a copy of the
    // children does not depend on the map keeping its elements in place.
    const std::vector<hive_node_h> children = list->children;
    for (const hive_node_h child : children) {
      Owned<char> stored(hivex_node_name(hive.h, child));
      if (!stored) return kErrorRegistryIoFailed;
      const std::string name = ansiName(stored.get());
      if (const WinError err = readNodes(hive, child, path.empty() ? name : path + '\\' + name, keys))
        return err;
    }
    return kErrorSuccess;
  }

  std::optional<std::string> keyPath(HKey key) const override {
    const auto it = handles.find(key);
    if (it == handles.end() || it->second.hive == kNone) return std::nullopt;
    const KeyRef& ref = it->second;
    if (ref.hive == kVirtual) return std::string(rootName(ref.root));
    const Hive& hive = *hives[static_cast<std::size_t>(ref.hive)];
    std::string path = std::string(rootName(hive.mount.root)) + "\\" + hive.mount.name;
    for (const auto& name : ref.path) path += "\\" + ansiName(name.c_str());
    return path;
  }
};

}  // namespace

std::unique_ptr<Registry> Registry::openHives(const HiveSet& hives, std::string user, std::string& error) {
  auto store = std::make_unique<HiveStore>();
  store->set = hives;
  for (const auto& mount : hives.hives) {
    auto hive = std::make_unique<Hive>();
    hive->mount = mount;
    // A hive is changed only where its file and its folder (which takes the new file) can be written.
    // SAM and SECURITY hold the accounts, their passwords and the security policy: nothing Corvalis
    // does changes them, so they are only read.
    const bool neverWritten =
        mount.root == kHKeyLocalMachine && (fold(mount.name) == "SAM" || fold(mount.name) == "SECURITY");
    hive->writable = !neverWritten && ::access(mount.file.c_str(), W_OK) == 0 &&
                     ::access(mount.file.parent_path().c_str(), W_OK) == 0;
    if (!store->load(*hive, error)) return nullptr;
    store->anyWritable = store->anyWritable || hive->writable;
    store->hives.push_back(std::move(hive));
  }
  auto& handles = store->handles;
  handles[kHKeyLocalMachine] = KeyRef{kVirtual, kHKeyLocalMachine, 0, 0, {}};
  handles[kHKeyUsers] = KeyRef{kVirtual, kHKeyUsers, 0, 0, {}};
  handles[kHKeyDynData] = KeyRef{kVirtual, kHKeyDynData, 0, 0, {}};
  // The aliases stand for keys of the hives; one the installation lacks opens nothing.
  const auto alias = [&](HKey root, std::string_view path) {
    KeyRef ref;
    if (store->walk(handles[root], path, false, ref, nullptr) != kErrorSuccess)
      return KeyRef{kNone, 0, 0, 0, {}};
    store->protectedKeys.push_back(ref);
    return ref;
  };
  if (user.empty()) user = ".DEFAULT";
  handles[kHKeyClassesRoot] = alias(kHKeyLocalMachine, registry_store::kClassesPath);
  handles[kHKeyCurrentUser] = alias(kHKeyUsers, user);
  handles[kHKeyCurrentConfig] = alias(kHKeyLocalMachine, registry_store::kCurrentConfigPath);
  return std::unique_ptr<Registry>(new Registry(std::move(store)));
}

}  // namespace corvalis::platform
