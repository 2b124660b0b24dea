// `corvalis machine attach` on a real NTFS partition (mkntfs, mounted by ntfs-3g) holding a small
// Windows 2000 installation: machine.ini from the installation, the registry from its hives, the
// attributes and short names NTFS keeps, the restart that only lists, and the refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/hive_file.h"
#include "testkit/fat_partition.h"
#include "testkit/ntfs_partition.h"
#include "testkit/run_program.h"

namespace corvalis {
namespace {
namespace fs = std::filesystem;
using testkit::runProgram;

// A test's folder, removed with everything in it when the test ends.
struct RemovedAtEnd {
  fs::path folder;
  // Removes with an error_code, so a missing folder or a failed removal does not throw from the
  // destructor.
  ~RemovedAtEnd() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// hivexget's answer for one value, "" when it fails.
std::string hivexget(const fs::path& hive, const std::string& key, const std::string& value) {
  // The output file is named by process id so that test processes running side by side do not
  // share it, and it is removed after reading.
  const fs::path out = fs::temp_directory_path() / ("hivexget-" + std::to_string(::getpid()));
  // Each argument is in single quotes for the shell. The printed value ends with a newline, which
  // the expectations include.
  const std::string command =
      "hivexget '" + hive.string() + "' '" + key + "' '" + value + "' > '" + out.string() + "'";
  const int status = std::system(command.c_str());
  std::string text = status == 0 ? readText(out) : std::string();
  fs::remove(out);
  return text;
}

std::uint32_t ntfsAttributes(const fs::path& file) {
  unsigned char raw[4] = {};
  // Reads the attribute word ntfs-3g keeps in system.ntfs_attrib_be. Anything but four bytes gives
  // 0xFFFFFFFF, which no expectation matches.
  if (::getxattr(file.c_str(), "system.ntfs_attrib_be", raw, sizeof raw) != 4) return 0xFFFFFFFF;
  // The word is stored most significant byte first.
  return static_cast<std::uint32_t>(raw[0]) << 24 | raw[1] << 16 | raw[2] << 8 | raw[3];
}

class AttachedMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so each test gets its own partition
    // and machine.
    dir_ = fs::temp_directory_path() / ("attach-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left from an earlier run under the same name.
    fs::remove_all(dir_);
    partition_ = std::make_unique<testkit::NtfsPartition>(dir_ / "disk", 24);
    // Without an NTFS partition the test is skipped, not failed.
    if (!partition_->mounted()) GTEST_SKIP() << "no NTFS partition: " << partition_->whyNot();
    // Lays out an installation with two user profiles; without --user the tests expect Alice to be
    // chosen.
    testkit::layOutWindows2000(partition_->root(), {"Bob", "Alice"});
    machine_ = (dir_ / "machine").string();
  }
  void TearDown() override {
    // Releases the partition before its folder is removed.
    partition_.reset();
    fs::remove_all(dir_);
  }
  // Extra arguments, such as --user or --source, go after the fixed ones.
  testkit::ProgramResult attach(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"machine", "attach", machine_, "--windows", partition_->root().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram("corvalis", args);
  }
  testkit::ProgramResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine_});
    // Every later command names the attached machine with --machine and runs with CORVALIS_ANSWERS
    // set to empty.
    return runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}});
  }
  fs::path software() const { return partition_->root() / "WINNT/system32/config/software"; }

  fs::path dir_;
  std::unique_ptr<testkit::NtfsPartition> partition_;
  std::string machine_;
};

TEST_F(AttachedMachine, DescribesItselfFromTheInstallation) {
  const auto attached = attach();
  ASSERT_EQ(attached.exitCode, 0) << attached.err;
  // A find result of 0 means the output starts with this line.
  EXPECT_EQ(attached.out.find("Attached machine " + machine_ +
                              ": Windows 5.0.2195 Service Pack 4 in C:\\WINNT, user Alice\n"),
            0u)
      << attached.out;
  const std::string ini = readText(fs::path(machine_) / "machine.ini");
  EXPECT_NE(ini.find("Offline=1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Store=hives"), std::string::npos);
  // HKLM\SOFTWARE maps straight to the hive file on the partition.
  EXPECT_NE(ini.find("HKLM\\SOFTWARE=" + software().string()), std::string::npos) << ini;
  EXPECT_NE(ini.find("HKU\\Alice="), std::string::npos);
  EXPECT_NE(ini.find("C=fixed NTFS " + partition_->root().string() + " attributes=ntfs-3g"),
            std::string::npos)
      << ini;
  // An attached installation starts with an empty process list.
  EXPECT_EQ(readText(fs::path(machine_) / "processes.txt"), "");

  const auto info = run({"machine", "info"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("5.0.2195 Service Pack 4 (NT family), an offline installation"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("(attributes and short names from NTFS)"), std::string::npos) << info.out;

  // The user's own hive answers for HKEY_CURRENT_USER; SYSTEM's CurrentControlSet is ControlSet001.
  const auto date = run({"reg", "query", "HKCU\\Control Panel\\International", "sShortDate"});
  EXPECT_NE(date.out.find("dd.MM.yyyy"), std::string::npos) << date.out << date.err;
  const auto select = run({"reg", "query", "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"});
  EXPECT_EQ(select.exitCode, 0) << select.err;

  // A change goes into the hive file, after a copy of the hive was kept beside the machine.
  const std::string before = readText(software());
  // "@" names the default value of HKCR\.log, which the check reads from Classes in the SOFTWARE
  // hive.
  ASSERT_EQ(run({"reg", "set", "HKCR\\.log", "@", "--data", "txtfile"}).exitCode, 0);
  EXPECT_EQ(hivexget(software(), "\\Classes\\.log", "@"), "txtfile\n");
  // The kept copy equals the hive as it was before the change, so it was taken before the write.
  EXPECT_EQ(readText(fs::path(machine_) / "hives" / "HKLM-SOFTWARE"), before);
  // After the write, the hive file reads as Clean.
  EXPECT_EQ(platform::hiveState(software()), platform::HiveState::Clean);
}

// HKEY_USERS\.DEFAULT is the installation's DEFAULT hive and can be changed; SAM and SECURITY are read
// from their hives and never written.
TEST_F(AttachedMachine, MountsDefaultSamAndSecurityFromTheirHives) {
  ASSERT_EQ(attach().exitCode, 0);
  const fs::path config = partition_->root() / "WINNT/system32/config";
  const std::string ini = readText(fs::path(machine_) / "machine.ini");
  for (const char* line : {"HKU\\.DEFAULT=", "HKLM\\SAM=", "HKLM\\SECURITY="})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;

  const auto shortDate = run({"reg", "query", "HKU\\.DEFAULT\\Control Panel\\International", "sShortDate"});
  EXPECT_NE(shortDate.out.find("REG_SZ    M/d/yy"), std::string::npos) << shortDate.out << shortDate.err;
  // Unlike SAM below, DEFAULT takes a change, and the change lands in its hive file.
  ASSERT_EQ(
      run({"reg", "set", "HKU\\.DEFAULT\\Control Panel\\International", "sDate", "--data", "/"}).exitCode, 0);
  EXPECT_EQ(hivexget(config / "default", "\\Control Panel\\International", "sDate"), "/\n");

  const auto account = run({"reg", "query", "HKLM\\SAM\\SAM\\Domains\\Account\\Users\\Names"});
  EXPECT_EQ(account.exitCode, 0) << account.err;
  EXPECT_NE(account.out.find("Administrator"), std::string::npos) << account.out;
  EXPECT_EQ(run({"reg", "query", "HKLM\\SECURITY\\Policy\\PolAcDmN"}).exitCode, 0);
  const std::string sam = readText(config / "SAM");
  // Writing to SAM and deleting under SECURITY both fail with exit 1. The SAM bytes stay the same,
  // and no copy of SAM is kept.
  const auto denied = run({"reg", "set", "HKLM\\SAM\\SAM", "x", "--data", "1"});
  EXPECT_EQ(denied.exitCode, 1) << denied.err;
  EXPECT_EQ(run({"reg", "delete", "HKLM\\SECURITY\\Policy"}).exitCode, 1);
  EXPECT_EQ(readText(config / "SAM"), sam);
  EXPECT_FALSE(fs::exists(fs::path(machine_) / "hives/HKLM-SAM"));
  // The mounted hives appear as subkeys of HKLM.
  const auto hklm = run({"reg", "query", "HKLM"});
  for (const char* hive : {"SAM", "SECURITY", "SOFTWARE", "SYSTEM"})
    EXPECT_NE(hklm.out.find(std::string("HKEY_LOCAL_MACHINE\\") + hive), std::string::npos) << hklm.out;
}

TEST_F(AttachedMachine, TakesTheUserNamedOrRefusesAnUnknownOne) {
  // "bob" finds the profile Bob, so the user name matches without regard to case.
  const auto bob = attach({"--user", "bob"});
  ASSERT_EQ(bob.exitCode, 0) << bob.err;
  EXPECT_NE(bob.out.find(", user Bob\n"), std::string::npos) << bob.out;
  // Removes the first machine so the second attach starts from nothing.
  fs::remove_all(machine_);
  const auto nobody = attach({"--user", "Carol"});
  EXPECT_EQ(nobody.exitCode, 1);
  EXPECT_EQ(nobody.err,
            "corvalis: " + partition_->root().string() + ": no profile of user Carol with an NTUSER.DAT\n");
  // A refused attach writes no machine.ini.
  EXPECT_FALSE(fs::exists(fs::path(machine_) / "machine.ini"));
}

TEST_F(AttachedMachine, RefusesWhatIsNoInstallationOrAHiveInUse) {
  // A folder without Windows.
  fs::create_directories(dir_ / "empty");
  const auto none =
      runProgram("corvalis", {"machine", "attach", machine_, "--windows", (dir_ / "empty").string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err,
            "corvalis: " + (dir_ / "empty").string() +
                ": holds no Windows installation (no folder with system32\\config\\software and system)\n");
  // A hive Windows was writing when it stopped: its sequence numbers differ.
  std::string bytes = readText(software());
  // Changes one header byte, so the two sequence numbers no longer match.
  bytes[4] = static_cast<char>(bytes[4] + 1);
  // Recomputes the header checksum over the first 0x1FC bytes and stores it little-endian at
  // 0x1FC, so the only thing wrong with the hive is the sequence mismatch.
  const std::uint32_t sum = platform::hiveChecksum(std::string_view(bytes).substr(0, 0x1FC));
  for (int i = 0; i < 4; ++i) bytes[0x1FC + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  std::ofstream(software(), std::ios::binary | std::ios::trunc) << bytes;
  const auto inUse = attach();
  EXPECT_EQ(inUse.exitCode, 1);
  EXPECT_EQ(inUse.err.find("corvalis: " + software().string() + ": the hive is in use"), 0u) << inUse.err;
  // The refusal is a single line.
  EXPECT_EQ(std::count(inUse.err.begin(), inUse.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(fs::path(machine_) / "machine.ini"));
}

TEST_F(AttachedMachine, AReadOnlyMountIsReadButNeverChanged) {
  // Remounts the partition read-only before the attach, and the attach then reports it.
  ASSERT_TRUE(partition_->remount(true));
  const auto attached = attach();
  ASSERT_EQ(attached.exitCode, 0) << attached.err;
  EXPECT_NE(attached.out.find("mounted read-only"), std::string::npos) << attached.out;
  const auto date = run({"reg", "query", "HKCU\\Control Panel\\International", "sShortDate"});
  EXPECT_NE(date.out.find("dd.MM.yyyy"), std::string::npos) << date.err;
  const auto set = run({"reg", "set", "HKLM\\SOFTWARE\\X", "v", "--data", "1"});
  // Reading still works, but a registry write fails with words saying read-only, and an attribute
  // change fails too.
  EXPECT_NE(set.exitCode, 0);
  EXPECT_NE(set.err.find("read-only"), std::string::npos) << set.err;
  const auto attrib = run({"file", "attrib", "C:\\WINNT\\system32\\notepad.exe", "+r"});
  EXPECT_NE(attrib.exitCode, 0) << attrib.out;
}

TEST_F(AttachedMachine, AttributesAndShortNamesAreNtfsOwn) {
  ASSERT_EQ(attach().exitCode, 0);
  const fs::path notepad = partition_->root() / "WINNT/system32/notepad.exe";
  const auto set = run({"file", "attrib", "C:\\WINNT\\system32\\notepad.exe", "+r", "+h"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // Only the bits under the mask are compared, so other bits in the word do not matter.
  EXPECT_EQ(ntfsAttributes(notepad) & 0x27, 0x23u);
  // The attributes go into the NTFS word, and no user.DOSATTRIB attribute is made.
  EXPECT_FALSE(::getxattr(notepad.c_str(), "user.DOSATTRIB", nullptr, 0) >= 0);
  // A word NTFS holds is what the command shows.
  const unsigned char system[4] = {0, 0, 0, 0x24};
  ASSERT_EQ(::setxattr((partition_->root() / "WINNT/system32/user32.dll").c_str(), "system.ntfs_attrib_be",
                       system, 4, 0),
            0);
  const auto shown = run({"file", "attrib", "C:\\WINNT\\system32\\user32.dll"});
  EXPECT_NE(shown.out.find("A S"), std::string::npos) << shown.out;

  // The 8.3 name NTFS keeps; a name without one gets one made up, skipping the kept ones.
  const fs::path folder = partition_->root() / "Program Files";
  fs::create_directories(folder / "Common Files");
  fs::create_directories(partition_->root() / "Program Data");
  // Kept short names are set through system.ntfs_dos_name: eight bytes, with no terminator.
  ASSERT_EQ(::setxattr(folder.c_str(), "system.ntfs_dos_name", "PROGRA~1", 8, 0), 0);
  ASSERT_EQ(
      ::setxattr((partition_->root() / "Program Data").c_str(), "system.ntfs_dos_name", "PROGRA~2", 8, 0), 0);
  const auto shortPath = run({"file", "shortpath", "C:\\Program Files\\Common Files"});
  // Common Files has no kept name, so one is made up.
  EXPECT_EQ(shortPath.out, "C:\\PROGRA~1\\COMMON~1\n") << shortPath.err;
  const auto longPath = run({"file", "shortpath", "C:\\Program Data"});
  // Program Data shows the PROGRA~2 kept for it.
  EXPECT_EQ(longPath.out, "C:\\PROGRA~2\n") << longPath.err;
}

TEST_F(AttachedMachine, RestartListsThePendingMovesForWindowsToApply) {
  ASSERT_EQ(attach().exitCode, 0);
  const auto none = run({"machine", "restart"});
  // Before any change, nothing is pending.
  EXPECT_EQ(none.out, "No file moves are pending.\n");
  // The two strings are a source and a target. The target's leading "!" shows up as "(replacing
  // it)" in the listing below.
  ASSERT_EQ(run({"reg", "set", "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                 "PendingFileRenameOperations", "--type", "REG_MULTI_SZ", "--data",
                 "\\??\\C:\\WINNT\\system32\\user32.dll\\0!\\??\\C:\\WINNT\\system32\\notepad.exe\\0"})
                .exitCode,
            0);
  const auto restart = run({"machine", "restart"});
  EXPECT_EQ(restart.exitCode, 0) << restart.err;
  EXPECT_EQ(restart.out,
            "Move C:\\WINNT\\system32\\user32.dll to C:\\WINNT\\system32\\notepad.exe (replacing it)\n"
            "These take effect when Windows next starts; an offline installation runs nothing here.\n");
  // Listing moves nothing, so the source file is still there.
  EXPECT_TRUE(fs::exists(partition_->root() / "WINNT/system32/user32.dll"));
  // The moves stay for Windows, in ControlSet001 where it reads them.
  EXPECT_NE(hivexget(partition_->root() / "WINNT/system32/config/system",
                     "\\ControlSet001\\Control\\Session Manager", "PendingFileRenameOperations"),
            "");
}

// The demo machine's Windows files on the partition and its CD as drive D: Check System Files collects
// the installation files' information and lists the changed files, and a restore replaces a file on
// the partition with the CD's original.
TEST_F(AttachedMachine, ChecksAndRestoresTheInstallationsFiles) {
  const fs::path demo = dir_ / "demo";
  // Builds the demo machine in the test folder only to borrow its drive C and its CD.
  ASSERT_EQ(runProgram("corvalis", {"machine", "demo", demo.string()}).exitCode, 0);
  // The demo's drive C overwrites the laid-out files on the partition, with symbolic links copied
  // as links.
  fs::copy(
      demo / "drives/C", partition_->root(),
      fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
  // --source makes the demo's drive D the installation CD.
  ASSERT_EQ(attach({"--source", (demo / "drives/D").string()}).exitCode, 0);
  // What every installation's SOFTWARE hive holds and the small one of the test lacks.
  const std::string current = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  ASSERT_EQ(run({"reg", "set", current, "ProgramFilesDir", "--data", "C:\\Program Files"}).exitCode, 0);
  ASSERT_EQ(
      run({"reg", "set", current, "CommonFilesDir", "--data", "C:\\Program Files\\Common Files"}).exitCode,
      0);
  ASSERT_EQ(run({"reg", "set", current + "\\Setup", "SourcePath", "--data", "D:\\"}).exitCode, 0);
  // The programs go into AppFolder on the partition, as a setup run on the installation would put them.
  EXPECT_NE(runProgram("corvalis", {"machine", "install", machine_}).exitCode, 2);

  // The first check collects the installation files' information; the second lists the changed
  // files.
  const auto collected = run({"check", "--no"});
  EXPECT_NE((collected.out + collected.err).find("has finished collecting the needed information"),
            std::string::npos)
      << collected.out << collected.err;
  const auto checked = run({"check", "--no"});
  EXPECT_NE(checked.out.find("COMCTL32.DLL\t5.80.2014.1"), std::string::npos) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("Needs Updating"), std::string::npos);

  // --yes answers every question of the restore.
  const auto restored = run({"restore", "COMCTL32.DLL", "--from", "windows", "--yes"});
  EXPECT_EQ(restored.exitCode, 0) << restored.out << restored.err;
  const auto version = run({"file", "version", "C:\\WINNT\\system32\\comctl32.dll"});
  EXPECT_EQ(version.out, "5.81.2195.1\n") << version.err;
  // After the run, the SOFTWARE hive still reads as Clean.
  EXPECT_EQ(platform::hiveState(software()), platform::HiveState::Clean);
}

// A FAT32 partition (mkfs.vfat, mounted by the kernel's vfat): FAT's own attribute byte through vfat's
// ioctls and the 8.3 names vfat made.
TEST(AttachedFatMachine, AttributesAndShortNamesAreFatOwn) {
  const fs::path dir = fs::temp_directory_path() / ("attach-fat-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Made before the partition, so that it goes after the unmount, whether the test runs or skips.
  const RemovedAtEnd removed{dir};
  testkit::FatPartition partition(dir / "disk", 40);
  // Without a FAT partition the test is skipped, not failed.
  if (!partition.mounted()) GTEST_SKIP() << "no FAT partition: " << partition.whyNot();
  testkit::layOutWindows2000(partition.root(), {"Alice"});
  const std::string machine = (dir / "machine").string();
  const auto attached =
      runProgram("corvalis", {"machine", "attach", machine, "--windows", partition.root().string()});
  ASSERT_EQ(attached.exitCode, 0) << attached.err;
  // The FAT32 drive is recorded with attributes=fat.
  EXPECT_NE(readText(fs::path(machine) / "machine.ini")
                .find("C=fixed FAT32 " + partition.root().string() + " attributes=fat"),
            std::string::npos);
  // Same as the fixture's run, for this machine.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine});
    return runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}});
  };
  // Reads FAT's attribute byte through vfat's ioctl. A file that cannot be opened, or a failed
  // ioctl, gives 0xFFFFFFFF.
  const auto fatWord = [](const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    __u32 word = 0xFFFFFFFF;
    if (fd >= 0) {
      if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &word) != 0) word = 0xFFFFFFFF;
      ::close(fd);
    }
    return word;
  };
  const fs::path notepad = partition.root() / "WINNT/system32/notepad.exe";
  ASSERT_EQ(run({"file", "attrib", "C:\\WINNT\\system32\\notepad.exe", "+h", "+s", "-a"}).exitCode, 0);
  // Masked as in the NTFS test, so only the bits under the mask are compared.
  EXPECT_EQ(fatWord(notepad) & 0x27u, 0x06u);
  // A byte FAT holds is what the command shows.
  {
    const int fd = ::open((partition.root() / "WINNT/system32/user32.dll").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Written straight through the ioctl; the command must then show it as A and R.
    __u32 readOnly = 0x21;
    EXPECT_EQ(::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &readOnly), 0);
    ::close(fd);
  }
  const auto shown = run({"file", "attrib", "C:\\WINNT\\system32\\user32.dll"});
  // Compares the whole line, with the attribute letters in fixed columns before the path.
  EXPECT_EQ(shown.out, "A   R  C:\\WINNT\\system32\\user32.dll\n") << shown.err;
  // The 8.3 names vfat made when the folders were.
  fs::create_directories(partition.root() / "Program Files/Common Files");
  // The folders were made on the mounted partition, so vfat gave them their 8.3 names.
  const auto shortPath = run({"file", "shortpath", "C:\\Program Files\\Common Files"});
  EXPECT_EQ(shortPath.out, "C:\\PROGRA~1\\COMMON~1\n") << shortPath.err;
}

}  // namespace
}  // namespace corvalis
