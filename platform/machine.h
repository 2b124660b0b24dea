#pragma once
// The Windows computer Corvalis maintains: a folder with machine.ini (description), registry.db
// (the registry), processes.txt (running programs) and, by default, drives/<letter>/ (drive roots).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvalis::platform {

// GetDriveType's numbers.
enum class DriveKind : int {
  Unknown = 0,
  NoRootDir = 1,
  Removable = 2,
  Fixed = 3,
  Remote = 4,
  CdRom = 5,
  RamDisk = 6,
};

// machine.ini's word for a kind ("fixed", "cdrom", ...), and back; nullopt for an unknown word.
std::optional<DriveKind> driveKindFromWord(std::string_view word);
const char* driveKindWord(DriveKind kind);

// Where a drive keeps each file's attribute word and 8.3 name.
enum class AttributeStore {
  Own,     // our extended attributes (user.DOSATTRIB), names made up as Windows would
  Ntfs3g,  // an NTFS partition mounted by ntfs-3g: its system.ntfs_attrib_be and system.ntfs_dos_name
  Fat,     // a FAT partition mounted by the kernel's vfat: the attribute byte through its ioctls
           // (FAT_IOCTL_GET_ATTRIBUTES, FAT_IOCTL_SET_ATTRIBUTES) and the 8.3 names vfat lists
};

struct Drive {
  char letter = 'C';  // upper case
  DriveKind kind = DriveKind::Fixed;
  std::string fileSystem;          // as described; a removable or cdrom drive without media reports ""
  std::filesystem::path hostRoot;  // absolute host folder holding the drive's files
  std::optional<std::uint64_t> freeBytes;  // overrides the host's free space when set
  std::string label;
  std::uint32_t serial = 0;
  AttributeStore attributes = AttributeStore::Own;

  // A cdrom or removable drive whose folder is missing or empty holds no medium.
  bool hasMedia() const;
};

// A hive file of an attached installation and the key it stands for ("HKLM\SOFTWARE", "HKU\Alice").
struct HiveFile {
  std::string key;
  std::filesystem::path file;  // absolute host path
};

struct MachineDescription {
  int platformId = 2;  // 2 NT family, 1 the 9x family
  int major = 5;
  int minor = 0;
  int build = 2195;
  std::string windowsFolder = "C:\\WINNT";
  std::string systemFolder = "C:\\WINNT\\system32";
  std::string user = "Administrator";
  bool shutdownRight = true;
  std::string appFolder = "C:\\Program Files\\Corvalis";
  std::map<char, Drive> drives;  // by upper-case letter
  std::string servicePack;       // CSDVersion, "Service Pack 4"; empty for none
  // A real installation that does not run while we work on it: Windows itself applies the delayed
  // moves when it next starts.
  bool offline = false;
  // The registry: registry.db when empty, else these hive files.
  std::vector<HiveFile> hives;
};

class Machine {
 public:
  // Reads <folder>/machine.ini. On failure returns nullopt and an error naming the file and line
  // and how to create a machine.
  [[nodiscard]] static std::optional<Machine> load(const std::filesystem::path& folder, std::string& error);

  // Writes <folder>/machine.ini for a description (drive host roots relative to the folder are kept
  // relative). Returns false with an error text on failure.
  [[nodiscard]] static bool writeDescription(const std::filesystem::path& folder,
                                             const MachineDescription& desc, std::string& error);

  // CORVALIS_MACHINE when set, else $XDG_DATA_HOME/corvalis/machine (~/.local/share/corvalis/machine).
  static std::filesystem::path folderInUse();
  static std::filesystem::path defaultFolder();

  const std::filesystem::path& folder() const { return folder_; }
  const MachineDescription& description() const { return desc_; }
  std::filesystem::path iniPath() const { return folder_ / "machine.ini"; }
  std::filesystem::path registryPath() const { return folder_ / "registry.db"; }
  std::filesystem::path processesPath() const { return folder_ / "processes.txt"; }
  // The copies of an attached installation's hives, kept before their first change.
  std::filesystem::path hiveCopiesPath() const { return folder_ / "hives"; }

  const Drive* drive(char letter) const;
  const std::map<char, Drive>& drives() const { return desc_.drives; }

 private:
  std::filesystem::path folder_;
  MachineDescription desc_;
};

}  // namespace corvalis::platform
