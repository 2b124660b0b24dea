/*
 * Looks up a file's type name and icon under HKEY_CLASSES_ROOT through the platform's registry,
 * and loads the icon from the program or library that a DefaultIcon value names. GetShellFileInfo
 * goes from the extension's key to the type's main key and reads its default value and its
 * DefaultIcon subkey. It passes that value to IconOfDefaultIcon, which splits off the index,
 * expands the Windows folder variables and takes the icon out of the PE image.
 */
#include "fileinfo/shell_file_info.h"

#include <charconv>

#include "codepage/codepage.h"
#include "pe/byte_source.h"
#include "pe/icon_resource.h"

namespace corvalis::fileinfo {
namespace {

// The default value of a key of HKEY_CLASSES_ROOT; "" when it is missing or not text.
std::string classesDefault(platform::Platform& platform, std::string_view key) {
  // Without a registry, or for an empty key, the lookup answers "", so a chained lookup that
  // starts from an empty result also gives "".
  if (!platform.hasRegistry() || key.empty()) return {};
  platform::Registry& registry = platform.registry();
  platform::HKey open = 0;
  if (registry.openKey(platform::kHKeyClassesRoot, key, open) != platform::kErrorSuccess) return {};
  // Holds the opened key for the rest of the function, across every early return.
  platform::RegKeyHandle handle(registry, open);
  std::uint32_t type = 0;
  std::string data;
  // The empty value name selects the key's default value.
  if (registry.queryValue(open, "", &type, &data) != platform::kErrorSuccess) return {};
  if (type != platform::kRegSz && type != platform::kRegExpandSz) return {};
  const auto end = data.find('\0');
  if (end != std::string::npos) data.resize(end);
  return data;
}

// %SystemRoot% and %windir%, the variables the shell's DefaultIcon values use.
std::string expandFolders(platform::Platform& platform, std::string text) {
  const std::string windows = platform.machine().description().windowsFolder;
  for (const char* variable : {"%systemroot%", "%windir%"}) {
    const std::string_view name(variable);
    // The search runs on a lower-cased copy that is made again after each replacement, so every
    // occurrence is replaced whatever its case: "%SystemRoot%\x.dll" becomes the Windows folder
    // followed by "\x.dll".
    for (;;) {
      const std::string lower = codepage::ansiLower(text);
      const auto at = lower.find(name);
      if (at == std::string::npos) break;
      text.replace(at, name.size(), windows);
    }
  }
  return text;
}

std::string trimmed(std::string_view text) {
  // Only blanks are trimmed, not tabs; an all-blank text gives "".
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::string IconOfDefaultIcon(platform::Platform& platform, std::string_view defaultIcon,
                              std::string_view path) {
  std::string source = trimmed(defaultIcon);
  std::optional<std::uint16_t> id;
  // The last comma splits the path from the index, so commas inside the path survive.
  const auto comma = source.rfind(',');
  if (comma != std::string::npos) {
    const std::string index = trimmed(std::string_view(source).substr(comma + 1));
    source = trimmed(std::string_view(source).substr(0, comma));
    int number = 0;
    // The index must parse to its end: "-154" gives id 154, while "0", "3", "-0" or "x" leave id
    // empty.
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), number);
    // A negative index is a resource id; a positive one counts groups, and the first stands for any.
    if (error == std::errc() && end == index.data() + index.size() && number < 0 && number >= -0xFFFF)
      id = static_cast<std::uint16_t>(-number);
  }
  // Quotes are stripped only after the index is split off, so "\"C:\a b.exe\",-1" gives the path
  // C:\a b.exe.
  if (source.size() >= 2 && source.front() == '"' && source.back() == '"')
    source = source.substr(1, source.size() - 2);
  // "%1" must be the whole path part; it then stands for the file itself.
  if (source == "%1") source = std::string(path);
  source = expandFolders(platform, source);
  if (source.empty()) return {};
  // Each step that follows (host path, file, PE image, icon group) ends with "" when it fails.
  const auto host = platform.files().hostPathForReading(source);
  if (host.empty()) return {};
  const auto file = pe::FileSource::open(host);
  if (!file) return {};
  const auto image = pe::Image::open(*file);
  if (!image) return {};
  auto icon = pe::iconFileOf(*image, id);
  return icon ? std::move(*icon) : std::string();
}

ShellFileInfo GetShellFileInfo(platform::Platform& platform, std::string_view path, std::string_view fileName,
                               std::string_view extension) {
  ShellFileInfo info;
  info.displayName = std::string(fileName);
  const std::string mainKey =
      extension.empty() ? std::string() : classesDefault(platform, "." + std::string(extension));
  info.typeName = classesDefault(platform, mainKey);
  const std::string defaultIcon = classesDefault(platform, mainKey.empty() ? "" : mainKey + "\\DefaultIcon");
  // Programs and libraries without a registered icon show their own first icon, as the shell does.
  const std::string lower = codepage::ansiLower(extension);
  // A registered DefaultIcon wins over the own-icon rule; other extensions that have no
  // DefaultIcon keep the generic icon, an empty string.
  if (!defaultIcon.empty())
    info.icon = IconOfDefaultIcon(platform, defaultIcon, path);
  else if (lower == "exe" || lower == "dll" || lower == "ocx" || lower == "cpl" || lower == "scr")
    info.icon = IconOfDefaultIcon(platform, "%1", path);
  return info;
}

}  // namespace corvalis::fileinfo
