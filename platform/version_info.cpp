// GetFileVersionInfoSize and GetFileVersionInfo: the version block of a file on the machine.
#include "platform/version_info.h"

#include "pe/image.h"

namespace corvalis::platform {

// The block is the resource exactly as the file holds it; verQueryValue turns its texts into
// Windows-1252 when asked, so no converted copy rides along as it does on Windows.
bool getFileVersionInfo(const FileSystem& files, std::string_view path, std::string& block) {
  WinError error = kErrorSuccess;
  const auto host = files.hostPathForReading(path, &error);
  if (host.empty()) return false;
  auto resource = pe::readVersionResource(host);
  if (!resource) return false;
  block = std::move(*resource);
  return true;
}

std::uint32_t getFileVersionInfoSize(const FileSystem& files, std::string_view path) {
  std::string block;
  return getFileVersionInfo(files, path, block) ? static_cast<std::uint32_t>(block.size()) : 0;
}

}  // namespace corvalis::platform
