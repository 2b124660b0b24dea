/*
 * Spawns host tools, makes sparse image files, mounts an NTFS partition through ntfs-3g and lays
 * out a Windows 2000 installation on it. runCommand and makeImageFile are shared with the FAT
 * partition. NtfsPartition's constructor checks /dev/fuse, makes and formats the image, then calls
 * mount. mounted_ holds the state that unmount, remount and the destructor consult.
 */
#include "testkit/ntfs_partition.h"

#include <fcntl.h>
#include <hivex.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "testkit/installation_hives.h"

extern char** environ;

namespace corvalis::testkit {
namespace fs = std::filesystem;

// argv points into the strings of args, so they must stay alive until the spawn, and posix_spawnp
// searches PATH for argv[0]. The result is -1 when spawning or waiting fails or the tool ended by
// a signal; otherwise it is the tool's exit status.
int runCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tools' chatter is not the test's output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ftruncate extends the empty file without writing data, so 64 gives 67108864 bytes. The cast to
// off_t keeps sizes of 2048 MB and more from overflowing int. A failed close also reports failure.
bool makeImageFile(const fs::path& image, int megabytes) {
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(megabytes) * 1024 * 1024) == 0;
  if (fd >= 0 && ::close(fd) != 0) return false;
  return made;
}

NtfsPartition::NtfsPartition(const fs::path& folder, int megabytes, bool readOnly) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  image_ = folder / "ntfs.img";
  mountPoint_ = folder / "mnt";
  fs::create_directories(mountPoint_, ec);
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    whyNot_ = "FUSE is not available here (/dev/fuse cannot be opened), so no NTFS partition can be mounted";
    return;
  }
  if (!makeImageFile(image_, megabytes)) {
    whyNot_ = "the image file cannot be made";
    return;
  }
  // -F lets mkntfs format a plain file rather than a block device, -q quiets it and -f makes a
  // quick format.
  if (runCommand({"mkntfs", "-F", "-q", "-f", image_.string()}) != 0) {
    whyNot_ = "mkntfs (package ntfs-3g) is missing or failed";
    return;
  }
  if (!mount(readOnly)) whyNot_ = "ntfs-3g could not mount the image (is FUSE usable here?)";
}

bool NtfsPartition::mount(bool readOnly) {
  std::vector<std::string> args = {"ntfs-3g"};
  if (readOnly) args.insert(args.end(), {"-o", "ro"});
  args.insert(args.end(), {image_.string(), mountPoint_.string()});
  // Each call overwrites mounted_, so a failed remount leaves the object unmounted and the
  // destructor then skips umount.
  mounted_ = runCommand(args) == 0;
  return mounted_;
}

void NtfsPartition::unmount() {
  if (!mounted_) return;
  // ntfs-3g writes its caches out when unmounted; a busy mount is retried briefly.
  for (int i = 0; i < 50 && ::umount(mountPoint_.c_str()) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Cleared even when all 50 tries failed, so later calls do not try again.
  mounted_ = false;
}

// Unmounts first so the mount point is free, then returns mount's result.
bool NtfsPartition::remount(bool readOnly) {
  unmount();
  return mount(readOnly);
}

NtfsPartition::~NtfsPartition() {
  unmount();
  std::error_code ec;
  fs::remove(image_, ec);
  fs::remove(mountPoint_, ec);
}

// Each failing ASSERT returns from this function at once, leaving the layout partly written and
// the test failed.
void layOutWindows2000(const fs::path& root, const std::vector<std::string>& users) {
  const fs::path windows = root / "WINNT";
  const fs::path config = windows / "system32" / "config";
  fs::create_directories(config);
  const fs::path profiles = root / "Documents and Settings";
  for (const char* shared : {"All Users", "Default User"}) fs::create_directories(profiles / shared);
  {
    std::string error;
    ASSERT_TRUE(platform::writeEmptyHive(profiles / "Default User" / "NTUSER.DAT", "$$$PROTO.HIV", error))
        << error;
  }
  // The backup folder and lock file that openHives needs live here on the partition root. The
  // folder is removed after the users' hives and again after .DEFAULT.
  const fs::path scratch = root / ".corvalis-test-hives";
  for (std::size_t i = 0; i < users.size(); ++i) {
    const auto& user = users[i];
    fs::create_directories(profiles / user);
    const auto set = hiveSetIn(config, profiles / user, scratch, user);
    // Every user shares the same config folder, so only the last user's call writes SOFTWARE and
    // SYSTEM with the installation keys. Earlier users get only an empty NTUSER.DAT.
    if (i + 1 == users.size()) {
      writeInstallationHives(set, user);
    } else {
      std::string error;
      ASSERT_TRUE(platform::writeEmptyHive(set.hives[2].file, "$$$PROTO.HIV", error)) << error;
    }
    // Profiles one minute apart, the last user's the newest.
    const auto when = fs::file_time_type::clock::now() - std::chrono::minutes(10) + std::chrono::minutes(i);
    fs::last_write_time(set.hives[2].file, when);
  }
  fs::remove_all(scratch);
  // HKEY_USERS\.DEFAULT, filled through the registry.
  {
    std::string error;
    ASSERT_TRUE(platform::writeEmptyHive(config / "default", "$$$PROTO.HIV", error)) << error;
    platform::HiveSet set;
    set.hives.push_back({platform::kHKeyUsers, ".DEFAULT", config / "default"});
    set.backupFolder = scratch / "hives";
    set.lockFile = scratch / "hives.lock";
    fs::create_directories(scratch);
    auto reg = platform::Registry::openHives(set, ".DEFAULT", error);
    ASSERT_NE(reg, nullptr) << error;
    platform::HKey intl = 0;
    ASSERT_EQ(reg->createKey(platform::kHKeyUsers, ".DEFAULT\\Control Panel\\International", intl),
              platform::kErrorSuccess);
    ASSERT_EQ(reg->setValue(intl, "sShortDate", platform::kRegSz, std::string("M/d/yy") + '\0'),
              platform::kErrorSuccess);
    reg.reset();
    fs::remove_all(scratch);
  }
  // SAM and SECURITY, which the registry only reads, made through libhivex: an account's name and
  // the policy key.
  const std::pair<const char*, std::vector<const char*>> locked[] = {
      {"SAM", {"SAM", "Domains", "Account", "Users", "Names", "Administrator"}},
      {"SECURITY", {"Policy", "PolAcDmN"}}};
  // hivex_node_add_child returns 0 on failure; once node is 0 the rest of the path is skipped and
  // the EXPECT below reports the file.
  for (const auto& [file, path] : locked) {
    std::string error;
    ASSERT_TRUE(platform::writeEmptyHive(config / file, "CMI-CreateHive", error)) << error;
    hive_h* h = hivex_open((config / file).c_str(), HIVEX_OPEN_WRITE);
    ASSERT_NE(h, nullptr) << file;
    hive_node_h node = hivex_root(h);
    for (const char* name : path) node = node == 0 ? 0 : hivex_node_add_child(h, node, name);
    EXPECT_NE(node, 0u) << file;
    // A null file name makes hivex_commit write back to the file it opened.
    EXPECT_EQ(hivex_commit(h, nullptr, 0), 0) << file;
    hivex_close(h);
  }
  // A few files of the system folder.
  for (const char* name : {"kernel32.dll", "user32.dll", "notepad.exe"}) {
    // Each file holds only the two bytes MZ, the signature an executable starts with.
    std::FILE* f = std::fopen((windows / "system32" / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("MZ", f);
    std::fclose(f);
  }
}

}  // namespace corvalis::testkit
