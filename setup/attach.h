#pragma once
// A real Windows NT 4.0, 2000 or XP installation made a machine: its mounted partition is drive C,
// its registry is its own hive files, and machine.ini is filled from the installation itself. Nothing
// is copied out of the partition and nothing on it is changed by attaching.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace corvalis::setup {

struct AttachRequest {
  std::filesystem::path partition;              // the mounted Windows partition (ntfs-3g, FAT32)
  std::optional<std::filesystem::path> source;  // a CD or folder of installation files: drive D
  std::string user;                             // a profile's name; empty: the newest profile
};

struct Installation {
  platform::MachineDescription description;
  // What the user should know: the partition is read-only, attributes are kept by ntfs-3g, ...
  std::vector<std::string> notes;
};

// Reads the installation: the Windows folder (the folder of the partition's root that holds
// system32\config\software), the version from the SOFTWARE hive (CurrentVersion, CurrentBuildNumber,
// CSDVersion), the user (the profile whose NTUSER.DAT changed last unless one is named), and the
// hives (SOFTWARE, SYSTEM, the user's NTUSER.DAT, and where present DEFAULT as HKEY_USERS\.DEFAULT,
// SAM and SECURITY). The hives are opened as the machine will open
// them, so a hive in use or damaged is refused here. nullopt with one line saying why.
std::optional<Installation> readInstallation(const AttachRequest& request, std::string& error);

// Makes `machineFolder` the machine of an installation: machine.ini and an empty processes.txt (an
// offline installation runs nothing). A folder that already holds a machine is refused.
bool attachMachine(const std::filesystem::path& machineFolder, const Installation& installation,
                   std::string& error);

}  // namespace corvalis::setup
