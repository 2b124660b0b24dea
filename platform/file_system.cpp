#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <utility>

#include "codepage/codepage.h"
#include "platform/host_file.h"
#include "platform/host_rename.h"
#include "platform/path_metadata.h"
#include "platform/path_syntax.h"

namespace corvalis::platform {
namespace fs = std::filesystem;
namespace {

// Codes this layer answers with that the shared list does not name.
constexpr WinError kErrorNotSameDevice = 17;  // ERROR_NOT_SAME_DEVICE: a folder cannot change drives
constexpr WinError kErrorNotAFolder = 267;    // ERROR_DIRECTORY: RemoveDirectory on a file

// SearchTreeForFile gives up below this depth, as a guard against folders linked into themselves.
constexpr int kMaxSearchDepth = 64;

bool isInside(const fs::path& target, const fs::path& root) {
  const auto& t = target.native();
  const auto& r = root.native();
  if (t.size() < r.size() || t.compare(0, r.size(), r) != 0) return false;
  return t.size() == r.size() || t[r.size()] == '/' || r.back() == '/';
}

bool readAll(const fs::path& host, std::string& data) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  data.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The root of the drive a root argument names: "C", "C:", "C:\"; nullopt for anything else.
std::optional<char> rootLetter(std::string_view root) {
  if (root.empty()) return std::nullopt;
  const char letter = codepage::ansiUpper(root[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  if (root.size() == 1 || root == std::string{root[0], ':'} || root == std::string{root[0], ':', '\\'})
    return letter;
  return std::nullopt;
}

std::uint32_t volumeFlagsFor(std::string_view fileSystem) {
  // FILE_CASE_SENSITIVE_SEARCH 1, CASE_PRESERVED_NAMES 2, UNICODE_ON_DISK 4, PERSISTENT_ACLS 8,
  // FILE_COMPRESSION 0x10, READ_ONLY_VOLUME 0x80000.
  if (codepage::ansiEqualNoCase(fileSystem, "NTFS")) return 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
  if (codepage::ansiEqualNoCase(fileSystem, "CDFS")) return 0x4 | 0x80000;
  return 0x2 | 0x4;
}

std::uint32_t clusterCount(std::uint64_t bytes, std::uint64_t clusterBytes) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / clusterBytes, 0xFFFFFFFFu));
}

}  // namespace

// One Windows path followed through the machine's folders.
struct FileSystem::Walk {
  WinError error = kErrorSuccess;
  char drive = 'C';
  std::string driveAsGiven = "C:";
  std::vector<std::string> given;  // components as the caller spelled them (full path)
  std::vector<std::string> real;   // the names found (the last as given when missing)
  // Alias of each existing component, "" when its own; known only when the walk asked for aliases.
  std::vector<std::string> shortNames;
  bool trailingSeparator = false;
  std::string host;  // host paths as text: a path object splits itself into pieces when made
  std::string parentHost;
  bool exists = false;
  bool isFolder = false;
  bool isRoot = false;
  bool isLink = false;
  bool linkOutside = false;  // a link whose target is not inside the drive
  std::shared_ptr<const FolderListing> parentListing;

  std::string windowsPath() const {
    auto p = joinWindowsPath(drive, real);
    if (trailingSeparator && !real.empty()) p += '\\';
    return p;
  }
};

FileSystem::FileSystem(const Machine& machine, const ProcessTable& processes)
    : machine_(machine), processes_(processes) {
  std::vector<std::pair<std::string, AttributeStore>> keptNames;
  for (const auto& [letter, drive] : machine.drives())
    if (drive.attributes != AttributeStore::Own)
      keptNames.emplace_back(drive.hostRoot.lexically_normal().string(), drive.attributes);
  cache_.useKeptShortNamesUnder(std::move(keptNames));
}

AttributeStore FileSystem::attributeStoreOf(const std::string& host) const {
  for (const auto& [letter, drive] : machine_.drives()) {
    if (drive.attributes == AttributeStore::Own) continue;
    const std::string root = drive.hostRoot.lexically_normal().string();
    if (host.compare(0, root.size(), root) == 0 && (host.size() == root.size() || host[root.size()] == '/'))
      return drive.attributes;
  }
  return AttributeStore::Own;
}

// Worked out on first need: only links are checked against it, and a tool started once per file
// should not resolve every drive's root at each start.
const fs::path* FileSystem::canonicalRoot(char letter) const {
  const std::lock_guard lock(rootsMutex_);
  if (auto it = canonicalRoots_.find(letter); it != canonicalRoots_.end()) return &it->second;
  const Drive* drive = machine_.drive(letter);
  if (drive == nullptr) return nullptr;
  std::error_code ec;
  auto root = fs::weakly_canonical(drive->hostRoot, ec);
  return &(canonicalRoots_[letter] = ec ? drive->hostRoot.lexically_normal() : std::move(root));
}

namespace {

// A component that exists on the host under exactly the given name, as a plain file or folder: the
// case-insensitive look-up would pick it first anyway. Links and missing names need the listing;
// `link` tells a link from a missing name.
std::optional<bool> exactEntryIsFolder(const std::string& hostFolder, const std::string& name,
                                       bool* link = nullptr) {
  struct stat st {};
  const bool found = ::lstat((hostFolder + "/" + codepage::ansiToUtf8(name)).c_str(), &st) == 0;
  if (link) *link = found && S_ISLNK(st.st_mode);
  if (!found || S_ISLNK(st.st_mode)) return std::nullopt;
  return S_ISDIR(st.st_mode);
}

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

FileSystem::Walk FileSystem::walk(std::string_view windowsPath, bool allowWildcardLeaf,
                                  Aliases aliases) const {
  Walk w;
  if (windowsPath.empty()) {
    w.error = kErrorPathNotFound;
    return w;
  }
  auto parts = parseWindowsPath(windowsPath, currentFolder_);
  if (!parts) {
    w.error = kErrorInvalidName;
    return w;
  }
  w.drive = parts->drive;
  w.driveAsGiven = std::string{parts->driveAsGiven, ':'};
  w.given = std::move(parts->components);
  w.trailingSeparator = parts->trailingSeparator;
  for (std::size_t i = 0; i < w.given.size(); ++i) {
    if (!isValidComponent(w.given[i], allowWildcardLeaf && i + 1 == w.given.size())) {
      w.error = kErrorInvalidName;
      return w;
    }
  }
  const Drive* drive = machine_.drive(w.drive);
  if (drive == nullptr) {
    w.error = kErrorPathNotFound;
    return w;
  }
  if (!drive->hasMedia()) {
    w.error = kErrorNotReady;
    return w;
  }
  // Host paths are built as plain text here: this loop is the hot path of every file operation.
  std::string current = drive->hostRoot.native();
  while (current.size() > 1 && current.back() == '/') current.pop_back();
  if (w.given.empty()) {
    if (!cache_.listing(current)) {
      w.error = kErrorPathNotFound;
      return w;
    }
    w.host = current;
    w.exists = w.isFolder = w.isRoot = true;
    return w;
  }
  // A name its folder does not hold. Only the last may be missing: it names a file or folder that may
  // be made.
  const auto endAtMissing = [&w](const std::string& folder, std::size_t i) {
    if (i + 1 != w.given.size()) {
      w.error = kErrorPathNotFound;
      return;
    }
    w.real.push_back(w.given[i]);
    w.parentHost = folder;
    w.host = folder + "/" + codepage::ansiToUtf8(w.given[i]);
  };
  for (std::size_t i = 0; i < w.given.size(); ++i) {
    const bool last = i + 1 == w.given.size();
    // A folder already read answers from memory; otherwise a name given exactly needs no listing.
    auto listing = cache_.known(current);
    if (!listing && aliases == Aliases::NotNeeded) {
      // A short-lived tool would otherwise read (and sort, and alias) a whole system folder to
      // open one file in it.
      std::optional<NamedEntry> named;
      std::string realName = w.given[i];
      bool exactIsLink = false;
      if (const auto isFolder = exactEntryIsFolder(current, w.given[i], &exactIsLink)) {
        named = NamedEntry{codepage::ansiToUtf8(w.given[i]), *isFolder};
      } else if (!exactIsLink && isAscii(w.given[i])) {
        // Installations name their files in capitals: an ASCII name's capital form, where it is a
        // plain entry, is the first of its case forms in host order, which the listing would pick.
        const std::string upper = codepage::ansiUpper(w.given[i]);
        if (const auto upperIsFolder =
                upper != w.given[i] ? exactEntryIsFolder(current, upper) : std::nullopt) {
          named = NamedEntry{upper, *upperIsFolder};
          realName = upper;
        }
      }
      if (!named && !exactIsLink) {
        NameSearch search = cache_.findByName(current, w.given[i]);
        if (search.verdict == NameSearch::Verdict::Absent) {
          endAtMissing(current, i);
          return w;
        }
        if (search.verdict == NameSearch::Verdict::Found) {
          named = std::move(search.entry);
          realName = codepage::utf8ToAnsi(named->hostName);
        }
      }
      if (named && (last || named->isFolder)) {
        w.real.push_back(std::move(realName));
        w.shortNames.emplace_back();
        w.parentHost = current;
        current += '/';
        current += named->hostName;
        if (last) {
          w.host = current;
          w.exists = true;
          w.isFolder = named->isFolder;
        }
        continue;
      }
    }
    if (!listing) listing = cache_.listing(current);
    if (!listing) {
      w.error = kErrorPathNotFound;
      return w;
    }
    const FolderEntry* entry = listing->find(w.given[i]);
    if (entry == nullptr) {
      endAtMissing(current, i);
      w.parentListing = std::move(listing);
      return w;
    }
    const bool outside = entry->isLink && !isInside(entry->linkTarget, *canonicalRoot(w.drive));
    if (entry->isLink && (entry->linkTarget.empty() || (entry->isFolder && outside))) {
      w.error = kErrorAccessDenied;
      return w;
    }
    if (!last && !entry->isFolder) {
      w.error = kErrorPathNotFound;
      return w;
    }
    w.real.push_back(entry->name);
    w.shortNames.push_back(entry->shortName);
    w.parentHost = current;
    current += '/';
    current += entry->hostName;
    if (last) {
      w.host = current;
      w.exists = true;
      w.isFolder = entry->isFolder;
      w.isLink = entry->isLink;
      w.linkOutside = outside;
      w.parentListing = std::move(listing);
    }
  }
  if (w.trailingSeparator && w.exists && !w.isFolder) w.error = kErrorInvalidName;
  return w;
}

ResolvedPath FileSystem::resolve(std::string_view windowsPath) const {
  const Walk w = walk(windowsPath);
  ResolvedPath r;
  r.error = w.error;
  if (w.error != kErrorSuccess) return r;
  r.host = w.host;
  r.windowsPath = w.windowsPath();
  r.exists = w.exists;
  r.isFolder = w.isFolder;
  return r;
}

std::string FileSystem::fullPathName(std::string_view path) const {
  return fullWindowsPath(path, currentFolder_).value_or("");
}

std::optional<std::string> FileSystem::windowsPathOf(const fs::path& host) const {
  const fs::path normal = fs::absolute(host).lexically_normal();
  for (const auto& [letter, drive] : machine_.drives()) {
    for (const fs::path& root : {drive.hostRoot.lexically_normal(), *canonicalRoot(letter)}) {
      const fs::path rel = normal.lexically_relative(root);
      if (rel.empty() || *rel.begin() == "..") continue;
      std::vector<std::string> components;
      for (const auto& piece : rel)
        if (piece != ".") components.push_back(codepage::utf8ToAnsi(piece.native()));
      return joinWindowsPath(letter, components);
    }
  }
  return std::nullopt;
}

namespace {

// The walked path again from the drive as the caller wrote it, each component spelled as `nameOf`
// picks; the separator the caller ended with stays. A path that does not exist has no such form.
// The walk comes in as a template parameter: its type is private to FileSystem and cannot be named here.
template <typename WalkOfPath, typename NameOf>
std::optional<std::string> rewrittenPath(const WalkOfPath& w, WinError* error, NameOf nameOf) {
  WinError e = w.error;
  if (e == kErrorSuccess && !w.exists) e = kErrorFileNotFound;
  if (error) *error = e;
  if (e != kErrorSuccess) return std::nullopt;
  std::string out = w.driveAsGiven + "\\";
  for (std::size_t i = 0; i < w.given.size(); ++i) {
    if (i > 0) out += '\\';
    out += nameOf(i);
  }
  if (w.trailingSeparator && !w.given.empty()) out += '\\';
  return out;
}

}  // namespace

std::optional<std::string> FileSystem::shortPathName(std::string_view path, WinError* error) const {
  const Walk w = walk(path, false, Aliases::Needed);
  return rewrittenPath(w, error, [&w](std::size_t i) -> const std::string& {
    return w.shortNames[i].empty() ? w.given[i] : w.shortNames[i];
  });
}

std::optional<std::string> FileSystem::longPathName(std::string_view path, WinError* error) const {
  const Walk w = walk(path, false, Aliases::Needed);
  return rewrittenPath(w, error, [&w](std::size_t i) -> const std::string& {
    // A component named by its alias becomes the long name; one named by its long name stays as given.
    const bool byAlias = !w.shortNames[i].empty() && codepage::ansiUpper(w.given[i]) == w.shortNames[i] &&
                         !codepage::ansiEqualNoCase(w.given[i], w.real[i]);
    return byAlias ? w.real[i] : w.given[i];
  });
}

FindData FileSystem::dataOf(const fs::path& host, const FolderEntry& entry) const {
  FindData d;
  d.name = entry.name;
  d.shortName = entry.shortName;
  if (auto info = hostEntryInfo(host, attributeStoreOf(host))) {
    d.attributes = info->attributes;
    d.creationTime = info->creationTime;
    d.lastAccessTime = info->lastAccessTime;
    d.lastWriteTime = info->lastWriteTime;
    d.size = info->size;
  }
  return d;
}

std::optional<FindData> FileSystem::findDataOf(const Walk& w) const {
  const auto info = hostEntryInfo(w.host, attributeStoreOf(w.host));
  if (!info) return std::nullopt;
  FindData d;
  d.attributes = info->attributes;
  d.creationTime = info->creationTime;
  d.lastAccessTime = info->lastAccessTime;
  d.lastWriteTime = info->lastWriteTime;
  d.size = info->size;
  if (!w.real.empty()) {
    d.name = w.real.back();
    d.shortName = w.shortNames.back();
  }
  return d;
}

namespace {

// The folder part and the pattern of a FindFirstFile argument, split before normalising: Windows
// takes the pattern from the text as given, so "*." keeps its dot.
std::pair<std::string, std::string> splitPattern(std::string_view pathWithPattern) {
  const auto sep = pathWithPattern.find_last_of("\\/");
  if (sep != std::string_view::npos) {
    auto folder = std::string(pathWithPattern.substr(0, sep + 1));
    return {folder, std::string(pathWithPattern.substr(sep + 1))};
  }
  if (pathWithPattern.size() >= 2 && pathWithPattern[1] == ':')
    return {std::string(pathWithPattern.substr(0, 2)), std::string(pathWithPattern.substr(2))};
  return {".", std::string(pathWithPattern)};
}

enum class Kinds { All, FilesOnly, FoldersOnly };

}  // namespace

std::vector<FindData> FileSystem::find(std::string_view pathWithPattern, WinError* error,
                                       FindDetail detail) const {
  auto fail = [&](WinError e) {
    if (error) *error = e;
    return std::vector<FindData>{};
  };
  const auto [folderText, pattern] = splitPattern(pathWithPattern);
  if (pattern.empty()) return fail(kErrorFileNotFound);
  const Walk folder = walk(folderText);
  if (folder.error == kErrorNotReady) return fail(folder.error);
  if (folder.error != kErrorSuccess || !folder.exists || !folder.isFolder) return fail(kErrorPathNotFound);

  std::vector<FindData> out;
  if (!hasWildcards(pattern) && pattern.find(';') == std::string::npos) {
    const Walk w = walk(pathWithPattern, false, Aliases::Needed);
    if (w.error != kErrorSuccess || !w.exists) return fail(kErrorFileNotFound);
    if (auto d = findDataOf(w)) out.push_back(std::move(*d));
  } else {
    const FileMask mask(pattern);
    if (!folder.isRoot) {
      // Every folder but a drive's root lists itself and its parent first.
      const std::pair<const char*, std::string> dots[] = {{".", folder.host}, {"..", folder.parentHost}};
      for (const auto& [name, host] : dots) {
        if (!mask.matches(name)) continue;
        if (auto info = hostEntryInfo(host, attributeStoreOf(host))) {
          FindData d;
          d.name = name;
          d.attributes = info->attributes;
          d.creationTime = info->creationTime;
          d.lastAccessTime = info->lastAccessTime;
          d.lastWriteTime = info->lastWriteTime;
          out.push_back(std::move(d));
        }
      }
    }
    const auto listing = cache_.listing(folder.host);
    if (!listing) return fail(kErrorPathNotFound);
    const fs::path* root = canonicalRoot(folder.drive);
    for (const auto& e : listing->entries()) {
      if (e.isLink && (e.linkTarget.empty() || (e.isFolder && !isInside(e.linkTarget, *root)))) continue;
      if (!mask.matchesUpper(e.upper, e.shortName)) continue;
      if (detail == FindDetail::NamesOnly) {
        FindData d;
        d.name = e.name;
        d.shortName = e.shortName;
        d.attributes = e.isFolder ? kAttrDirectory : kAttrNormal;
        out.push_back(std::move(d));
        continue;
      }
      out.push_back(dataOf(folder.host + "/" + e.hostName, e));
    }
  }
  if (out.empty()) return fail(kErrorFileNotFound);
  if (error) *error = kErrorSuccess;
  return out;
}

std::vector<FindData> FileSystem::listFiles(std::string_view folder, std::string_view mask) const {
  std::string path(folder);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  WinError error = kErrorSuccess;
  auto found = find(path + std::string(mask.empty() ? "*.*" : mask), &error);
  std::erase_if(found, [](const FindData& d) { return (d.attributes & kAttrDirectory) != 0; });
  return found;
}

std::vector<FindData> FileSystem::listFolders(std::string_view folder) const {
  std::string path(folder);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  WinError error = kErrorSuccess;
  auto found = find(path + "*", &error);
  std::erase_if(found, [](const FindData& d) {
    return (d.attributes & kAttrDirectory) == 0 || d.name == "." || d.name == "..";
  });
  return found;
}

std::optional<FindData> FileSystem::stat(std::string_view path, WinError* error) const {
  const Walk w = walk(path, false, Aliases::Needed);
  WinError e = w.error;
  if (e == kErrorSuccess && !w.exists) e = kErrorFileNotFound;
  std::optional<FindData> d;
  if (e == kErrorSuccess) {
    d = findDataOf(w);
    if (!d) e = kErrorFileNotFound;
  }
  if (error) *error = e;
  return d;
}

std::uint32_t FileSystem::attributes(std::string_view path) const {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess || !w.exists) return kInvalidAttributes;
  const auto info = hostEntryInfo(w.host, attributeStoreOf(w.host));
  return info ? info->attributes : kInvalidAttributes;
}

WinError FileSystem::setAttributes(std::string_view path, std::uint32_t attributes) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (!w.exists) return kErrorFileNotFound;
  if (w.linkOutside) return kErrorAccessDenied;
  return storeAttributes(w.host, attributes, attributeStoreOf(w.host)) ? kErrorSuccess : kErrorAccessDenied;
}

WinError FileSystem::setTimes(std::string_view path, std::optional<FileTime> creation,
                              std::optional<FileTime> lastAccess, std::optional<FileTime> lastWrite) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (!w.exists) return kErrorFileNotFound;
  if (w.linkOutside) return kErrorAccessDenied;
  return setHostTimes(w.host, creation, lastAccess, lastWrite, attributeStoreOf(w.host)) ? kErrorSuccess
                                                                                         : kErrorAccessDenied;
}

bool FileSystem::inUse(std::string_view path) const {
  if (processes_.processes().empty()) return false;
  return loadedByAProgram(walk(path));
}

bool FileSystem::loadedByAProgram(const Walk& w) const {
  if (w.error != kErrorSuccess || !w.exists || w.isFolder) return false;
  const std::string real = w.windowsPath();
  for (const auto& p : processes_.processes()) {
    for (const auto& m : p.modules) {
      if (codepage::ansiEqualNoCase(m, real)) return true;
      // A module listed by its short path names the same file.
      if (m.find('~') != std::string::npos) {
        const Walk mw = walk(m);
        if (mw.exists && codepage::ansiEqualNoCase(mw.windowsPath(), real)) return true;
      }
    }
  }
  return false;
}

WinError FileSystem::checkWritable(const Walk& w) const {
  if (!w.exists || w.isFolder) return kErrorSuccess;
  const auto stored = storedAttributes(w.host, attributeStoreOf(w.host));
  if (stored && (*stored & kAttrReadOnly)) return kErrorAccessDenied;
  if (loadedByAProgram(w)) return kErrorSharingViolation;
  return kErrorSuccess;
}

void FileSystem::forgetFolderOf(const fs::path& host) const { cache_.forget(host.parent_path().native()); }

namespace {

// Removes a file on every path out unless kept.
class PartialFile {
 public:
  explicit PartialFile(fs::path path) : path_(std::move(path)) {}
  ~PartialFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  const fs::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

// Writes the whole of data to a descriptor and closes it; 0, or the errno of the failure.
int writeAndClose(int fd, std::string_view kept, std::string_view data) {
  const bool ok = writeAll(fd, kept) && writeAll(fd, data);
  const int err = ok ? 0 : (errno ? errno : ENOSPC);
  // Some file systems (network ones, quotas) tell that the data did not fit only when the file closes.
  if (::close(fd) != 0 && ok) return errno;
  return err;
}

// Windows marks a changed file for the next backup.
void markArchive(const fs::path& host, AttributeStore way) {
  if (auto stored = storedAttributes(host, way); stored && !(*stored & kAttrArchive))
    storeAttributes(host, *stored | kAttrArchive, way);
}

[[nodiscard]] WinError writeWhole(const fs::path& host, std::string_view data, bool append,
                                  const std::function<void(const fs::path&)>& stamp, AttributeStore way) {
  struct stat old {};
  const bool replacing = ::lstat(host.c_str(), &old) == 0;
  const bool plainFile = replacing && S_ISREG(old.st_mode);

  if (!replacing) {
    // Nothing is at stake: the new file is written where it goes, and removed when the write fails.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errorFromErrno(errno, kErrorAccessDenied);
    PartialFile made(host);
    if (const int err = writeAndClose(fd, {}, data); err != 0) return errorFromErrno(err, kErrorDiskFull);
    if (stamp) stamp(host);
    made.keep();
    return kErrorSuccess;
  }

  if (append && plainFile) {
    // Appending leaves the old bytes where they are; a failure cuts off what it added.
    const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errorFromErrno(errno, kErrorAccessDenied);
    const struct timespec oldTimes[2] = {{0, UTIME_OMIT}, old.st_mtim};
    bool ok = writeAll(fd, data);
    int err = ok ? 0 : (errno ? errno : ENOSPC);
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      // Best effort back to the old length and times; the write's own failure is what is reported.
      (void)::truncate(host.c_str(), old.st_size);
      (void)::utimensat(AT_FDCWD, host.c_str(), oldTimes, AT_SYMLINK_NOFOLLOW);
      return errorFromErrno(err, kErrorDiskFull);
    }
    markArchive(host, way);
    return kErrorSuccess;
  }

  // An existing file is never written over: its replacement is written beside it, given what the old
  // file keeps beyond its bytes, and takes its name in one rename. A write that fails removes the new
  // file and leaves the old one whole. A link is replaced by a file, so nothing outside the drive
  // changes; appending to it starts from what it leads to.
  std::string kept;
  if (append && !readAll(host, kept)) kept.clear();
  std::string pattern = (host.parent_path() / ".~corvalis-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return errorFromErrno(errno, kErrorAccessDenied);
  PartialFile temporary(pattern);
  // The old permissions where the host allows; a replacement with the default ones is still whole.
  if (plainFile) (void)::fchmod(fd, old.st_mode & 07777);
  if (const int err = writeAndClose(fd, kept, data); err != 0) return errorFromErrno(err, kErrorDiskFull);
  if (plainFile) {
    const auto info = hostEntryInfo(host, way);
    if (const auto stored = storedAttributes(host, way))
      storeAttributes(temporary.path(), *stored | kAttrArchive, way);
    if (info) setHostTimes(temporary.path(), info->creationTime, std::nullopt, std::nullopt, way);
  }
  if (stamp) stamp(temporary.path());
  if (const int err = renameReplacing(temporary.path(), host); err != 0) return errorFromErrno(err);
  temporary.keep();
  return kErrorSuccess;
}

}  // namespace

WinError FileSystem::writeHost(const Walk& w, std::string_view data, bool append, const Stamp& stamp) {
  // A drive described with free= refuses what would not fit in that many bytes, as a full disk does.
  // The figure stays as described: each write is measured against it on its own.
  const Drive* drive = machine_.drive(w.drive);
  if (drive != nullptr && drive->freeBytes && data.size() > *drive->freeBytes) return kErrorDiskFull;
  const fs::path host(w.host);
  const WinError result = writeWhole(host, data, append, stamp, attributeStoreOf(host.string()));
  forgetFolderOf(host);
  return result;
}

WinError FileSystem::readFile(std::string_view path, std::string& data) const {
  WinError e = kErrorSuccess;
  const auto host = hostPathForReading(path, &e);
  if (e != kErrorSuccess) return e;
  return readAll(host, data) ? kErrorSuccess : kErrorAccessDenied;
}

fs::path FileSystem::hostPathForReading(std::string_view path, WinError* error) const {
  const Walk w = walk(path);
  WinError e = w.error;
  if (e == kErrorSuccess && !w.exists) e = kErrorFileNotFound;
  if (e == kErrorSuccess && w.isFolder) e = kErrorAccessDenied;
  if (error) *error = e;
  return e == kErrorSuccess ? fs::path(w.host) : fs::path{};
}

WinError FileSystem::writeFile(std::string_view path, std::string_view data, bool append) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (w.isFolder) return kErrorAccessDenied;
  if (const WinError e = checkWritable(w); e != kErrorSuccess) return e;
  return writeHost(w, data, append);
}

WinError FileSystem::copyFile(std::string_view from, std::string_view to, bool failIfExists) {
  const Walk source = walk(from);
  if (source.error != kErrorSuccess) return source.error;
  if (!source.exists) return kErrorFileNotFound;
  if (source.isFolder) return kErrorAccessDenied;
  const Walk target = walk(to);
  if (target.error != kErrorSuccess) return target.error;
  if (target.exists) {
    if (failIfExists) return kErrorFileExists;
    if (target.isFolder) return kErrorAccessDenied;
    std::error_code ec;
    if (fs::equivalent(source.host, target.host, ec)) return kErrorSharingViolation;
    if (const WinError e = checkWritable(target); e != kErrorSuccess) return e;
  }
  std::string data;
  if (!readAll(source.host, data)) return kErrorAccessDenied;
  const auto info = hostEntryInfo(source.host, attributeStoreOf(source.host));
  const auto stored = storedAttributes(source.host, attributeStoreOf(source.host));
  // The copy takes the source's time and attributes before it takes the target's name.
  return writeHost(target, data, false, [&](const fs::path& written) {
    if (info) setHostTimes(written, std::nullopt, std::nullopt, info->lastWriteTime);
    const AttributeStore way = attributeStoreOf(written.string());
    if (stored)
      storeAttributes(written, *stored, way);
    else
      clearAttributes(written, way);
  });
}

WinError FileSystem::moveFile(std::string_view from, std::string_view to, bool replaceExisting) {
  const Walk source = walk(from);
  if (source.error != kErrorSuccess) return source.error;
  if (!source.exists) return kErrorFileNotFound;
  if (source.isRoot) return kErrorAccessDenied;
  if (const WinError e = checkWritable(source); e != kErrorSuccess) return e;
  const Walk target = walk(to);
  if (target.error != kErrorSuccess) return target.error;
  fs::path targetHost = target.host;
  if (target.exists && target.host == source.host) {
    // The same entry: only the spelling changes ("a.txt" to "A.TXT").
    targetHost = fs::path(target.parentHost) / codepage::ansiToUtf8(target.given.back());
    if (targetHost == source.host) return kErrorSuccess;
  } else if (target.exists) {
    if (!replaceExisting) return kErrorAlreadyExists;
    if (target.isFolder || source.isFolder) return kErrorAccessDenied;
    if (const WinError e = checkWritable(target); e != kErrorSuccess) return e;
  }
  if (source.drive != target.drive) {
    if (source.isFolder) return kErrorNotSameDevice;
    if (const WinError e = copyFile(from, to, false); e != kErrorSuccess) return e;
    clearAttributes(source.host, attributeStoreOf(source.host));
    if (::unlink(source.host.c_str()) != 0) return errorFromErrno(errno);
    forgetFolderOf(source.host);
    return kErrorSuccess;
  }
  if (const int err = renameReplacing(source.host, targetHost); err != 0) {
    if (err == EXDEV && !source.isFolder) {
      if (const WinError e = copyFile(from, to, false); e != kErrorSuccess) return e;
      ::unlink(source.host.c_str());
    } else {
      return errorFromErrno(err);
    }
  }
  forgetFolderOf(source.host);
  forgetFolderOf(targetHost);
  return kErrorSuccess;
}

WinError FileSystem::deleteFile(std::string_view path) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (!w.exists) return kErrorFileNotFound;
  if (w.isFolder) return kErrorAccessDenied;
  if (const WinError e = checkWritable(w); e != kErrorSuccess) return e;
  if (::unlink(w.host.c_str()) != 0) return errorFromErrno(errno);
  forgetFolderOf(w.host);
  return kErrorSuccess;
}

WinError FileSystem::createDirectory(std::string_view path) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (w.exists) return kErrorAlreadyExists;
  if (::mkdir(w.host.c_str(), 0777) != 0) return errorFromErrno(errno, kErrorPathNotFound);
  forgetFolderOf(w.host);
  return kErrorSuccess;
}

WinError FileSystem::removeDirectory(std::string_view path) {
  const Walk w = walk(path);
  if (w.error != kErrorSuccess) return w.error;
  if (!w.exists) return kErrorFileNotFound;
  if (!w.isFolder) return kErrorNotAFolder;
  if (w.isRoot) return kErrorAccessDenied;
  if (auto stored = storedAttributes(w.host, attributeStoreOf(w.host)); stored && (*stored & kAttrReadOnly))
    return kErrorAccessDenied;
  // A linked folder goes as a junction does: the link, not what it points at.
  const int rc = w.isLink ? ::unlink(w.host.c_str()) : ::rmdir(w.host.c_str());
  if (rc != 0) return errorFromErrno(errno == EEXIST ? ENOTEMPTY : errno);
  cache_.forget(w.host);
  forgetFolderOf(w.host);
  return kErrorSuccess;
}

bool FileSystem::makeSureDirectoryPathExists(std::string_view path) {
  const auto parts = parseWindowsPath(path, currentFolder_);
  if (!parts) return false;
  auto components = parts->components;
  // Without a final "\" the last component names a file, not a folder to make.
  if (!parts->trailingSeparator && !components.empty()) components.pop_back();
  std::vector<std::string> sofar;
  for (const auto& c : components) {
    sofar.push_back(c);
    const std::string folder = joinWindowsPath(parts->drive, sofar);
    const Walk w = walk(folder);
    if (w.error != kErrorSuccess) return false;
    if (w.exists) {
      if (!w.isFolder) return false;
      continue;
    }
    if (createDirectory(folder) != kErrorSuccess) return false;
  }
  return true;
}

std::optional<std::string> FileSystem::searchTreeForFile(std::string_view root, std::string_view name) const {
  const Walk start = walk(root);
  if (start.error != kErrorSuccess || !start.exists || !start.isFolder) return std::nullopt;
  if (name.empty() || !isValidComponent(name)) return std::nullopt;
  const fs::path* driveRoot = canonicalRoot(start.drive);
  std::set<std::pair<dev_t, ino_t>> seen;
  std::function<std::optional<std::string>(const fs::path&, const std::string&, int)> search =
      [&](const fs::path& host, const std::string& windows, int depth) -> std::optional<std::string> {
    struct stat st {};
    if (depth > kMaxSearchDepth || ::stat(host.c_str(), &st) != 0) return std::nullopt;
    if (!seen.insert({st.st_dev, st.st_ino}).second) return std::nullopt;
    const auto listing = cache_.listing(host.native());
    if (!listing) return std::nullopt;
    const auto usable = [&](const FolderEntry& e) {
      return !e.isLink || (!e.linkTarget.empty() && (!e.isFolder || isInside(e.linkTarget, *driveRoot)));
    };
    const std::string prefix = windows.back() == '\\' ? windows : windows + "\\";
    if (const FolderEntry* e = listing->find(name); e && !e->isFolder && usable(*e)) return prefix + e->name;
    for (const auto& e : listing->entries()) {
      if (!e.isFolder || !usable(e)) continue;
      if (auto found = search(host / e.hostName, prefix + e.name, depth + 1)) return found;
    }
    return std::nullopt;
  };
  return search(start.host, start.windowsPath(), 0);
}

DriveKind FileSystem::driveType(std::string_view root) const {
  const auto letter =
      root.empty() ? std::optional<char>(codepage::ansiUpper(currentFolder_[0])) : rootLetter(root);
  if (!letter) return DriveKind::NoRootDir;
  const Drive* drive = machine_.drive(*letter);
  if (drive == nullptr) return DriveKind::NoRootDir;
  if (drive->kind == DriveKind::CdRom || drive->kind == DriveKind::Removable) return drive->kind;
  std::error_code ec;
  if (!fs::is_directory(drive->hostRoot, ec)) return DriveKind::NoRootDir;
  return drive->kind;
}

std::optional<DiskSpace> FileSystem::diskFreeSpace(std::string_view root, WinError* error) const {
  auto fail = [&](WinError e) {
    if (error) *error = e;
    return std::optional<DiskSpace>{};
  };
  const auto full = fullWindowsPath(root, currentFolder_);
  if (!full) return fail(kErrorInvalidName);
  const Drive* drive = machine_.drive(codepage::ansiUpper((*full)[0]));
  if (drive == nullptr) return fail(kErrorPathNotFound);
  if (!drive->hasMedia()) return fail(kErrorNotReady);
  struct statvfs vfs {};
  if (::statvfs(drive->hostRoot.c_str(), &vfs) != 0) return fail(kErrorPathNotFound);
  DiskSpace space;
  const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  space.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
  space.freeBytesToCaller = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
  space.totalFreeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * unit;
  if (drive->freeBytes) {
    space.freeBytesToCaller = space.totalFreeBytes = *drive->freeBytes;
    space.totalBytes = std::max(space.totalBytes, *drive->freeBytes);
  }
  const std::uint64_t clusterBytes = std::uint64_t{space.sectorsPerCluster} * space.bytesPerSector;
  space.freeClusters = clusterCount(space.freeBytesToCaller, clusterBytes);
  space.totalClusters = clusterCount(space.totalBytes, clusterBytes);
  if (error) *error = kErrorSuccess;
  return space;
}

std::optional<VolumeInfo> FileSystem::volumeInformation(std::string_view root, WinError* error) const {
  auto fail = [&](WinError e) {
    if (error) *error = e;
    return std::optional<VolumeInfo>{};
  };
  const auto letter = rootLetter(root);
  if (!letter) return fail(kErrorInvalidName);
  const Drive* drive = machine_.drive(*letter);
  if (drive == nullptr) return fail(kErrorPathNotFound);
  if (!drive->hasMedia()) return fail(kErrorNotReady);
  std::error_code ec;
  if (!fs::is_directory(drive->hostRoot, ec)) return fail(kErrorPathNotFound);
  VolumeInfo v;
  v.label = drive->label;
  v.serial = drive->serial;
  v.fileSystem = drive->fileSystem;
  v.flags = volumeFlagsFor(drive->fileSystem);
  if (error) *error = kErrorSuccess;
  return v;
}

std::vector<std::string> FileSystem::logicalDrives() const {
  std::vector<std::string> out;
  for (const auto& [letter, drive] : machine_.drives()) out.push_back(std::string{letter, ':', '\\'});
  return out;
}

}  // namespace corvalis::platform
