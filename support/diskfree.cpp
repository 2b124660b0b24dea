// A drive's kind, free space and file system.
#include <cmath>
#include <string>

#include "codepage/codepage.h"
#include "support/drive_root.h"
#include "support/system.h"

namespace corvalis::support {

void System::ReadDriveInfo(std::string_view drive) {
  const std::string root = DriveRootOf(drive);
  auto& files = platform_.files();
  if (const char* kind = DriveKindTextOf(files.driveType(root))) DriveKindText = kind;
  DriveFreeKB = 0;
  const auto extended = files.diskFreeSpace(root);
  ReadVolumeInfo(root);
  // FAT volumes are measured by clusters (the old call); every other file system, FAT32 included,
  // by the extended call's byte count.
  if (FileSystemName != "FAT" && extended) {
    DriveFreeBytes = static_cast<double>(extended->totalFreeBytes);
    DriveFreeKB = std::round(DriveFreeBytes / 1024.0);
    return;
  }
  const auto old = files.diskFreeSpace(root);
  if (!old) return;
  ReadVolumeInfo(root);
  DriveFreeBytes = static_cast<double>(old->sectorsPerCluster) * old->bytesPerSector * old->freeClusters;
  DriveFreeKB = DriveFreeBytes / 1024.0;
}

void System::ReadVolumeInfo(std::string_view drive) {
  if (!drive.empty() && drive.front() == '"') drive.remove_prefix(1);
  const std::string root = DriveRootOf(drive);
  FileSystemName.clear();
  if (const auto volume = platform_.files().volumeInformation(root))
    FileSystemName = codepage::ansiUpper(volume->fileSystem);
}

}  // namespace corvalis::support
