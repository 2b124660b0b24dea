// Existence tests, short paths and folder creation for Windows paths of the machine.
#include <fstream>
#include <string>

#include "support/system.h"

namespace corvalis::support {

using namespace corvalis::platform;

bool System::FileExists(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return false;
  const auto& files = platform_.files();
  const std::uint32_t attributes = files.attributes(path);
  if (attributes == kInvalidAttributes || (attributes & kAttrDirectory)) return false;
  WinError error = kErrorSuccess;
  const auto host = files.hostPathForReading(path, &error);
  if (host.empty() || error != kErrorSuccess) return false;
  // The file must really open for reading; a file locked against that does not count.
  std::ifstream probe(host, std::ios::binary);
  return probe.is_open();
}

bool System::FolderExists(std::string_view path) {
  std::string pattern(path);
  for (int i = 0; i < 4 && !pattern.empty() && pattern.back() == ' '; ++i) pattern.pop_back();
  // An empty folder still answers the search with its "." entry.
  if (pattern.empty() || pattern.back() != '\\') pattern += "\\*.*";
  WinError error = kErrorSuccess;
  return !platform_.files().find(pattern, &error).empty();
}

std::string System::ShortPathOf(std::string_view path) {
  // The program's buffer holds 300 characters with the terminator.
  constexpr std::size_t kBuffer = 300;
  WinError error = kErrorSuccess;
  const auto shortPath = platform_.files().shortPathName(path, &error);
  if (!shortPath || shortPath->size() >= kBuffer) return {};
  return *shortPath;
}

std::int16_t System::MakeFolderPath(std::string_view path) {
  std::string folder(path);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  try {
    return platform_.files().makeSureDirectoryPathExists(folder) ? 1 : 0;
  } catch (const std::exception&) {
    dialogs_.messageBox("Unable to create " + folder, ui::kOkOnly, AppTitle);
    return 0;
  }
}

}  // namespace corvalis::support
