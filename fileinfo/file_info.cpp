/*
 * CFileInfo collects one file's details from the platform's file system and shell. SetFullPathName
 * resolves and keeps the full path, then Refresh reads the find data, the long folder path, the
 * short names, the compressed size, the icon, the display name and the type name into its fields.
 * The time and attribute setters write through the file system and run Refresh again only after
 * success, so the fields follow the disk. Dates are local times without milliseconds, and sizes
 * and dates are formatted with the regional settings read from the registry when the platform has
 * one.
 */
#include "fileinfo/file_info.h"

#include <sys/stat.h>

#include "codepage/codepage.h"
#include "fileinfo/shell_file_info.h"

namespace corvalis::fileinfo {
namespace {

// SetFullPathName ignores a resolved path of 260 characters or more and keeps the previous one.
constexpr std::size_t kMaxPath = 260;

DateTime fileTimeToDate(platform::FileTime time) {
  DateTime dt = platform::localTimeOf(time);
  // Milliseconds are dropped both ways, so a date read here and written back matches to the
  // second.
  dt.milliseconds = 0;
  return dt;
}

platform::FileTime dateToFileTime(const DateTime& dt) {
  DateTime whole = dt;
  whole.milliseconds = 0;
  return platform::fileTimeFromLocal(whole);
}

// GetCompressedFileSize: the size, or for a compressed file what it takes on the drive.
std::uint64_t compressedSizeOf(const platform::FileSystem& files, std::string_view path, std::uint64_t size,
                               std::uint32_t attributes) {
  // An uncompressed file takes its plain size. Otherwise the host file's allocated blocks count,
  // 512 bytes each in st_blocks; an empty host path or a failed stat falls back to the plain size.
  if ((attributes & kAttrCompressed) == 0) return size;
  const auto host = files.hostPathForReading(path);
  struct stat st {};
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return size;
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

}  // namespace

// Text is cut at its first NUL, with no space trimming in that case; otherwise leading and
// trailing spaces go: "  a b  " gives "a b", and all spaces give "".
std::string TrimNull(std::string_view text) {
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) return std::string(text.substr(0, nul));
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

CFileInfo::CFileInfo(platform::Platform& platform)
    : platform_(platform),
      regional_(platform.hasRegistry() ? platform::RegionalSettings::read(platform.registry())
                                       : platform::RegionalSettings()) {}

void CFileInfo::SetFullPathName(std::string_view path) {
  std::string full = platform_.files().fullPathName(path);
  if (full.empty() || full.size() >= kMaxPath) return;
  fullPathName_ = std::move(full);
  Refresh();
}

void CFileInfo::Refresh() {
  const platform::FileSystem& files = platform_.files();
  const auto found = files.find(fullPathName_);
  // A missing file changes only fileExists_; the other fields keep what the last successful read
  // stored.
  if (found.empty()) {
    fileExists_ = false;
    return;
  }
  const platform::FindData& data = found.front();
  fileExists_ = true;
  pathExists_ = true;
  // The 64-bit size is kept as two 32-bit halves, low and high.
  fileSize_ = static_cast<std::uint32_t>(data.size);
  fileSizeHigh_ = static_cast<std::uint32_t>(data.size >> 32);
  attributes_ = data.attributes;
  creationTime_ = fileTimeToDate(data.creationTime);
  lastAccessTime_ = fileTimeToDate(data.lastAccessTime);
  modifyTime_ = fileTimeToDate(data.lastWriteTime);
  fileName_ = TrimNull(data.name);

  const auto slash = fullPathName_.rfind('\\');
  // The folder part, with its trailing backslash, is turned into its long form; the full path is
  // rebuilt from it and the name from the find data. An empty result leaves filePath_ as a single
  // backslash.
  filePath_ = longFolderPath(slash == std::string::npos ? fullPathName_ : fullPathName_.substr(0, slash + 1));
  if (filePath_.empty() || filePath_.back() != '\\') filePath_ += '\\';
  fullPathName_ = filePath_ + fileName_;

  const auto dot = fileName_.rfind('.');
  // A name without a dot leaves fileExtension_ as it was.
  if (dot != std::string::npos) fileExtension_ = fileName_.substr(dot + 1);

  shortName_ = TrimNull(data.shortName);
  if (shortName_.empty()) shortName_ = codepage::ansiUpper(fileName_);
  if (const auto shortPath = files.shortPathName(fullPathName_); shortPath && !shortPath->empty()) {
    shortPathName_ = *shortPath;
    // The short folder is the short path minus the short name's length: C:\WINNT\NOTEPAD.EXE minus
    // NOTEPAD.EXE gives C:\WINNT\.
    shortPath_ = shortPathName_.size() >= shortName_.size()
                     ? shortPathName_.substr(0, shortPathName_.size() - shortName_.size())
                     : std::string();
  }

  const std::uint64_t compressed = compressedSizeOf(files, fullPathName_, data.size, attributes_);
  compressedSize_ = static_cast<std::uint32_t>(compressed);
  compressedSizeHigh_ = static_cast<std::uint32_t>(compressed >> 32);

  ShellFileInfo shell = GetShellFileInfo(platform_, fullPathName_, fileName_, fileExtension_);
  icon_ = std::move(shell.icon);
  displayName_ = TrimNull(shell.displayName);
  typeName_ = TrimNull(shell.typeName);
  // Without a shell type name the extension is used: "txt" gives "TXT File", and no extension
  // gives "File".
  if (typeName_.empty()) typeName_ = TrimNull(codepage::ansiUpper(fileExtension_) + " File");
}

// The folder with every component in its stored long form and the drive letter in upper case.
std::string CFileInfo::longFolderPath(const std::string& given) const {
  std::string path = given;
  // A root such as "c:\" only has its letter upper-cased, a UNC \\server\share is returned as
  // given, and a path without a backslash is upper-cased. Otherwise the parent is resolved first
  // and the stored name appended: "c:\winnt\system32" gives "C:" + "\" + the stored WINNT + "\" +
  // the stored system32. A missing component or one that is not a folder gives an empty string.
  if (path.size() >= 2 && path.compare(path.size() - 2, 2, ":\\") == 0) return codepage::ansiUpper(path);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.size() > 2 && path.compare(0, 2, "\\\\") == 0) {
    const auto share = path.find('\\', 3);
    if (share != std::string::npos && path.find('\\', share + 1) == std::string::npos) return path;
  }
  const auto slash = path.rfind('\\');
  if (slash == std::string::npos) return codepage::ansiUpper(path);
  const auto found = platform_.files().find(path);
  if (found.empty() || (found.front().attributes & platform::kAttrDirectory) == 0) return {};
  return longFolderPath(path.substr(0, slash)) + "\\" + found.front().name;
}

void CFileInfo::setTime(const DateTime& value, int which) {
  // Refresh runs only when the time was written.
  if (setFileTimeOf(value, which)) Refresh();
}

// The file is opened for writing to set its time: a read-only file or one a program has loaded
// refuses, as on Windows.
bool CFileInfo::setFileTimeOf(const DateTime& value, int which) {
  if (!fileExists_) return false;
  platform::FileSystem& files = platform_.files();
  const std::uint32_t attributes = files.attributes(fullPathName_);
  if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrReadOnly) != 0 ||
      files.inUse(fullPathName_))
    return false;
  const platform::FileTime time = dateToFileTime(value);
  std::optional<platform::FileTime> creation;
  std::optional<platform::FileTime> lastAccess;
  std::optional<platform::FileTime> lastWrite;
  // 0 sets the creation time, 1 the last access and 2 the last write; any other value passes no
  // time to setTimes.
  if (which == 0) creation = time;
  if (which == 1) lastAccess = time;
  if (which == 2) lastWrite = time;
  return files.setTimes(fullPathName_, creation, lastAccess, lastWrite) == platform::kErrorSuccess;
}

void CFileInfo::SetAttributes(std::uint32_t value) {
  // Nothing is written when the value is unchanged or the file does not exist.
  if (value == attributes_ || !fileExists_) return;
  if (platform_.files().setAttributes(fullPathName_, value) == platform::kErrorSuccess) Refresh();
}

void CFileInfo::setBit(std::uint32_t bit, bool on) {
  // Sets or clears one bit and leaves the other attributes as they are.
  SetAttributes(on ? attributes_ | bit : attributes_ & ~bit);
}

std::string CFileInfo::FormatFileDate(const DateTime& dt) const {
  return regional_.longDate(dt) + " " + regional_.longTime(dt);
}

std::string CFileInfo::FormatFileSize(std::int64_t size) const {
  const std::string bytes = regional_.formatNumber(static_cast<double>(size), "#,##0");
  // Sizes under 1024 show only bytes. The unit and decimals follow the whole kilobytes: 1536 bytes
  // is 1 KB, so it shows "1.50KB (1,536 bytes)" with the regional separators, and 1,048,576 bytes
  // is 1024 KB, which gives "1.00MB".
  if (size < 1024) return bytes + " bytes";
  const std::int64_t kilobytes = size / 1024;
  const double value = static_cast<double>(size);
  std::string shortForm;
  if (kilobytes < 10)
    shortForm = regional_.formatNumber(value / 1024, "0.00") + "KB";
  else if (kilobytes < 100)
    shortForm = regional_.formatNumber(value / 1024, "0.0") + "KB";
  else if (kilobytes < 1000)
    shortForm = regional_.formatNumber(value / 1024, "0") + "KB";
  else if (kilobytes < 10000)
    shortForm = regional_.formatNumber(value / 1048576, "0.00") + "MB";
  else if (kilobytes < 100000)
    shortForm = regional_.formatNumber(value / 1048576, "0.0") + "MB";
  else if (kilobytes < 1000000)
    shortForm = regional_.formatNumber(value / 1048576, "0") + "MB";
  else
    shortForm = regional_.formatNumber(value / 1048576 / 1024, "0.00") + "GB";
  return shortForm + " (" + bytes + " bytes)";
}

}  // namespace corvalis::fileinfo
