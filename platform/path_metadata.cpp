#include "platform/path_metadata.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvalis::platform {
namespace {

constexpr const char* kAttributesName = "user.DOSATTRIB";
constexpr const char* kCreationName = "user.corvalis.btime";
constexpr const char* kNtfsAttributesName = "system.ntfs_attrib_be";
constexpr const char* kNtfsShortName = "system.ntfs_dos_name";
// NTFS's own creation time (a FILETIME, in the host's byte order), as ntfs-3g shows it.
constexpr const char* kNtfsCreationName = "system.ntfs_crtime";

std::optional<std::uint32_t> ntfsWord(const std::filesystem::path& host) {
  unsigned char raw[4];
  if (::getxattr(host.c_str(), kNtfsAttributesName, raw, sizeof raw) != sizeof raw) return std::nullopt;
  return static_cast<std::uint32_t>(raw[0]) << 24 | static_cast<std::uint32_t>(raw[1]) << 16 |
         static_cast<std::uint32_t>(raw[2]) << 8 | raw[3];
}

bool setNtfsWord(const std::filesystem::path& host, std::uint32_t word) {
  const unsigned char raw[4] = {static_cast<unsigned char>(word >> 24),
                                static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8),
                                static_cast<unsigned char>(word)};
  return ::setxattr(host.c_str(), kNtfsAttributesName, raw, sizeof raw, 0) == 0;
}

// FAT's attribute byte through vfat's ioctl; the file is opened for reading only, which both calls
// allow (setting is a change of the file's mode, allowed to its owner).
std::optional<std::uint32_t> fatWord(const std::filesystem::path& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  __u32 word = 0;
  const bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &word) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return word;
}

bool setFatWord(const std::filesystem::path& host, std::uint32_t word) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  __u32 value = word;
  const bool ok = ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &value) == 0;
  ::close(fd);
  return ok;
}

// What FAT keeps of the attribute word: read-only, hidden, system, archive (and the directory bit,
// which is the file system's).
constexpr std::uint32_t kFatAttributes = 0x1 | 0x2 | 0x4 | 0x20;

// Bits SetFileAttributes accepts; FILE_ATTRIBUTE_NORMAL only means "none of them".
constexpr std::uint32_t kSettableAttributes = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x1000 | 0x2000;
// FILE_ATTRIBUTE_COMPRESSED: the file system's to set (NTFS compression), so it is read from the stored
// word but SetFileAttributes neither sets nor clears it.
constexpr std::uint32_t kAttrCompressedBit = 0x800;

std::optional<std::string> readXattr(const std::filesystem::path& host, const char* name) {
  char buffer[64];
  const ssize_t n = ::getxattr(host.c_str(), name, buffer, sizeof buffer - 1);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::uint64_t> parseNumber(const std::string& text, int base) {
  if (text.empty()) return std::nullopt;
  const std::string t(text.c_str());  // a stored terminator is not part of the number
  char* end = nullptr;
  const unsigned long long v = std::strtoull(t.c_str(), &end, base);
  if (end == t.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// Which of our attributes a file carries, in one call: most files carry none, and a listing asks
// this of every entry.
struct StoredNames {
  bool attributes = false;
  bool creation = false;
};
StoredNames storedNames(const std::filesystem::path& host) {
  char names[512];
  const ssize_t n = ::listxattr(host.c_str(), names, sizeof names);
  if (n < 0) return {errno == ERANGE, errno == ERANGE};
  StoredNames found;
  for (ssize_t i = 0; i < n;) {
    const std::string_view name(names + i);
    found.attributes = found.attributes || name == kAttributesName;
    found.creation = found.creation || name == kCreationName;
    i += static_cast<ssize_t>(name.size()) + 1;
  }
  return found;
}

FileTime creationOf(const std::filesystem::path& host, const struct statx& sx, bool stored,
                    AttributeStore way) {
  if (way == AttributeStore::Ntfs3g) {
    FileTime time = 0;
    if (::getxattr(host.c_str(), kNtfsCreationName, &time, sizeof time) == sizeof time) return time;
  }
  if (stored)
    if (auto text = readXattr(host, kCreationName))
      if (auto v = parseNumber(*text, 10)) return *v;
  std::timespec ts{};
  if (sx.stx_mask & STATX_BTIME) {
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
  } else {
    ts.tv_sec = sx.stx_ctime.tv_sec;
    ts.tv_nsec = sx.stx_ctime.tv_nsec;
  }
  return fileTimeFromTimespec(ts);
}

FileTime fromStatx(const struct statx_timestamp& t) {
  std::timespec ts{};
  ts.tv_sec = t.tv_sec;
  ts.tv_nsec = t.tv_nsec;
  return fileTimeFromTimespec(ts);
}

}  // namespace

std::optional<std::uint32_t> storedAttributes(const std::filesystem::path& host, AttributeStore way) {
  if (way == AttributeStore::Fat) {
    const auto word = fatWord(host);
    if (!word) return std::nullopt;
    return *word & kFatAttributes;
  }
  if (way == AttributeStore::Ntfs3g) {
    const auto word = ntfsWord(host);
    if (!word) return std::nullopt;
    return *word & kSettableAttributes;
  }
  const auto text = readXattr(host, kAttributesName);
  if (!text) return std::nullopt;
  const auto v = parseNumber(*text, 16);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v) & (kSettableAttributes | kAttrCompressedBit);
}

bool storeAttributes(const std::filesystem::path& host, std::uint32_t attributes, AttributeStore way) {
  if (way == AttributeStore::Fat) {
    const auto word = fatWord(host);
    if (!word) return false;
    return setFatWord(host, (*word & kAttrDirectory) | (attributes & kFatAttributes));
  }
  if (way == AttributeStore::Ntfs3g) {
    const auto word = ntfsWord(host);
    if (!word) return false;
    std::uint32_t next = (*word & ~(kSettableAttributes | kAttrNormal)) | (attributes & kSettableAttributes);
    // NTFS marks a file without any attribute as normal, as SetFileAttributes does.
    if (next == 0) next = kAttrNormal;
    return setNtfsWord(host, next);
  }
  char text[16];
  const std::uint32_t compressed = storedAttributes(host).value_or(0) & kAttrCompressedBit;
  const int n = std::snprintf(text, sizeof text, "0x%x", (attributes & kSettableAttributes) | compressed);
  return ::setxattr(host.c_str(), kAttributesName, text, static_cast<std::size_t>(n), 0) == 0;
}

void clearAttributes(const std::filesystem::path& host, AttributeStore way) {
  if (way != AttributeStore::Own) {
    storeAttributes(host, kAttrArchive, way);
    return;
  }
  ::removexattr(host.c_str(), kAttributesName);
}

std::optional<std::string> ntfsShortName(const std::filesystem::path& host) {
  char name[64];
  const ssize_t n = ::getxattr(host.c_str(), kNtfsShortName, name, sizeof name);
  if (n <= 0) return std::nullopt;
  std::string text(name, static_cast<std::size_t>(n));
  text = text.c_str();  // a terminator is not part of the name
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<HostEntryInfo> hostEntryInfo(const std::filesystem::path& host, AttributeStore way) {
  struct statx sx {};
  if (::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
  HostEntryInfo info;
  info.isFolder = S_ISDIR(sx.stx_mode);
  info.size = info.isFolder ? 0 : sx.stx_size;
  const auto names = storedNames(host);
  const auto stored = way != AttributeStore::Own ? storedAttributes(host, way)
                      : names.attributes         ? storedAttributes(host)
                                                 : std::nullopt;
  if (info.isFolder) {
    info.attributes = kAttrDirectory | stored.value_or(0);
  } else {
    info.attributes = stored.value_or(kAttrArchive);
    if (info.attributes == 0) info.attributes = kAttrNormal;
  }
  info.creationTime = creationOf(host, sx, names.creation, way);
  info.lastAccessTime = fromStatx(sx.stx_atime);
  info.lastWriteTime = fromStatx(sx.stx_mtime);
  return info;
}

std::unordered_map<std::string, std::string> fatShortNames(const std::filesystem::path& folder) {
  std::unordered_map<std::string, std::string> names;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  struct __fat_dirent entries[2];
  // Each call gives the next entry: its 8.3 name, and its long name where it has one; 0 at the end.
  while (::ioctl(fd, VFAT_IOCTL_READDIR_BOTH, entries) > 0) {
    const std::string shortName(entries[0].d_name, ::strnlen(entries[0].d_name, sizeof entries[0].d_name));
    if (shortName.empty() || shortName == "." || shortName == "..") continue;
    const std::size_t longLength = ::strnlen(entries[1].d_name, sizeof entries[1].d_name);
    names[longLength == 0 ? shortName : std::string(entries[1].d_name, longLength)] = shortName;
  }
  ::close(fd);
  return names;
}

bool setHostTimes(const std::filesystem::path& host, std::optional<FileTime> creation,
                  std::optional<FileTime> lastAccess, std::optional<FileTime> lastWrite, AttributeStore way) {
  if (lastAccess || lastWrite) {
    std::timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 0;
    times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess) times[0] = timespecFromFileTime(*lastAccess);
    if (lastWrite) times[1] = timespecFromFileTime(*lastWrite);
    if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return false;
  }
  if (creation && way == AttributeStore::Fat) return false;
  if (creation && way == AttributeStore::Ntfs3g) {
    // NTFS keeps the time itself; a stream of ours on the partition would be foreign to Windows.
    const FileTime time = *creation;
    return ::setxattr(host.c_str(), kNtfsCreationName, &time, sizeof time, 0) == 0;
  }
  if (creation) {
    const std::string text = std::to_string(*creation);
    if (::setxattr(host.c_str(), kCreationName, text.data(), text.size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace corvalis::platform
