/*
 * Lays out a new machine's folder tree and registry defaults. Helper functions derive the profile,
 * All Users and 16-bit system folder paths from the machine description. createMachineSkeleton
 * makes every folder first, then writes each registry string through setStringIfMissing, and
 * finally creates two empty keys. Values already in the registry are left as they are, so running
 * it again over an existing machine keeps earlier settings. The first folder, value or key that
 * fails stops the run with a message in error, and what was made before it stays.
 */
#include "platform/machine_setup.h"

#include <vector>

namespace corvalis::platform {
namespace {

// The user's profile folder: NT 4.0 keeps profiles in the Windows folder, later versions on the
// system drive.
std::string profileFolder(const MachineDescription& d) {
  if (d.major < 5) return d.windowsFolder + "\\Profiles\\" + d.user;
  // substr(0, 2) keeps only the drive, so a windowsFolder of "C:\WINNT" gives "C:\Documents and
  // Settings\<user>".
  return d.windowsFolder.substr(0, 2) + "\\Documents and Settings\\" + d.user;
}

// Uses the same version split as profileFolder, for the profile that all users share.
std::string allUsersFolder(const MachineDescription& d) {
  if (d.major < 5) return d.windowsFolder + "\\Profiles\\All Users";
  return d.windowsFolder.substr(0, 2) + "\\Documents and Settings\\All Users";
}

// The 16-bit system folder beside the system folder (C:\WINNT\system next to C:\WINNT\system32).
std::string otherSystemFolder(const std::string& systemFolder) {
  // Example: "C:\WINNT\system32" ends in "32" and gives "C:\WINNT\system", while
  // "C:\WINDOWS\SYSTEM" gives "C:\WINDOWS\SYSTEM32".
  if (systemFolder.size() > 2 && systemFolder.compare(systemFolder.size() - 2, 2, "32") == 0)
    return systemFolder.substr(0, systemFolder.size() - 2);
  return systemFolder + "32";
}

struct Value {
  HKey root;
  const char* key;
  const char* name;
  std::string data;
};

// Writes a REG_SZ with its terminator, as Windows stores strings, unless the value exists already.
bool setStringIfMissing(Registry& reg, const Value& v, std::string& error) {
  HKey key = 0;
  if (reg.createKey(v.root, v.key, key) != kErrorSuccess) {
    error = std::string("cannot create registry key ") + rootName(v.root) + "\\" + v.key;
    return false;
  }
  RegKeyHandle handle(reg, key);
  std::uint32_t type = 0;
  // Only the value's existence is asked, with no data buffer. A value of any type counts as
  // present, so a value of another type is not replaced.
  if (reg.queryValue(key, v.name, &type, nullptr) == kErrorSuccess) return true;
  std::string data = v.data;
  data.push_back('\0');
  if (reg.setValue(key, v.name, kRegSz, data) != kErrorSuccess) {
    error = std::string("cannot write registry value ") + v.name;
    return false;
  }
  return true;
}

bool createKey(Registry& reg, HKey root, const char* path, std::string& error) {
  HKey key = 0;
  if (reg.createKey(root, path, key) != kErrorSuccess) {
    error = std::string("cannot create registry key ") + rootName(root) + "\\" + path;
    return false;
  }
  reg.closeKey(key);
  return true;
}

}  // namespace

bool createMachineSkeleton(Platform& platform, std::string& error) {
  const auto& d = platform.machine().description();
  auto& files = platform.files();
  const std::string profile = profileFolder(d);
  const std::string programFiles = d.windowsFolder.substr(0, 2) + "\\Program Files";
  const std::string commonFiles = programFiles + "\\Common Files";

  const std::vector<std::string> folders = {
      d.windowsFolder,
      d.systemFolder,
      otherSystemFolder(d.systemFolder),
      d.windowsFolder + "\\Temp",
      programFiles,
      commonFiles,
      profile + "\\Desktop",
      profile + "\\Application Data",
      allUsersFolder(d) + "\\Desktop",
      allUsersFolder(d) + "\\Application Data",
      d.appFolder,
  };
  for (const auto& folder : folders) {
    if (!files.makeSureDirectoryPathExists(folder + "\\")) {
      error = "cannot create folder " + folder;
      return false;
    }
  }

  std::string sourcePath;
  // The first CD-ROM in the order drives() yields becomes SourcePath, for example "D:\". With no
  // CD-ROM, sourcePath stays empty, and an empty string is still written where the value is
  // missing.
  for (const auto& [letter, drive] : platform.machine().drives()) {
    if (drive.kind == DriveKind::CdRom) {
      sourcePath = std::string(1, letter) + ":\\";
      break;
    }
  }

  const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
  const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  const char* kInternational = "Control Panel\\International";
  const std::vector<Value> values = {
      {kHKeyCurrentUser, kShellFolders, "Desktop", profile + "\\Desktop"},
      {kHKeyCurrentUser, kShellFolders, "AppData", profile + "\\Application Data"},
      {kHKeyLocalMachine, kShellFolders, "Common Desktop", allUsersFolder(d) + "\\Desktop"},
      {kHKeyLocalMachine, kShellFolders, "Common AppData", allUsersFolder(d) + "\\Application Data"},
      {kHKeyLocalMachine, kCurrentVersion, "ProgramFilesDir", programFiles},
      {kHKeyLocalMachine, kCurrentVersion, "CommonFilesDir", commonFiles},
      {kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Setup", "SourcePath", sourcePath},
      {kHKeyCurrentUser, kInternational, "sShortDate", "M/d/yyyy"},
      {kHKeyCurrentUser, kInternational, "sLongDate", "dddd, MMMM dd, yyyy"},
      {kHKeyCurrentUser, kInternational, "sTimeFormat", "h:mm:ss tt"},
      {kHKeyCurrentUser, kInternational, "sDecimal", "."},
      {kHKeyCurrentUser, kInternational, "sThousand", ","},
      {kHKeyCurrentUser, kInternational, "s1159", "AM"},
      {kHKeyCurrentUser, kInternational, "s2359", "PM"},
  };
  auto& reg = platform.registry();
  // Stops at the first failure, with error set by the helper and the earlier values already
  // written.
  for (const auto& v : values)
    if (!setStringIfMissing(reg, v, error)) return false;
  // These two keys are only made to exist: createKey closes each one at once and writes no value.
  return createKey(reg, kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", error) &&
         createKey(reg, kHKeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", error);
}

}  // namespace corvalis::platform
