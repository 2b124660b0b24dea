#pragma once
// The shell's information about a file (SHGetFileInfo's type name, display name and icon), taken from
// the machine's registry as the shell takes it: the extension's key under HKEY_CLASSES_ROOT names
// the file type's main key, whose default value is the type name and whose DefaultIcon names the
// icon ("path,index", a negative index being a resource id; "%1" the file's own icon).
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace corvalis::fileinfo {

struct ShellFileInfo {
  std::string displayName;
  std::string typeName;  // "" when the extension has no registered type name
  std::string icon;      // an icon file's bytes; "" for the generic icon
};

// `path` is the file's full Windows path, `extension` the part of its name after the last ".".
ShellFileInfo GetShellFileInfo(platform::Platform& platform, std::string_view path, std::string_view fileName,
                               std::string_view extension);

// The icon of a DefaultIcon value for the file at `path`: "" when it names no icon that can be read.
std::string IconOfDefaultIcon(platform::Platform& platform, std::string_view defaultIcon,
                              std::string_view path);

}  // namespace corvalis::fileinfo
