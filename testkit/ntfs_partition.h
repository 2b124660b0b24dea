#pragma once
// A real NTFS partition for tests: an image made by mkntfs and mounted by ntfs-3g through FUSE,
// unmounted and removed with the object. Where FUSE, mkntfs or ntfs-3g is missing the partition is
// not made and whyNot() says why, so that the test skips with that reason.
#include <filesystem>
#include <string>
#include <vector>

namespace corvalis::testkit {

class NtfsPartition {
 public:
  // An image of `megabytes` in `folder` (made), mounted at folder/mnt.
  NtfsPartition(const std::filesystem::path& folder, int megabytes, bool readOnly = false);
  ~NtfsPartition();
  NtfsPartition(const NtfsPartition&) = delete;
  NtfsPartition& operator=(const NtfsPartition&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& root() const { return mountPoint_; }
  const std::filesystem::path& image() const { return image_; }
  // Unmounts and mounts again (read-only or not): what another program sees after a restart.
  bool remount(bool readOnly);

 private:
  bool mount(bool readOnly);
  void unmount();
  std::filesystem::path image_;
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
  std::string whyNot_;
};

// Runs a command (no shell); its exit code, -1 when it could not run.
int runCommand(const std::vector<std::string>& args);

// Makes `image` an empty (sparse) file of `megabytes` for a file system; false when it cannot.
bool makeImageFile(const std::filesystem::path& image, int megabytes);

// Lays out a small Windows 2000 installation on a partition's root: WINNT with system32\config
// holding the SOFTWARE and SYSTEM hives (version 5.0.2195, Service Pack 4), DEFAULT (short dates
// "M/d/yy"), SAM (the account Administrator) and SECURITY (the Policy key), and the profiles of
// `users` under Documents and Settings with their NTUSER.DAT (the last user's changed last and the
// only one with regional settings), plus
// All Users and Default User, which are nobody's logon.
void layOutWindows2000(const std::filesystem::path& root, const std::vector<std::string>& users);

}  // namespace corvalis::testkit
