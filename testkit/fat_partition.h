#pragma once
// A real FAT32 partition for tests: an image made by mkfs.vfat (dosfstools) and mounted by the
// kernel's vfat through a loop device, unmounted and removed with the object. Mounting needs root, a
// loop device and vfat in the kernel; where one is missing the partition is not made and whyNot()
// says which, so that the test skips with that reason.
#include <filesystem>
#include <string>

namespace corvalis::testkit {

class FatPartition {
 public:
  // An image of `megabytes` (at least 33, FAT32's least) in `folder` (made), mounted at folder/mnt.
  FatPartition(const std::filesystem::path& folder, int megabytes);
  ~FatPartition();
  FatPartition(const FatPartition&) = delete;
  FatPartition& operator=(const FatPartition&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& root() const { return mountPoint_; }

 private:
  std::filesystem::path image_;
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace corvalis::testkit
