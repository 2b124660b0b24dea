#include "tools/cabinet/mspack_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/host_file.h"
#include "tools/cabinet/host_files.h"

namespace corvalis::cabinet {
namespace {

// libmspack only passes its file handles back to the system that made them; ours hold a descriptor,
// and a file being written holds a buffer: libmspack writes some formats a byte at a time (SZDD's
// whole output), which unbuffered would be a system call per byte.
constexpr std::size_t kWriteBuffer = 1 << 16;
// A write of this much or more goes straight to the file: the cabinet decoders write whole 32 KB
// blocks, and copying them through the buffer would only touch its pages, which a tool started once
// per file pays for on each start.
constexpr std::size_t kDirectWrite = 1 << 12;

struct HostFile {
  int fd = -1;
  bool* writeFailed = nullptr;  // the flag of the MspackIo that opened the file
  std::unique_ptr<char[]> pending;
  std::size_t used = 0;
};

HostFile* hostFile(mspack_file* file) { return reinterpret_cast<HostFile*>(file); }

// Far above any window or block libmspack needs for the formats we read (LZX's largest window is
// 2 MB); a request beyond it can only come from a damaged header.
constexpr std::size_t kLargestAllocation = 64u << 20;

// Writes out what the buffer holds; false (and the file marked failed) when the host refuses it.
bool flush(HostFile& file) {
  if (file.used == 0) return true;
  const bool ok = platform::writeAll(file.fd, {file.pending.get(), file.used});
  file.used = 0;
  if (!ok && file.writeFailed) *file.writeFailed = true;
  return ok;
}

mspack_file* openFile(mspack_system* self, const char* filename, int mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case MSPACK_SYS_OPEN_READ:
      flags |= O_RDONLY;
      break;
    case MSPACK_SYS_OPEN_WRITE:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case MSPACK_SYS_OPEN_UPDATE:
      flags |= O_RDWR;
      break;
    case MSPACK_SYS_OPEN_APPEND:
      flags |= O_WRONLY | O_APPEND;
      break;
    default:
      return nullptr;
  }
  const int fd = ::open(filename, flags, 0644);
  if (fd < 0) return nullptr;
  auto* file = new (std::nothrow) HostFile{fd, &MspackIo::failureFlagOf(self), nullptr, 0};
  if (file && mode != MSPACK_SYS_OPEN_READ) file->pending.reset(new (std::nothrow) char[kWriteBuffer]);
  if (!file || (mode != MSPACK_SYS_OPEN_READ && !file->pending)) {
    delete file;
    ::close(fd);
    return nullptr;
  }
  return reinterpret_cast<mspack_file*>(file);
}

void closeFile(mspack_file* file) {
  if (!file) return;
  HostFile* host = hostFile(file);
  (void)flush(*host);
  if (::close(host->fd) != 0 && host->pending && host->writeFailed) *host->writeFailed = true;
  delete host;
}

int readFile(mspack_file* file, void* buffer, int bytes) {
  if (!file || bytes < 0 || !flush(*hostFile(file))) return -1;
  auto* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < bytes) {
    const ssize_t n = ::read(hostFile(file)->fd, out + done, static_cast<std::size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int writeFile(mspack_file* file, void* buffer, int bytes) {
  if (!file || bytes < 0 || !hostFile(file)->pending) return -1;
  HostFile& host = *hostFile(file);
  const auto size = static_cast<std::size_t>(bytes);
  // SZDD's decoder writes its whole output a byte at a time.
  if (size == 1 && host.used < kWriteBuffer) {
    host.pending[host.used++] = *static_cast<const char*>(buffer);
    return 1;
  }
  if ((host.used + size > kWriteBuffer || size >= kDirectWrite) && !flush(host)) return -1;
  if (size >= kDirectWrite) {
    if (!platform::writeAll(host.fd, {static_cast<const char*>(buffer), size})) {
      if (host.writeFailed) *host.writeFailed = true;
      return -1;
    }
    return bytes;
  }
  std::memcpy(host.pending.get() + host.used, buffer, size);
  host.used += size;
  return bytes;
}

int seekFile(mspack_file* file, off_t offset, int mode) {
  if (!file || !flush(*hostFile(file))) return -1;
  int whence = SEEK_SET;
  if (mode == MSPACK_SYS_SEEK_CUR) whence = SEEK_CUR;
  if (mode == MSPACK_SYS_SEEK_END) whence = SEEK_END;
  return ::lseek(hostFile(file)->fd, offset, whence) < 0 ? -1 : 0;
}

off_t tellFile(mspack_file* file) {
  return file && flush(*hostFile(file)) ? ::lseek(hostFile(file)->fd, 0, SEEK_CUR) : -1;
}

void quiet(mspack_file*, const char*, ...) {}

void* allocate(mspack_system*, std::size_t bytes) {
  return bytes > kLargestAllocation ? nullptr : std::malloc(bytes);
}

void release(void* p) { std::free(p); }

void copyBytes(void* src, void* dest, std::size_t bytes) { std::memmove(dest, src, bytes); }

}  // namespace

MspackIo::MspackIo() {
  system_.calls = mspack_system{openFile, closeFile, readFile, writeFile, seekFile, tellFile,
                                quiet,    allocate,  release,  copyBytes, nullptr};
}

bool& MspackIo::failureFlagOf(mspack_system* system) {
  // The calls are the first member of the standard-layout System, so the two share one address.
  static_assert(std::is_standard_layout_v<System>);
  return reinterpret_cast<System*>(system)->writeFailed;
}

std::string mspackErrorText(int code) {
  switch (code) {
    case MSPACK_ERR_OK:
      return "no error";
    case MSPACK_ERR_OPEN:
      return "cannot open the file";
    case MSPACK_ERR_READ:
      return "cannot read the file (it may be cut short)";
    case MSPACK_ERR_WRITE:
      return "cannot write the output";
    case MSPACK_ERR_SEEK:
      return "the file is cut short";
    case MSPACK_ERR_NOMEMORY:
      return "not enough memory";
    case MSPACK_ERR_SIGNATURE:
      return "the file is not in a known compressed format";
    case MSPACK_ERR_DATAFORMAT:
      return "the file's headers are damaged";
    case MSPACK_ERR_CHECKSUM:
      return "the compressed data fails its checksum";
    case MSPACK_ERR_DECRUNCH:
      return "the compressed data is damaged";
    default:
      return "the compressed data cannot be read (error " + std::to_string(code) + ")";
  }
}

}  // namespace corvalis::cabinet
