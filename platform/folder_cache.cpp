#include "platform/folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "codepage/codepage.h"
#include "platform/path_metadata.h"
#include "platform/short_name.h"

namespace corvalis::platform {
namespace fs = std::filesystem;
namespace {

// A folder changed twice within one tick of the file system's clock keeps its modification time,
// so a listing read in the same tick as the last change is not trusted later (the folder is read
// again until the change lies safely in the past).
constexpr std::int64_t kRacyNanoseconds = 50'000'000;

// Walking every folder of a drive would otherwise keep every listing.
constexpr std::size_t kMaxFolders = 2048;

// Look-ups by name alone in one folder before its listing is read instead. A tool that expands one
// file looks its destination up a few times, in a folder it may have changed a moment ago (whose
// listing is then not kept); a program that opens many files of one folder reads its listing once.
constexpr int kSearchesBeforeListing = 4;

std::int64_t nanosecondsOf(const std::timespec& ts) {
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

bool sameTime(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FolderEntry entryFor(const fs::path& folder, const char* hostName, unsigned char type) {
  FolderEntry e;
  e.hostName = hostName;
  e.name = codepage::utf8ToAnsi(e.hostName);
  e.upper = codepage::ansiUpper(e.name);
  const fs::path full = folder / e.hostName;
  if (type == DT_UNKNOWN) {
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode))
        type = DT_LNK;
      else if (S_ISDIR(st.st_mode))
        type = DT_DIR;
      else
        type = DT_REG;
    }
  }
  e.isFolder = type == DT_DIR;
  if (type == DT_LNK) {
    e.isLink = true;
    std::error_code ec;
    auto target = fs::canonical(full, ec);
    if (!ec) {
      e.isFolder = fs::is_directory(target, ec);
      e.linkTarget = std::move(target);
    }
  }
  return e;
}

}  // namespace

FolderListing::FolderListing(std::vector<FolderEntry> entriesInOrder) : entries_(std::move(entriesInOrder)) {
  upper_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& e = entries_[i];
    upper_.emplace(e.upper, i);
    if (!e.shortName.empty()) aliases_.emplace(e.shortName, i);
  }
}

const FolderEntry* FolderListing::find(std::string_view name) const {
  const std::string upper = codepage::ansiUpper(name);
  if (auto it = upper_.find(std::string_view(upper)); it != upper_.end()) {
    for (std::size_t i = it->second; i < entries_.size() && entries_[i].upper == upper; ++i)
      if (entries_[i].name == name) return &entries_[i];
    return &entries_[it->second];
  }
  if (auto it = aliases_.find(std::string_view(upper)); it != aliases_.end()) return &entries_[it->second];
  return nullptr;
}

std::shared_ptr<const FolderListing> readFolder(const fs::path& hostFolder, AttributeStore way) {
  DIR* dir = ::opendir(hostFolder.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<FolderEntry> entries;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view n = d->d_name;
    if (n == "." || n == "..") continue;
    entries.push_back(entryFor(hostFolder, d->d_name, d->d_type));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.upper != b.upper) return a.upper < b.upper;
    return a.hostName < b.hostName;
  });
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const auto& e : entries) names.push_back(e.name);
  std::vector<std::string> kept;
  if (way != AttributeStore::Own) {
    kept.reserve(entries.size());
    const auto fatNames = way == AttributeStore::Fat ? fatShortNames(hostFolder)
                                                     : std::unordered_map<std::string, std::string>();
    for (const auto& e : entries) {
      std::optional<std::string> name;
      if (way == AttributeStore::Ntfs3g) {
        name = ntfsShortName(hostFolder / e.hostName);
      } else if (const auto it = fatNames.find(e.hostName); it != fatNames.end()) {
        name = it->second;
      }
      kept.push_back(name && codepage::ansiUpper(*name) != e.upper ? codepage::ansiUpper(*name)
                                                                   : std::string());
    }
  }
  auto aliases = assignShortNames(names, kept);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].shortName = std::move(aliases[i]);
  return std::make_shared<const FolderListing>(std::move(entries));
}

std::shared_ptr<const FolderListing> FolderCache::stillValid(const std::string& hostFolder,
                                                             const struct stat& st) const {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(hostFolder);
  if (it != slots_.end() && it->second.trusted && sameTime(it->second.modified, st.st_mtim) &&
      it->second.inode == st.st_ino && it->second.device == st.st_dev)
    return it->second.listing;
  return nullptr;
}

std::shared_ptr<const FolderListing> FolderCache::known(const std::string& hostFolder) const {
  {
    std::lock_guard lock(mutex_);
    if (!slots_.contains(hostFolder)) return nullptr;
  }
  struct stat st {};
  if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  return stillValid(hostFolder, st);
}

AttributeStore FolderCache::storeOf(const std::string& hostFolder) const {
  AttributeStore way = AttributeStore::Own;
  for (const auto& [root, rootWay] : keptRoots_)
    if (hostFolder.compare(0, root.size(), root) == 0 &&
        (hostFolder.size() == root.size() || hostFolder[root.size()] == '/'))
      way = rootWay;
  return way;
}

std::shared_ptr<const FolderListing> FolderCache::listing(const std::string& hostFolder) const {
  struct stat st {};
  if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const std::string& key = hostFolder;
  if (auto valid = stillValid(key, st)) return valid;
  std::timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto listing = readFolder(hostFolder, storeOf(hostFolder));
  if (!listing) return nullptr;
  Slot slot;
  slot.listing = listing;
  slot.modified = st.st_mtim;
  slot.inode = st.st_ino;
  slot.device = st.st_dev;
  slot.trusted = nanosecondsOf(now) - nanosecondsOf(st.st_mtim) > kRacyNanoseconds;
  std::lock_guard lock(mutex_);
  if (slots_.size() >= kMaxFolders) slots_.clear();
  slots_[key] = std::move(slot);
  return listing;
}

NameSearch FolderCache::findByName(const std::string& hostFolder, std::string_view name) const {
  {
    std::lock_guard lock(mutex_);
    if (searchesByName_.size() >= kMaxFolders) searchesByName_.clear();
    if (++searchesByName_[hostFolder] > kSearchesBeforeListing) return {};
  }
  const std::string upper = codepage::ansiUpper(name);
  // Host names that are plain ASCII (nearly all) are compared without converting them.
  bool asciiOnly = true;
  for (const char c : upper) asciiOnly = asciiOnly && static_cast<unsigned char>(c) < 0x80;
  DIR* dir = ::opendir(hostFolder.c_str());
  if (dir == nullptr) return {};
  std::optional<NamedEntry> found;
  bool undecided = false;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view host = d->d_name;
    bool matches = false;
    bool plain = true;
    for (const char c : host) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain) {
      matches = asciiOnly && host.size() == upper.size() && codepage::ansiEqualNoCase(host, upper);
    } else {
      matches = codepage::ansiUpper(codepage::utf8ToAnsi(host)) == upper;
    }
    if (!matches) continue;
    // The listing prefers the name written exactly as asked; such an entry is left to it (it exists
    // here only as a link, or the caller would have found it without asking).
    if ((plain ? std::string(host) : codepage::utf8ToAnsi(host)) == name) undecided = true;
    // Of several names equal but for case, the listing finds the first in host order.
    if (!found || host < found->hostName) found = NamedEntry{std::string(host), false};
  }
  ::closedir(dir);
  if (!found) {
    const bool couldBeAlias =
        name.find('~') != std::string_view::npos || storeOf(hostFolder) != AttributeStore::Own;
    return couldBeAlias ? NameSearch{} : NameSearch{NameSearch::Verdict::Absent, {}};
  }
  if (undecided) return {};
  // A link needs what the listing works out for it (where it leads, whether that is inside the drive).
  struct stat st {};
  if (::lstat((hostFolder + "/" + found->hostName).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return {};
  found->isFolder = S_ISDIR(st.st_mode);
  return {NameSearch::Verdict::Found, std::move(*found)};
}

void FolderCache::forget(const std::string& hostFolder) const {
  std::lock_guard lock(mutex_);
  searchesByName_.erase(hostFolder);
  if (auto it = slots_.find(hostFolder); it != slots_.end()) slots_.erase(it);
}

}  // namespace corvalis::platform
