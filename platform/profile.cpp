/*
 * Resolves a profile file name to a Windows path, then reads or writes one key of that INI file
 * through the machine's FileSystem. A read parses the whole file with IniDocument and falls back
 * to the trimmed default, cut to fit the caller's buffer. A write first checks the existing file's
 * attributes and whether it is in use, parses it and sets the key. It then saves the whole
 * document over the host file and puts back the old attributes (with archive added) and the old
 * creation time.
 */
#include "platform/profile.h"

#include <optional>

#include "platform/ini_document.h"
#include "platform/path_metadata.h"

namespace corvalis::platform {

std::string profilePath(const FileSystem& files, std::string_view fileName) {
  // A name with no backslash, slash or colon is bare: "win.ini" with the Windows folder "C:\WINNT"
  // gives "C:\WINNT\win.ini". The separator is added only when the folder does not already end in
  // one.
  if (fileName.find_first_of("\\/:") == std::string_view::npos) {
    std::string path = files.machine().description().windowsFolder;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += fileName;
    return path;
  }
  return files.fullPathName(fileName);
}

std::uint32_t getPrivateProfileString(const FileSystem& files, std::string_view section, std::string_view key,
                                      std::string_view defaultValue, std::string& out,
                                      std::uint32_t bufferSize, std::string_view fileName) {
  out.clear();
  // A zero-size buffer holds not even the terminator, so nothing is read and 0 is returned.
  if (bufferSize == 0) return 0;
  std::optional<std::string> value;
  std::string text;
  // A file that cannot be read counts as missing, so the default is given.
  if (files.readFile(profilePath(files, fileName), text) == kErrorSuccess)
    value = IniDocument::parse(text).get(section, key);
  if (value) {
    out = std::move(*value);
  } else {
    // Windows strips the default's trailing blanks.
    out = std::string(defaultValue);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  // One place is left for the terminator: with bufferSize 5, "abcdef" becomes "abcd" and 4 is
  // returned.
  if (out.size() > bufferSize - 1) out.resize(bufferSize - 1);
  return static_cast<std::uint32_t>(out.size());
}

[[nodiscard]] WinError writePrivateProfileString(FileSystem& files, std::string_view section,
                                                 std::string_view key, std::string_view value,
                                                 std::string_view fileName) {
  const std::string path = profilePath(files, fileName);
  const ResolvedPath resolved = files.resolve(path);
  // A path that cannot be resolved, such as one whose folder is missing, fails before anything is
  // read or written.
  if (resolved.error != kErrorSuccess) return resolved.error;
  IniDocument doc;
  std::optional<std::uint32_t> keptAttributes;
  std::optional<FileTime> keptCreation;
  if (resolved.exists) {
    const std::uint32_t attributes = files.attributes(path);
    // Attributes that cannot be read are treated like a read-only file.
    if (attributes == kInvalidAttributes) return kErrorAccessDenied;
    if (attributes & (kAttrReadOnly | kAttrDirectory)) return kErrorAccessDenied;
    if (files.inUse(path)) return kErrorSharingViolation;
    std::string text;
    if (const WinError e = files.readFile(path, text); e != kErrorSuccess) return e;
    doc = IniDocument::parse(text);
    // These are taken before the save, because saving replaces the host file and with it what was
    // stored for the old one.
    keptAttributes = storedAttributes(resolved.host, files.attributeStoreOf(resolved.host));
    if (const auto info = hostEntryInfo(resolved.host, files.attributeStoreOf(resolved.host)))
      keptCreation = info->creationTime;
  }
  doc.set(section, key, value);
  if (!doc.save(resolved.host)) return kErrorAccessDenied;
  // The new file replaced the old one: it keeps the old one's attributes (marked changed, as every
  // write marks a file) and its creation time, as a file rewritten in place would.
  if (keptAttributes)
    storeAttributes(resolved.host, *keptAttributes | kAttrArchive, files.attributeStoreOf(resolved.host));
  // Only the creation time is set back; the two nullopt times are left as the save made them.
  if (keptCreation)
    setHostTimes(resolved.host, keptCreation, std::nullopt, std::nullopt,
                 files.attributeStoreOf(resolved.host));
  return kErrorSuccess;
}

}  // namespace corvalis::platform
