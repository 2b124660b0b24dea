// GetFileVersionInfoSize and GetFileVersionInfo: the version block of a file on the machine.
#include "platform/version_info.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pe/image.h"
#include "platform/win_error.h"

namespace corvalis::platform {

namespace {

// Why the reader could not open a file the machine lists: asked again of the host, without waiting on
// a pipe. A file that opens now is no regular file (or has just changed): no permission to read it.
WinError openError(const std::filesystem::path& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errorFromErrno(errno);
  ::close(fd);
  return kErrorAccessDenied;
}

}  // namespace

// The block is the resource exactly as the file holds it; verQueryValue turns its texts into
// Windows-1252 when asked, so no converted copy rides along as it does on Windows.
VersionBlock readVersionBlock(const FileSystem& files, std::string_view path) {
  WinError error = kErrorSuccess;
  const auto host = files.hostPathForReading(path, &error);
  if (host.empty()) return {{}, error};
  return readVersionBlockOfHostFile(host);
}

VersionBlock readVersionBlockOfHostFile(const std::filesystem::path& host) {
  VersionBlock result;
  auto resource = pe::readVersionResource(host);
  if (resource) {
    result.block = std::move(*resource);
  } else if (resource.error() == pe::Error::Unreadable) {
    result.error = openError(host);
  }
  return result;
}

bool getFileVersionInfo(const FileSystem& files, std::string_view path, std::string& block) {
  VersionBlock read = readVersionBlock(files, path);
  if (read.block.empty()) return false;
  block = std::move(read.block);
  return true;
}

std::uint32_t getFileVersionInfoSize(const FileSystem& files, std::string_view path) {
  std::string block;
  return getFileVersionInfo(files, path, block) ? static_cast<std::uint32_t>(block.size()) : 0;
}

}  // namespace corvalis::platform
