/*
 * Reads and writes host files through raw descriptors: readHostFile checks what stands at the path
 * before reading it whole, and writeAll repeats writes until every byte is out. Failures come back
 * as a value or false, never as an exception.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvalis::platform {

HostDescriptor::~HostDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool HostDescriptor::close() {
  const int fd = fd_;
  fd_ = -1;
  // fd_ is set to -1 before closing, so the destructor never closes the same descriptor a second
  // time, even when this close fails.
  return fd >= 0 && ::close(fd) == 0;
}

HostRead readHostFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  text.clear();
  const auto fail = [&](const std::string& why) {
    error = file.string() + ": " + why;
    return HostRead::Failed;
  };
  // O_NONBLOCK: a FIFO at the path must not hang the program; it is refused below as not a file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return HostRead::Missing;
    if (errno == EISDIR) return fail("is a folder, not a file");
    return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  // When fstat itself fails, st stays zeroed, so the folder test below is false and the message
  // says "is not a regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return fail(folder ? "is a folder, not a file" : "is not a regular file");
  }
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      text.clear();
      return fail(std::string("cannot be read (") + std::strerror(saved) + ")");
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return HostRead::Ok;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a refusal, so the loop cannot spin forever.
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace corvalis::platform
