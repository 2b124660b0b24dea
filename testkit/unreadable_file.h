#pragma once
// A file made unreadable for the length of a test, as a file whose permissions shut its reader out.
// Its permission bits are cleared; root, whom permissions do not stop, gives up the capabilities that
// pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from this thread's effective set until the
// object ends. Header only, so that the platform's own tests can use it.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace corvalis::testkit {

class UnreadableFile {
 public:
  explicit UnreadableFile(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    permissions_ = std::filesystem::status(file_, ec).permissions();
    if (ec) return;
    std::filesystem::permissions(file_, std::filesystem::perms::none, ec);
    if (ec) return;
    if (::geteuid() == 0) dropped_ = setOverride(false);
    // Made only when an open really fails for want of permission.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else {
      made_ = errno == EACCES;
    }
  }
  ~UnreadableFile() {
    if (dropped_) setOverride(true);
    std::error_code ec;
    std::filesystem::permissions(file_, permissions_, ec);
  }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  // False where the file could not be made unreadable: the test skips then.
  bool made() const { return made_; }

 private:
  static constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

  static bool setOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    if (on) {
      data[0].effective |= kOverrides & data[0].permitted;
    } else {
      data[0].effective &= ~kOverrides;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
  }

  std::filesystem::path file_;
  std::filesystem::perms permissions_ = std::filesystem::perms::unknown;
  bool dropped_ = false;
  bool made_ = false;
};

}  // namespace corvalis::testkit
