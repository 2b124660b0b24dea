/*
 * Carries SendKeys strings over a local stream socket. sendKeys connects to the target process's
 * inbox path, retrying every 50 ms until its deadline, then sends a 4-byte length and the keys and
 * waits for a one-byte 'k' reply. KeystrokeInbox binds and listens on its own process's path.
 * receive accepts one sender per call, reads the same framing, runs the handler and only then
 * writes the reply, so the sender is released only after the keys were handled.
 */
#include "platform/keystrokes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace corvalis::platform {
namespace {

constexpr WinError kErrorTimeout = 1460;
// The largest key string receive accepts is 65536 bytes; a larger length closes the connection
// without reading the keys.
constexpr std::uint32_t kMaxKeys = 64 * 1024;

bool addressOf(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // sun_path must hold the path and its terminating zero, so a path as long as the array is
  // refused rather than cut short.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a receiver that went away show up as a failed send, instead of SIGPIPE
    // ending the program.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    // A zero return means the peer closed before all bytes came; it counts as a failure, like an
    // error or an expired receive timeout.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void setTimeout(int fd, int option, int ms) {
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

std::filesystem::path keystrokeInboxPath(const std::filesystem::path& machineFolder,
                                         std::uint32_t processId) {
  return machineFolder / "windows" / (std::to_string(processId) + ".keys");
}

[[nodiscard]] WinError sendKeys(const std::filesystem::path& machineFolder, std::uint32_t processId,
                                std::string_view keys, int timeoutMs) {
  sockaddr_un address{};
  if (!addressOf(keystrokeInboxPath(machineFolder, processId), address)) return kErrorFileNotFound;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kErrorFileNotFound;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      setTimeout(fd, SO_RCVTIMEO, timeoutMs);
      // The length goes in host byte order, which both ends share since they run on one machine.
      const auto size = static_cast<std::uint32_t>(keys.size());
      char confirmed = 0;
      const bool done = writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
                        writeAll(fd, keys.data(), keys.size()) && readAll(fd, &confirmed, 1);
      ::close(fd);
      // Once connected, any failure, including no 'k' within timeoutMs, reports a timeout and is
      // not retried.
      return done && confirmed == 'k' ? kErrorSuccess : kErrorTimeout;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return kErrorFileNotFound;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::unique_ptr<KeystrokeInbox> KeystrokeInbox::open(const std::filesystem::path& machineFolder,
                                                     std::string& error) {
  const std::filesystem::path path =
      keystrokeInboxPath(machineFolder, static_cast<std::uint32_t>(::getpid()));
  std::error_code ec;
  // Errors are ignored here; a folder that could not be made surfaces as a failed bind below.
  std::filesystem::create_directories(path.parent_path(), ec);
  ::chmod(path.parent_path().c_str(), 0700);
  sockaddr_un address{};
  if (!addressOf(path, address)) {
    error = "the machine folder's path is too long for a local socket";
    return nullptr;
  }
  std::filesystem::remove(path, ec);  // left by a process that had this id before
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<KeystrokeInbox>(new KeystrokeInbox(fd, path));
}

KeystrokeInbox::~KeystrokeInbox() {
  ::close(listener_);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

bool KeystrokeInbox::receive(const std::function<void(std::string_view keys)>& handle) {
  pollfd waiting{listener_, POLLIN, 0};
  // A zero poll timeout means receive never blocks when no sender is waiting.
  if (::poll(&waiting, 1, 0) <= 0) return false;
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // A sender that connects and says nothing must not hold the window.
  setTimeout(fd, SO_RCVTIMEO, 2000);
  std::uint32_t size = 0;
  std::string keys;
  bool ok = readAll(fd, reinterpret_cast<char*>(&size), sizeof size) && size <= kMaxKeys;
  if (ok) {
    keys.resize(size);
    ok = readAll(fd, keys.data(), size);
  }
  if (ok) {
    handle(keys);
    ok = writeAll(fd, "k", 1);
  }
  ::close(fd);
  return ok;
}

}  // namespace corvalis::platform
