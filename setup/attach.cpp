/*
 * Turns a mounted Windows partition into a machine description without writing to the partition.
 * readInstallation finds the Windows folder by case-blind lookups and reads the version from the
 * SOFTWARE hive alone. It then picks a user profile from a place that depends on that version,
 * collects the hive files and opens them all once as a check. Last it describes drive C, and D
 * when a source is given, from the host file system. attachMachine writes that description and an
 * empty process list into a folder that holds no machine.ini yet; each failure returns nullopt or
 * false with its reason in `error`.
 */
#include "setup/attach.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "codepage/codepage.h"
#include "platform/registry.h"

namespace corvalis::setup {
namespace fs = std::filesystem;
using platform::AttributeStore;
using platform::Drive;
using platform::DriveKind;

namespace {

// The statfs f_type that describeFileSystem takes as a FAT partition.
constexpr long kMsdosMagic = 0x4d44;

// The entry of a host folder named `name` without regard to case, as Windows would find it.
std::optional<fs::path> childNoCase(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  // The exact name is tried first, so the scan below runs only when the host spells it otherwise,
  // e.g. "system32" stored as "System32". The scan compares the ANSI form of each UTF-8 entry name
  // and takes the first match in iteration order. Any iteration error ends it quietly with
  // nullopt.
  if (fs::exists(folder / name, ec)) return folder / name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (codepage::ansiEqualNoCase(codepage::utf8ToAnsi(it->path().filename().string()), name))
      return it->path();
  return std::nullopt;
}

// Follows the names one level at a time, each through childNoCase; one missing step gives nullopt,
// and an empty list gives `from` itself.
std::optional<fs::path> pathNoCase(fs::path from, std::initializer_list<std::string_view> names) {
  for (const auto name : names) {
    auto next = childNoCase(from, name);
    if (!next) return std::nullopt;
    from = std::move(*next);
  }
  return from;
}

// The folder of the partition's root holding the registry's hives; WINNT and WINDOWS first.
std::optional<fs::path> findWindowsFolder(const fs::path& root) {
  // WINNT and WINDOWS lead the list, then every folder of the root in iteration order, so they may
  // appear twice. The first candidate holding both the software and the system hive wins, and a
  // folder with only one of them is passed over.
  std::vector<fs::path> candidates;
  for (const char* usual : {"WINNT", "WINDOWS"})
    if (auto f = childNoCase(root, usual)) candidates.push_back(*f);
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) candidates.push_back(it->path());
  for (const auto& folder : candidates)
    if (pathNoCase(folder, {"system32", "config", "software"}) &&
        pathNoCase(folder, {"system32", "config", "system"}))
      return folder;
  return std::nullopt;
}

// The ANSI form of the last path component, as Windows programs see it.
std::string windowsName(const fs::path& host) { return codepage::utf8ToAnsi(host.filename().string()); }

// A REG_SZ read through the registry (ANSI), without its terminator; empty when missing.
std::string readText(platform::Registry& reg, platform::HKey key, const char* name) {
  std::string data;
  std::uint32_t type = 0;
  if (reg.queryValue(key, name, &type, &data) != platform::kErrorSuccess ||
      (type != platform::kRegSz && type != platform::kRegExpandSz))
    return {};
  // Building from c_str() cuts at the first NUL, dropping the stored terminator and anything after
  // it; REG_EXPAND_SZ text comes back unexpanded.
  return std::string(data.c_str());
}

struct Profile {
  std::string name;
  fs::path hive;
  // The hive's last write time; when it cannot be read, last_write_time gives
  // file_time_type::min(), so that profile loses the newest-profile choice.
  fs::file_time_type changed;
};

// The profiles with a user hive: NT 4.0 keeps them in the Windows folder, later versions on the
// partition's root. The shared and service profiles are nobody's logon.
std::vector<Profile> profiles(const fs::path& root, const fs::path& windowsFolder, int major) {
  // Major version 4 looks in <Windows>\Profiles, 5 in <root>\Documents and Settings; a missing
  // folder gives an empty list, which readInstallation reports as no profile.
  const auto folder =
      major < 5 ? childNoCase(windowsFolder, "Profiles") : childNoCase(root, "Documents and Settings");
  std::vector<Profile> found;
  if (!folder) return found;
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = windowsName(it->path());
    bool shared = false;
    // The shared names match without regard to case; an entry without NTUSER.DAT, a plain file
    // included, is skipped below.
    for (const char* skip : {"All Users", "Default User", "LocalService", "NetworkService"})
      shared = shared || codepage::ansiEqualNoCase(name, skip);
    if (shared) continue;
    const auto hive = childNoCase(it->path(), "NTUSER.DAT");
    if (!hive) continue;
    std::error_code timeError;
    found.push_back({name, *hive, fs::last_write_time(*hive, timeError)});
  }
  return found;
}

// "NTFS" with ntfs-3g's attributes when the partition shows them, else what statfs says.
void describeFileSystem(const fs::path& root, Drive& drive, std::vector<std::string>& notes) {
  unsigned char word[4];
  // The ntfs-3g attribute must come back as exactly four bytes; a failing call or any other size
  // falls through to statfs.
  if (::getxattr(root.c_str(), "system.ntfs_attrib_be", word, sizeof word) == sizeof word) {
    drive.fileSystem = "NTFS";
    drive.attributes = AttributeStore::Ntfs3g;
    return;
  }
  struct statfs fsInfo {};
  // Only a matching f_type gives FAT32 with AttributeStore::Fat. Any other file system, or a
  // failing statfs, keeps the name NTFS, leaves drive.attributes as the caller set it, and adds
  // the note.
  if (::statfs(root.c_str(), &fsInfo) == 0 && fsInfo.f_type == kMsdosMagic) {
    drive.fileSystem = "FAT32";
    drive.attributes = AttributeStore::Fat;
  } else {
    drive.fileSystem = "NTFS";
    notes.push_back(
        "The partition is not an ntfs-3g mount: file attributes and short names are kept by "
        "Corvalis, not by NTFS.");
  }
}

}  // namespace

std::optional<Installation> readInstallation(const AttachRequest& request, std::string& error) {
  std::error_code ec;
  // A failing absolute() leaves root empty, which the is_directory test below turns into the
  // no-such-folder error.
  const fs::path root = fs::absolute(request.partition, ec);
  const std::string where = root.string() + ": ";
  if (!fs::is_directory(root, ec)) {
    error = where + "no such folder (mount the Windows partition there first)";
    return std::nullopt;
  }
  const auto windowsFolder = findWindowsFolder(root);
  if (!windowsFolder) {
    error = where + "holds no Windows installation (no folder with system32\\config\\software and system)";
    return std::nullopt;
  }
  Installation result;
  auto& d = result.description;
  d.platformId = 2;
  d.offline = true;
  d.windowsFolder = "C:\\" + windowsName(*windowsFolder);
  // These dereferences rely on findWindowsFolder having accepted this folder only after the same
  // case-blind walk found system32\config\software and system.
  const auto system32 = childNoCase(*windowsFolder, "system32");
  d.systemFolder = d.windowsFolder + "\\" + windowsName(*system32);
  const fs::path config = *pathNoCase(*system32, {"config"});
  const fs::path software = *childNoCase(config, "software");
  const fs::path system = *childNoCase(config, "system");

  // The version, before the user: NT 4.0 keeps profiles elsewhere.
  {
    // Only SOFTWARE is opened here, with no user, because the version decides where profiles live;
    // the block ends this registry's scope before the full set is opened below.
    platform::HiveSet set;
    set.hives.push_back({platform::kHKeyLocalMachine, "SOFTWARE", software});
    auto reg = platform::Registry::openHives(set, "", error);
    if (!reg) return std::nullopt;
    platform::HKey key = 0;
    if (reg->openKey(platform::kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", key) !=
        platform::kErrorSuccess) {
      error = software.string() + ": the hive has no Microsoft\\Windows NT\\CurrentVersion key";
      return std::nullopt;
    }
    const std::string version = readText(*reg, key, "CurrentVersion");
    const std::string build = readText(*reg, key, "CurrentBuildNumber");
    d.servicePack = readText(*reg, key, "CSDVersion");
    // sscanf reads leading numbers only: "5.1" and "2600" give major 5, minor 1, build 2600. An
    // empty CurrentBuildNumber fails the second scan.
    if (std::sscanf(version.c_str(), "%d.%d", &d.major, &d.minor) != 2 ||
        std::sscanf(build.c_str(), "%d", &d.build) != 1) {
      error = software.string() + ": the hive's CurrentVersion (\"" + version +
              "\") or CurrentBuildNumber (\"" + build + "\") is no Windows version";
      return std::nullopt;
    }
    // Only majors 4 and 5 pass, so 3.51 or 6.0 are refused here.
    if (d.major < 4 || d.major > 5) {
      error = software.string() + ": Windows " + version + " is not NT 4.0, 2000 or XP";
      return std::nullopt;
    }
  }

  auto found = profiles(root, *windowsFolder, d.major);
  if (found.empty()) {
    error = where + "no user profile with an NTUSER.DAT";
    return std::nullopt;
  }
  const Profile* chosen = nullptr;
  if (!request.user.empty()) {
    // Matching is case-blind and does not stop at the first hit, so the last matching profile is
    // taken.
    for (const auto& p : found)
      if (codepage::ansiEqualNoCase(p.name, request.user)) chosen = &p;
    if (chosen == nullptr) {
      error = where + "no profile of user " + request.user + " with an NTUSER.DAT";
      return std::nullopt;
    }
  } else {
    // found is not empty here, so the dereference holds; among equal times max_element keeps the
    // first.
    chosen = &*std::max_element(found.begin(), found.end(),
                                [](const Profile& a, const Profile& b) { return a.changed < b.changed; });
  }
  d.user = chosen->name;
  d.hives = {{"HKLM\\SOFTWARE", software}, {"HKLM\\SYSTEM", system}, {"HKU\\" + d.user, chosen->hive}};
  // The other hives of the configuration folder, where the installation has them: the profile of
  // nobody's logon (HKEY_USERS\.DEFAULT), the accounts and the security policy.
  const std::pair<const char*, const char*> others[] = {
      {"HKU\\.DEFAULT", "default"}, {"HKLM\\SAM", "SAM"}, {"HKLM\\SECURITY", "SECURITY"}};
  // Each of these hives is added only when the config folder holds it as a regular file.
  for (const auto& [key, name] : others)
    if (const auto file = childNoCase(config, name); file && fs::is_regular_file(*file, ec))
      d.hives.push_back({key, *file});

  // The hives as the machine will open them: one in use or damaged is refused now.
  {
    platform::HiveSet set;
    for (const auto& hive : d.hives) {
      // The key is split at its first backslash: "HKU\alice" opens under kHKeyUsers as "alice",
      // "HKLM\SAM" under kHKeyLocalMachine as "SAM". Any prefix other than HKU goes to the local
      // machine.
      const auto sep = hive.key.find('\\');
      set.hives.push_back(
          {hive.key.substr(0, sep) == "HKU" ? platform::kHKeyUsers : platform::kHKeyLocalMachine,
           hive.key.substr(sep + 1), hive.file});
    }
    // Opening with d.user repeats what the machine will do later, so a hive that is locked or
    // damaged fails the attach instead of the first use; openHives fills error.
    if (!platform::Registry::openHives(set, d.user, error)) return std::nullopt;
  }

  // C's host root is the partition itself; describeFileSystem then sets its file system name and,
  // for ntfs-3g or FAT, where attributes are kept.
  Drive c{'C', DriveKind::Fixed, "NTFS", root, std::nullopt, "", 0};
  describeFileSystem(root, c, result.notes);
  d.drives['C'] = c;
  if (request.source) {
    const fs::path source = fs::absolute(*request.source, ec);
    if (!fs::is_directory(source, ec)) {
      error = source.string() + ": no such folder for the installation files";
      return std::nullopt;
    }
    // The source folder is shown as a CD-ROM drive D with CDFS, whatever the host folder really
    // is.
    d.drives['D'] = Drive{'D', DriveKind::CdRom, "CDFS", source, std::nullopt, "", 0};
  }
  struct statvfs vfs {};
  // A read-only mount is not refused and only adds a note; a failing statvfs adds nothing.
  if (::statvfs(root.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0)
    result.notes.push_back(
        "The partition is mounted read-only: the machine can be read and checked, and every "
        "change to it is refused.");
  return result;
}

bool attachMachine(const fs::path& machineFolder, const Installation& installation, std::string& error) {
  const fs::path dir = fs::absolute(machineFolder);
  std::error_code ec;
  // An existing machine.ini means the folder already holds a machine, and that machine is left
  // untouched.
  if (fs::exists(dir / "machine.ini", ec)) {
    error = (dir / "machine.ini").string() + " exists already; a machine is kept";
    return false;
  }
  if (!platform::Machine::writeDescription(dir, installation.description, error)) return false;
  // trunc empties any earlier processes.txt; the stream closes on return, leaving an empty file.
  std::ofstream processes(dir / "processes.txt", std::ios::trunc);
  if (!processes) {
    error = (dir / "processes.txt").string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace corvalis::setup
