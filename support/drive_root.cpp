/*
 * Turns drive arguments into root paths, and drive kinds into the text the drive routines show.
 */
#include "support/drive_root.h"

namespace corvalis::support {

std::string DriveRootOf(std::string_view drive) {
  std::string root(drive);
  // "C" gives "C:\", "C:" gives "C:\", and "C:\WINNT" is cut to "C:\"; an empty argument or one of
  // three characters is kept as given.
  if (root.size() == 1)
    root += ":\\";
  else if (root.size() == 2)
    root += "\\";
  else if (root.size() > 3)
    root.resize(3);
  return root;
}

const char* DriveKindTextOf(platform::DriveKind kind) {
  using platform::DriveKind;
  switch (kind) {
    case DriveKind::NoRootDir:
      return "Drive Unavailable";
    case DriveKind::Removable:
      return "Removeable Drive";  // the program's own spelling, which users and callers see
    case DriveKind::Fixed:
      return "Local Drive";
    case DriveKind::Remote:
      return "Network Drive";
    case DriveKind::CdRom:
      return "CDRom";
    case DriveKind::RamDisk:
      return "RamDisk";
    // The unknown kind falls through to nullptr.
    case DriveKind::Unknown:
      break;
  }
  return nullptr;
}

}  // namespace corvalis::support
