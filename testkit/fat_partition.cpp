/*
 * Builds a FAT32 test partition. The constructor creates the folder and the mount point, then
 * checks for root and the loop device. It sizes a sparse image with makeImageFile, formats it with
 * mkfs.vfat through runCommand and mounts it, and the first step that fails sets whyNot_ and
 * stops. The destructor unmounts only when mounted_ is set, then removes the image and the mount
 * folder.
 */
#include "testkit/fat_partition.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "testkit/ntfs_partition.h"

namespace corvalis::testkit {
namespace fs = std::filesystem;

namespace {

// Lines in /proc/filesystems are either a bare name or a flag such as nodev, a tab and then the
// name. A line counts when it ends in vfat and that is the whole line or follows a tab, so a
// longer name merely ending in vfat does not match.
bool kernelHasVfat() {
  std::ifstream in("/proc/filesystems");
  for (std::string line; std::getline(in, line);)
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, "vfat") == 0 &&
        (line.size() == 4 || line[line.size() - 5] == '\t'))
      return true;
  return false;
}

}  // namespace

FatPartition::FatPartition(const fs::path& folder, int megabytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  image_ = folder / "fat.img";
  mountPoint_ = folder / "mnt";
  fs::create_directories(mountPoint_, ec);
  // Checked before the image is made, so a run without root leaves only the empty folders behind.
  if (::geteuid() != 0) {
    whyNot_ = "mounting a FAT image through a loop device needs root";
    return;
  }
  if (::access("/dev/loop-control", R_OK | W_OK) != 0) {
    whyNot_ = "no loop device here (/dev/loop-control cannot be opened)";
    return;
  }
  if (!makeImageFile(image_, megabytes)) {
    whyNot_ = "the image file cannot be made";
    return;
  }
  if (runCommand({"mkfs.vfat", "-F", "32", image_.string()}) != 0) {
    whyNot_ = "mkfs.vfat (package dosfstools) is missing or failed";
    return;
  }
  // The kernel may load vfat on demand, so a missing entry is only the reason when the mount fails.
  mounted_ = runCommand({"mount", "-t", "vfat", "-o", "loop,iocharset=utf8", image_.string(),
                         mountPoint_.string()}) == 0;
  if (!mounted_)
    whyNot_ = kernelHasVfat() ? "the FAT image cannot be mounted through a loop device here"
                              : "this kernel has no vfat file system (not in /proc/filesystems, no module)";
}

// While the mount is busy, the unmount is retried up to 50 times 100 ms apart, about five seconds.
// The image is removed whether or not the unmount succeeded, with errors ignored.
FatPartition::~FatPartition() {
  if (mounted_)
    for (int i = 0; i < 50 && ::umount(mountPoint_.c_str()) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::error_code ec;
  fs::remove(image_, ec);
  fs::remove(mountPoint_, ec);
}

}  // namespace corvalis::testkit
