#pragma once
// CFileInfo: what the Properties dialog shows about one file's place on disk — its names (long,
// short, the shell's display and type names), folder, sizes, time stamps, attributes and icon.
// Setting FullPathName reads everything at once; a file that is not found keeps what was read before
// and only FileExists turns False. Writing a time stamp or an attribute changes the file and reads it
// again; a write that fails changes nothing. No member reports an error.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_time.h"
#include "platform/platform.h"
#include "platform/regional.h"

namespace corvalis::fileinfo {

// A date-and-time value in local time, to the whole second. A fresh object's time stamps hold the
// date 0, Saturday 30 December 1899 at midnight.
using DateTime = platform::SystemTime;
inline constexpr DateTime kDateZero{1899, 12, 6, 30, 0, 0, 0, 0};

// The file's attribute bits that CFileInfo names.
inline constexpr std::uint32_t kAttrTemporary = 0x100;
inline constexpr std::uint32_t kAttrCompressed = 0x800;

class CFileInfo {
 public:
  // The machine must outlive the object. The regional settings format dates and sizes.
  explicit CFileInfo(platform::Platform& platform);

  const std::string& FullPathName() const { return fullPathName_; }
  // Resolved as GetFullPathName does; an empty result changes nothing, any other is read at once.
  void SetFullPathName(std::string_view path);

  const std::string& FileName() const { return fileName_; }
  const std::string& FilePath() const { return filePath_; }  // ends in "\"
  const std::string& FileExtension() const { return fileExtension_; }
  const std::string& ShortPathName() const { return shortPathName_; }
  const std::string& ShortName() const { return shortName_; }
  const std::string& ShortPath() const { return shortPath_; }  // ends in "\"
  const std::string& DisplayName() const { return displayName_; }
  const std::string& TypeName() const { return typeName_; }
  bool FileExists() const { return fileExists_; }
  bool PathExists() const { return pathExists_; }
  std::uint32_t FileSize() const { return fileSize_; }
  std::uint32_t FileSizeHigh() const { return fileSizeHigh_; }
  std::uint32_t CompressedFileSize() const { return compressedSize_; }
  std::uint32_t CompressedFileSizeHigh() const { return compressedSizeHigh_; }

  const DateTime& CreationTime() const { return creationTime_; }
  const DateTime& LastAccessTime() const { return lastAccessTime_; }
  const DateTime& ModifyTime() const { return modifyTime_; }
  void SetCreationTime(const DateTime& value) { setTime(value, 0); }
  void SetLastAccessTime(const DateTime& value) { setTime(value, 1); }
  void SetModifyTime(const DateTime& value) { setTime(value, 2); }

  std::uint32_t Attributes() const { return attributes_; }
  void SetAttributes(std::uint32_t value);
  bool attrReadOnly() const { return (attributes_ & platform::kAttrReadOnly) != 0; }
  bool attrHidden() const { return (attributes_ & platform::kAttrHidden) != 0; }
  bool attrSystem() const { return (attributes_ & platform::kAttrSystem) != 0; }
  bool attrArchive() const { return (attributes_ & platform::kAttrArchive) != 0; }
  bool attrTemporary() const { return (attributes_ & kAttrTemporary) != 0; }
  bool attrCompressed() const { return (attributes_ & kAttrCompressed) != 0; }
  void SetAttrReadOnly(bool on) { setBit(platform::kAttrReadOnly, on); }
  void SetAttrHidden(bool on) { setBit(platform::kAttrHidden, on); }
  void SetAttrSystem(bool on) { setBit(platform::kAttrSystem, on); }
  void SetAttrArchive(bool on) { setBit(platform::kAttrArchive, on); }
  // The temporary and compressed bits are the file system's to set: writing them does nothing.
  void SetAttrTemporary(bool) {}
  void SetAttrCompressed(bool) {}

  // The shell's icon of the file as the bytes of an icon file; empty for the generic icon.
  const std::string& hIcon() const { return icon_; }

  // Reads everything again from the file system.
  void Refresh();

  // The long date, one blank, the long time (the regional settings' formats).
  std::string FormatFileDate(const DateTime& dt) const;
  // "1,023 bytes", "1.50KB (1,536 bytes)", "12.3MB (...)", "1.00GB (...)". The whole 64-bit size is
  // taken, so files of 2 GB and more show their size too.
  std::string FormatFileSize(std::int64_t size) const;

 private:
  void setTime(const DateTime& value, int which);
  bool setFileTimeOf(const DateTime& value, int which);
  void setBit(std::uint32_t bit, bool on);
  std::string longFolderPath(const std::string& path) const;

  platform::Platform& platform_;
  platform::RegionalSettings regional_;
  std::string fullPathName_;
  std::string fileName_;
  std::string filePath_;
  std::string fileExtension_;
  std::string shortPathName_;
  std::string shortName_;
  std::string shortPath_;
  std::string displayName_;
  std::string typeName_;
  bool fileExists_ = false;
  bool pathExists_ = false;
  std::uint32_t fileSize_ = 0;
  std::uint32_t fileSizeHigh_ = 0;
  std::uint32_t compressedSize_ = 0;
  std::uint32_t compressedSizeHigh_ = 0;
  DateTime creationTime_ = kDateZero;
  DateTime lastAccessTime_ = kDateZero;
  DateTime modifyTime_ = kDateZero;
  std::uint32_t attributes_ = 0;
  std::string icon_;
};

// TrimNull: the text before its first NUL; without a NUL, the text with its blanks trimmed.
std::string TrimNull(std::string_view text);

}  // namespace corvalis::fileinfo
