#pragma once
// What Windows keeps about a file beyond its bytes, stored on the host file:
//  - the attribute word. On our own drives it is the extended attribute "user.DOSATTRIB", as text in
//    hexadecimal ("0x21"); a file without it reads as archive (0x20), a folder as 0x10. On an NTFS
//    partition mounted by ntfs-3g it is the file's own NTFS attribute word, which ntfs-3g shows as
//    "system.ntfs_attrib_be" (four bytes, big-endian); bits we do not set (compressed, encrypted,
//    ...) are kept as they are. The directory bit always comes from the host. Where the host refuses
//    the attribute, reading gives the defaults and setting fails.
//  - the creation time: Linux cannot set a birth time, so a creation time set explicitly is kept in
//    "user.corvalis.btime" (decimal FILETIME) and preferred when reading; otherwise the birth time
//    (statx) where the host records one, else the change time. On an ntfs-3g mount it is NTFS's own
//    creation time, which ntfs-3g shows and sets as "system.ntfs_crtime".
//  On a FAT partition mounted by the kernel's vfat, the attribute byte is FAT's own, read and set
//  through vfat's ioctls (FAT_IOCTL_GET_ATTRIBUTES, FAT_IOCTL_SET_ATTRIBUTES), which keep read-only,
//  hidden, system and archive; the creation time is the birth time vfat reports.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/file_time.h"
#include "platform/machine.h"

namespace corvalis::platform {

struct HostEntryInfo {
  bool isFolder = false;
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
  FileTime creationTime = 0;
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
};

// Follows links (a file installed as a link reports its target's data). nullopt when missing.
std::optional<HostEntryInfo> hostEntryInfo(const std::filesystem::path& host,
                                           AttributeStore way = AttributeStore::Own);

// The stored attribute word without the directory bit; nullopt when none is stored.
std::optional<std::uint32_t> storedAttributes(const std::filesystem::path& host,
                                              AttributeStore way = AttributeStore::Own);
// Stores the word (the directory and normal bits are never stored); false when the host refuses.
bool storeAttributes(const std::filesystem::path& host, std::uint32_t attributes,
                     AttributeStore way = AttributeStore::Own);
// Drops the stored word, so that the file reads as archive.
void clearAttributes(const std::filesystem::path& host, AttributeStore way = AttributeStore::Own);

// The 8.3 name NTFS keeps for a file on an ntfs-3g mount ("system.ntfs_dos_name"); nullopt when the
// file has none (its name is its own short name, or it was made where no short names are made).
std::optional<std::string> ntfsShortName(const std::filesystem::path& host);

// The 8.3 names of a folder's entries on a vfat mount, by the entry's name as the folder lists it
// (VFAT_IOCTL_READDIR_BOTH); empty where the folder cannot be read that way.
std::unordered_map<std::string, std::string> fatShortNames(const std::filesystem::path& folder);

// Sets the times given; false when the host refuses. A FAT drive's creation time cannot be set from
// Linux: asked for, the other times are set and the call fails.
bool setHostTimes(const std::filesystem::path& host, std::optional<FileTime> creation,
                  std::optional<FileTime> lastAccess, std::optional<FileTime> lastWrite,
                  AttributeStore way = AttributeStore::Own);

}  // namespace corvalis::platform
