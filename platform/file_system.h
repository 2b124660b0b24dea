#pragma once
// Files and folders of the machine, addressed by Windows paths (ANSI), with Win32's results.
//
// A Windows path "C:\WINNT\system32\x.dll" maps to <drive C's host root>/WINNT/system32/x.dll; each
// component is matched without case (an exact match first), "." and ".." are resolved as Windows does
// and never climb above the drive root, and a short (8.3) alias is accepted wherever the long name is.
//
// No Windows path reaches a host file outside the machine's drives: paths are resolved component by
// component through the folders' listings, never handed to the host as text. Host links are judged
// where they stand: a link to a folder is followed only when its real target lies inside the same
// drive's root; a link to a file (programs are installed on machines as links to build outputs) may
// be read and run wherever it points, but writing over it replaces the link itself by a file, and its
// attributes and times cannot be changed when it points outside the drive (error 5). A dangling link
// and a folder link that leaves the drive can be neither used nor listed (error 5 when named).
//
// A drive whose medium is missing (cdrom, removable) answers 21 to every file access.
// Attributes and creation times are stored as platform/path_metadata.h describes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_time.h"
#include "platform/folder_cache.h"
#include "platform/machine.h"
#include "platform/process_table.h"
#include "platform/wildcard.h"
#include "platform/win_error.h"

namespace corvalis::platform {

// Windows file attributes.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

struct FindData {
  std::uint32_t attributes = 0;
  FileTime creationTime = 0;
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
  std::uint64_t size = 0;
  std::string name;       // long name
  std::string shortName;  // 8.3 alias, "" when the long name is a valid 8.3 name itself
};

struct ResolvedPath {
  // 0, or 3 (a folder on the way is missing), 123 (bad name), 21 (no medium), 5 (a refused link).
  WinError error = kErrorSuccess;
  std::filesystem::path host;  // the host path (the last component may not exist)
  std::string windowsPath;     // full Windows path with the real case of every existing component
  bool exists = false;
  bool isFolder = false;
};

struct VolumeInfo {
  std::string label;
  std::uint32_t serial = 0;
  std::uint32_t maxComponentLength = 255;
  std::uint32_t flags = 0;
  std::string fileSystem;
};

struct DiskSpace {
  std::uint64_t freeBytesToCaller = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t totalFreeBytes = 0;
  // The old call's view: 8 sectors of 512 bytes a cluster, counts capped at what 32 bits hold.
  std::uint32_t sectorsPerCluster = 8;
  std::uint32_t bytesPerSector = 512;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
};

class FileSystem {
 public:
  // `processes` is consulted for files in use; it must outlive the file system.
  FileSystem(const Machine& machine, const ProcessTable& processes);

  // Windows path resolution; `currentFolder` completes relative paths (default: the drive's root of C:).
  ResolvedPath resolve(std::string_view windowsPath) const;
  // GetFullPathName: joins to the current folder, resolves "." and "..", keeps the case as given.
  std::string fullPathName(std::string_view path) const;
  // The Windows path of a host path inside some drive; nullopt outside every drive.
  std::optional<std::string> windowsPathOf(const std::filesystem::path& host) const;

  void setCurrentFolder(std::string_view windowsFolder) { currentFolder_ = fullPathName(windowsFolder); }
  const std::string& currentFolder() const { return currentFolder_; }

  // GetShortPathName: the 8.3 form of an existing path; nullopt (with error) when it does not exist.
  std::optional<std::string> shortPathName(std::string_view path, WinError* error = nullptr) const;
  // GetLongPathName: long names for a path that may use short aliases.
  std::optional<std::string> longPathName(std::string_view path, WinError* error = nullptr) const;

  // FindFirstFile/FindNextFile over one folder: `pattern` is the last component of the path and may
  // hold "*" and "?"; several patterns may be joined by ";". Folders and files, "." and ".." first
  // when the pattern matches them; other entries in name order ignoring case.
  // Returns error 2/3 like FindFirstFile when nothing matches or the folder is missing. The pattern is
  // taken as written (so "*." keeps its dot); a path ending in "\" finds nothing (2), as on Windows.
  // With FindDetail::NamesOnly the entries a wildcard pattern matches carry their names and, for
  // attributes, only whether they are folders (kAttrDirectory, else kAttrNormal): a caller that only
  // opens the files it finds spares a stat of each.
  enum class FindDetail { Full, NamesOnly };
  std::vector<FindData> find(std::string_view pathWithPattern, WinError* error = nullptr,
                             FindDetail detail = FindDetail::Full) const;

  // The Dir and File list boxes: a folder's files matching a mask ("*.dll; *.ocx"), hidden and system
  // files included, or its subfolders ("." and ".." left out); each in name order ignoring case.
  std::vector<FindData> listFiles(std::string_view folder, std::string_view mask) const;
  std::vector<FindData> listFolders(std::string_view folder) const;

  // One entry's data (GetFileAttributesEx).
  std::optional<FindData> stat(std::string_view path, WinError* error = nullptr) const;
  std::uint32_t attributes(std::string_view path) const;  // kInvalidAttributes when missing
  [[nodiscard]] WinError setAttributes(std::string_view path, std::uint32_t attributes);
  [[nodiscard]] WinError setTimes(std::string_view path, std::optional<FileTime> creation,
                                  std::optional<FileTime> lastAccess, std::optional<FileTime> lastWrite);

  // Whole-file reading and writing (CreateFile + ReadFile/WriteFile). Writing over a read-only file
  // fails with 5, over a file in use with 32; a missing folder with 3; a write that needs more room
  // than the drive's `free=` figure, or than the host has, with 112 (disk full).
  // A write never leaves a fragment: an existing file is replaced whole or, when the write fails, kept
  // exactly as it was; a new file that cannot be written completely is removed; a failed append cuts
  // the file back to its old length.
  [[nodiscard]] WinError readFile(std::string_view path, std::string& data) const;
  [[nodiscard]] WinError writeFile(std::string_view path, std::string_view data, bool append = false);
  // Opens a file for reading (a file in use can be read, as a loaded DLL can). Empty path on error.
  std::filesystem::path hostPathForReading(std::string_view path, WinError* error = nullptr) const;

  // CopyFile: overwrites unless failIfExists; keeps attributes and last-write time. A copy that fails
  // leaves the target as it was.
  [[nodiscard]] WinError copyFile(std::string_view from, std::string_view to, bool failIfExists = false);
  // MoveFile (rename, or copy and delete across drives; a folder cannot leave its drive: 17). Fails
  // with 183 when the target exists, unless replaceExisting (MOVEFILE_REPLACE_EXISTING) allows
  // replacing a file. A change of case alone renames.
  [[nodiscard]] WinError moveFile(std::string_view from, std::string_view to, bool replaceExisting = false);
  [[nodiscard]] WinError deleteFile(std::string_view path);
  [[nodiscard]] WinError createDirectory(std::string_view path);
  [[nodiscard]] WinError removeDirectory(std::string_view path);
  // MakeSureDirectoryPathExists: creates every folder of the path up to its last "\".
  bool makeSureDirectoryPathExists(std::string_view path);
  // SearchTreeForFile: first match of a bare file name anywhere below root (root first, then its
  // folders in name order); nullopt when none.
  std::optional<std::string> searchTreeForFile(std::string_view root, std::string_view name) const;

  // Drives: GetDriveType (1 when the root does not exist), GetDiskFreeSpace(Ex), GetVolumeInformation.
  DriveKind driveType(std::string_view root) const;
  std::optional<DiskSpace> diskFreeSpace(std::string_view root, WinError* error = nullptr) const;
  std::optional<VolumeInfo> volumeInformation(std::string_view root, WinError* error = nullptr) const;
  // GetLogicalDriveStrings: "A:\", "C:\" ...
  std::vector<std::string> logicalDrives() const;

  // True when a program of the process table has the file loaded (writes fail with 32).
  bool inUse(std::string_view path) const;

  const Machine& machine() const { return machine_; }

  // How the drive holding a host path keeps attributes (machine.ini's attributes= of the drive).
  AttributeStore attributeStoreOf(const std::string& host) const;

 private:
  struct Walk;
  // Whether a walk must learn the 8.3 aliases of the components: only then must it read every
  // folder on the way; otherwise a name that exists exactly as given is taken without a listing.
  enum class Aliases { NotNeeded, Needed };
  Walk walk(std::string_view windowsPath, bool allowWildcardLeaf = false,
            Aliases aliases = Aliases::NotNeeded) const;
  std::optional<FindData> findDataOf(const Walk& w) const;
  FindData dataOf(const std::filesystem::path& host, const FolderEntry& entry) const;
  [[nodiscard]] WinError checkWritable(const Walk& w) const;
  bool loadedByAProgram(const Walk& w) const;
  // Gives a file just written what it keeps beyond its bytes (a copy: the source's time and attributes).
  using Stamp = std::function<void(const std::filesystem::path& written)>;
  [[nodiscard]] WinError writeHost(const Walk& w, std::string_view data, bool append,
                                   const Stamp& stamp = {});
  void forgetFolderOf(const std::filesystem::path& host) const;
  const std::filesystem::path* canonicalRoot(char letter) const;

  const Machine& machine_;
  const ProcessTable& processes_;
  std::string currentFolder_ = "C:\\";
  mutable std::mutex rootsMutex_;
  mutable std::map<char, std::filesystem::path> canonicalRoots_;
  FolderCache cache_;
};

}  // namespace corvalis::platform
