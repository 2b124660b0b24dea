#pragma once
// A folder made read-only for the length of a test, as a machine on a read-only medium is. An
// ordinary user loses the write permission; root, whom permissions do not stop, gets the folder
// bind-mounted read-only over itself. Header only, so that the platform's own tests can use it.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace corvalis::testkit {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::geteuid() == 0) {
      mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
      if (mounted_ &&
          ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount(folder_.c_str());
        mounted_ = false;
      }
      made_ = mounted_;
    } else {
      made_ = setWritable(false);
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!mounted_ && made_) setWritable(true);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False where the folder could not be made read-only (root without the right to mount): the test
  // skips then.
  bool made() const { return made_; }

 private:
  bool setWritable(bool writable) {
    std::error_code ec;
    const auto change = [&](const std::filesystem::path& p) {
      std::filesystem::permissions(
          p,
          std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
              std::filesystem::perms::others_write,
          writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove, ec);
    };
    change(folder_);
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink(ec)) change(it->path());
    return !ec;
  }

  std::filesystem::path folder_;
  bool mounted_ = false;
  bool made_ = false;
};

}  // namespace corvalis::testkit
