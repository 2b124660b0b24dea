#pragma once
// Host files below the Windows layer: descriptors that close themselves, writes that finish, and the
// machine's own input files (machine.ini, processes.txt, INI files read whole). Anything at an input
// file's path that is not a readable file — a folder, a device, a file without read permission — is
// told in one line naming the file, never thrown.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvalis::platform {

// A host file descriptor closed when it goes.
class HostDescriptor {
 public:
  explicit HostDescriptor(int fd) : fd_(fd) {}
  ~HostDescriptor();
  HostDescriptor(const HostDescriptor&) = delete;
  HostDescriptor& operator=(const HostDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the host reports a failure (a write it could not finish after all).
  [[nodiscard]] bool close();

 private:
  int fd_;
};

enum class HostRead { Ok, Missing, Failed };

// The whole file into `text`. Missing: nothing is at the path (text empty). Failed: `error` holds
// "<file>: <why>".
HostRead readHostFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Writes every byte to a host file descriptor, going on after partial writes and interruptions; false
// when the host refuses (errno tells why).
[[nodiscard]] bool writeAll(int fd, std::string_view data);

}  // namespace corvalis::platform
