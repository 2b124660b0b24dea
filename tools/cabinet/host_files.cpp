/*
 * Reads, writes and copies whole host files through raw descriptors, and gets a file's size and
 * write time by stat or sets that time. Failures come back as text that joins a fixed phrase with
 * strerror of the current errno. Reads retry on EINTR, and writes go through platform::writeAll.
 */
#include "tools/cabinet/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_file.h"

namespace corvalis::cabinet {
namespace {

// Must be called right after the failing call, before anything else can change errno.
std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

// The fstat size only sizes the reservation; the loop reads until read returns zero, so data holds
// everything read even if the file changed size meanwhile.
bool readHostFile(const std::filesystem::path& path, std::string& data, std::string& error) {
  HostDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    error = reason("cannot open the file");
    return false;
  }
  data.clear();
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = reason("cannot read the file");
      return false;
    }
    if (n == 0) return true;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeHostFile(const std::filesystem::path& path, std::string_view data, std::string& error) {
  // Created with mode 0644, as masked by the process umask, or truncated when it exists.
  HostDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0 || !platform::writeAll(fd.get(), data)) {
    error = reason("cannot write the file");
    return false;
  }
  return true;
}

bool copyHostFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  HostDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    error = reason("cannot open the file");
    return false;
  }
  // `to` is opened only once `from` has opened, so a missing source leaves no empty target; a
  // failure later leaves the bytes copied so far in `to`.
  HostDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.get() < 0) {
    error = reason("cannot write the file");
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = reason("cannot read the file");
      return false;
    }
    if (n == 0) return true;
    if (!platform::writeAll(out.get(), {buffer, static_cast<std::size_t>(n)})) {
      error = reason("cannot write the file");
      return false;
    }
  }
}

std::optional<std::uint64_t> hostFileSize(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// stat follows links, so a link reports the time of the file it leads to.
std::optional<std::time_t> hostWriteTime(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

void setHostWriteTime(const std::filesystem::path& path, std::time_t when) {
  // UTIME_OMIT leaves the access time as it is; the write time is set in whole seconds.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace corvalis::cabinet
