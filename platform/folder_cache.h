#pragma once
// What one host folder holds, as the Windows side sees it: ANSI names, their upper-case forms, short
// aliases, in Windows' name order. Folders are read once and kept while the folder's modification
// time (with nanoseconds) and inode stay the same, so a path lookup in a folder already seen costs a
// hash look-up and one stat.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace corvalis::platform {

struct FolderEntry {
  std::string hostName;   // the name on the host (UTF-8)
  std::string name;       // the Windows (ANSI) name
  std::string upper;      // name in upper case, the key of case-insensitive look-ups
  std::string shortName;  // 8.3 alias; "" when the name is its own short name
  bool isFolder = false;  // also for a link to a folder
  bool isLink = false;
  // For a link: the host path it finally leads to; empty when it leads nowhere (a dangling link).
  std::filesystem::path linkTarget;
};

// Hash and equality that take string views, so that look-ups need no string of their own.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;

class FolderListing {
 public:
  explicit FolderListing(std::vector<FolderEntry> entriesInOrder);
  // Name order ignoring case (ties in ordinal order).
  const std::vector<FolderEntry>& entries() const { return entries_; }
  // An exact match first, then a match ignoring case, then a short alias.
  const FolderEntry* find(std::string_view name) const;

 private:
  std::vector<FolderEntry> entries_;
  TextMap upper_;  // the first entry of each run of names equal but for case (they sort together)
  TextMap aliases_;
};

// An entry found by its name alone, without the folder's listing.
struct NamedEntry {
  std::string hostName;
  bool isFolder = false;
};

// What a look-up by name alone made out: the entry, that the folder has no entry of that name, or
// nothing (the listing must decide).
struct NameSearch {
  enum class Verdict { Undecided, Found, Absent };
  Verdict verdict = Verdict::Undecided;
  NamedEntry entry;  // when found
};

class FolderCache {
 public:
  // The listing of a host folder; nullptr when it is not a readable folder.
  std::shared_ptr<const FolderListing> listing(const std::string& hostFolder) const;
  // The listing only when one read before still holds (one stat); nullptr instead of reading it.
  std::shared_ptr<const FolderListing> known(const std::string& hostFolder) const;
  // The entry a case-insensitive look-up of `name` (a Windows name) finds, decided from the folder's
  // names alone: a short-lived tool that opens or creates one file of a large folder, named in another
  // case than the host's, need not read, sort and alias every entry. Absent when no name matches and
  // `name` cannot be an alias (the aliases made here all hold a "~"; a mounted file system keeps its
  // own). Undecided when the names cannot decide: one matches exactly but is a link, the entry found is
  // a link, or this folder was already searched this way a few times (the listing then is read once
  // and answers every later look-up from memory).
  NameSearch findByName(const std::string& hostFolder, std::string_view name) const;
  // Drops what is known of a folder (after this program changed it).
  void forget(const std::string& hostFolder) const;

  // Folders below these host folders (ntfs-3g and vfat mounts) take the 8.3 names their file system
  // keeps for their files.
  void useKeptShortNamesUnder(std::vector<std::pair<std::string, AttributeStore>> roots) {
    keptRoots_ = std::move(roots);
  }

 private:
  struct Slot {
    std::shared_ptr<const FolderListing> listing;
    std::timespec modified{};
    ino_t inode = 0;
    dev_t device = 0;
    bool trusted = false;
  };
  // The slot's listing when it still describes the folder whose stat is `st`.
  std::shared_ptr<const FolderListing> stillValid(const std::string& hostFolder, const struct stat& st) const;
  // How the names below hostFolder get their aliases.
  AttributeStore storeOf(const std::string& hostFolder) const;

  std::vector<std::pair<std::string, AttributeStore>> keptRoots_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> searchesByName_;
  mutable std::unordered_map<std::string, Slot, TextHash, std::equal_to<>> slots_;
};

// Reads a host folder into a listing (no cache). On an ntfs-3g or vfat mount (`way`), a file's 8.3
// name is the one its file system keeps for it where it has one.
std::shared_ptr<const FolderListing> readFolder(const std::filesystem::path& hostFolder,
                                                AttributeStore way = AttributeStore::Own);

}  // namespace corvalis::platform
