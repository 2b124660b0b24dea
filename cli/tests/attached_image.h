#pragma once
// One real NTFS image (mkntfs, mounted by ntfs-3g) holding the demo machine's Windows 2000 installation,
// attached as a machine with the demo's CD as drive D, shared by the tests of one file: making it is
// the slow part. The files keep the demo's attributes (as NTFS's own attribute word) and dates; the
// hives hold the demo's registry. Every program the tests run has its home, temporary folder and
// caches in the test's folder beside the machine, so that whatever one writes outside the partition
// and the machine folder shows: each test ends by comparing that folder with how it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hive_file.h"
#include "platform/regedit_file.h"
#include "platform/registry.h"
#include "testkit/ntfs_partition.h"
#include "testkit/run_program.h"

namespace corvalis::testing {

class AttachedImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    shared_ = new Shared;
    Shared& s = *shared_;
    s.dir = fs::temp_directory_path() / ("attached-image-" + std::to_string(::getpid()));
    fs::remove_all(s.dir);
    s.partition = std::make_unique<testkit::NtfsPartition>(s.dir / "disk", 96);
    if (!s.partition->mounted()) {
      s.whyNot = "no NTFS partition: " + s.partition->whyNot();
      return;
    }
    const fs::path root = s.partition->root();
    for (const char* folder : {"home", "tmp"}) fs::create_directories(s.dir / folder);
    s.env = {{"HOME", (s.dir / "home").string()},
             {"TMPDIR", (s.dir / "tmp").string()},
             {"XDG_CONFIG_HOME", (s.dir / "home/.config").string()},
             {"XDG_CACHE_HOME", (s.dir / "home/.cache").string()},
             {"XDG_DATA_HOME", (s.dir / "home/.local/share").string()},
             {"CORVALIS_ANSWERS", ""}};
    // The installation's hives, with the demo's user; the layout's placeholder files give way to the
    // demo's own.
    testkit::layOutWindows2000(root, {"Administrator"});
    for (const char* stub : {"kernel32.dll", "user32.dll", "notepad.exe"})
      fs::remove(root / "WINNT/system32" / stub);
    const fs::path demo = s.dir / "demo";
    if (const auto made = run({"machine", "demo", demo.string()}, false); made.exitCode != 0) {
      s.whyNot = "the demo machine cannot be made: " + made.err;
      return;
    }
    std::string error;
    if (!copyDrive(demo / "drives/C", root, error)) {
      s.whyNot = "the demo's drive C cannot be copied onto the partition: " + error;
      return;
    }
    s.machine = s.dir / "machine";
    const auto attached = run({"machine", "attach", s.machine.string(), "--windows", root.string(),
                               "--source", (demo / "drives/D").string()},
                              false);
    if (attached.exitCode != 0) {
      s.whyNot = "the partition cannot be attached: " + attached.err;
      return;
    }
    if (!copyRegistry(demo / "registry.db", error)) {
      s.whyNot = "the demo's registry cannot be put into the hives: " + error;
      return;
    }
    s.ready = true;
  }

  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }

  void SetUp() override {
    if (!shared_->ready) GTEST_SKIP() << shared_->whyNot;
    outside_ = outsideListing();
  }

  void TearDown() override {
    if (!shared_->ready) return;
    // Nothing outside the partition and the machine folder was written.
    const auto now = outsideListing();
    for (const auto& [path, state] : now) {
      const auto it = outside_.find(path);
      EXPECT_TRUE(it != outside_.end() && it->second == state) << "written outside the machine: " << path;
    }
    for (const auto& [path, state] : outside_)
      EXPECT_TRUE(now.count(path) != 0) << "removed outside the machine: " << path;
    for (const char* hive : {"WINNT/system32/config/software", "WINNT/system32/config/system",
                             "Documents and Settings/Administrator/NTUSER.DAT"})
      EXPECT_EQ(platform::hiveState(root() / hive), platform::HiveState::Clean) << hive;
  }

  // `corvalis --machine MACHINE args...`, as a user runs it.
  static testkit::ProgramResult corvalis(std::vector<std::string> args) { return run(std::move(args), true); }
  // One of our tools run as the machine starts it: Protect.exe, Regedit.exe.
  static testkit::ProgramResult tool(const std::string& program, const std::string& module,
                                     const std::string& arguments, const std::string& answers = "") {
    auto env = shared_->env;
    env["CORVALIS_MACHINE"] = shared_->machine.string();
    env["CORVALIS_MODULE"] = module;
    env["CORVALIS_COMMAND_LINE"] = module + " " + arguments;
    env["CORVALIS_ARGUMENTS"] = arguments;
    env["CORVALIS_WINDOW_STYLE"] = "0";
    if (!answers.empty()) {
      const auto file = shared_->machine / "answers.txt";
      std::ofstream(file) << answers;
      env["CORVALIS_ANSWERS"] = file.string();
    }
    auto result = testkit::runProgram(program, {arguments}, env);
    std::filesystem::remove(shared_->machine / "answers.txt");
    return result;
  }

  static bool ready() { return shared_ != nullptr && shared_->ready; }
  // The environment every program of the tests runs with: home and temporary folder in the test's.
  static const std::map<std::string, std::string>& environment() { return shared_->env; }
  static const std::filesystem::path& root() { return shared_->partition->root(); }
  static const std::filesystem::path& machine() { return shared_->machine; }
  static std::filesystem::path demo() { return shared_->dir / "demo"; }
  // The host file of a Windows path on drive C, as the test laid it out (exact case).
  static std::filesystem::path onC(const std::string& relative) { return root() / relative; }

  static std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // NTFS's attribute word of a file, as ntfs-3g shows it; 0xFFFFFFFF when it cannot be read.
  static std::uint32_t ntfsAttributes(const std::filesystem::path& file) {
    unsigned char raw[4] = {};
    if (::getxattr(file.c_str(), "system.ntfs_attrib_be", raw, sizeof raw) != 4) return 0xFFFFFFFF;
    return static_cast<std::uint32_t>(raw[0]) << 24 | raw[1] << 16 | raw[2] << 8 | raw[3];
  }

 private:
  struct Shared {
    std::filesystem::path dir;
    std::unique_ptr<testkit::NtfsPartition> partition;
    std::filesystem::path machine;
    std::map<std::string, std::string> env;
    bool ready = false;
    std::string whyNot;
    ~Shared() {
      partition.reset();
      if (!dir.empty()) std::filesystem::remove_all(dir);
    }
  };
  static inline Shared* shared_ = nullptr;

  static testkit::ProgramResult run(std::vector<std::string> args, bool onMachine) {
    if (onMachine) args.insert(args.begin(), {"--machine", shared_->machine.string()});
    return testkit::runProgram("corvalis", args, shared_->env);
  }

  // Copies a drive folder of ours onto the partition: files, folders and links, each file's last
  // write time, and its attribute word (ours in user.DOSATTRIB) as NTFS's own.
  static bool copyDrive(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path target = to / it->path().lexically_relative(from);
      if (it->is_symlink()) {
        fs::remove(target, ec);
        fs::copy_symlink(it->path(), target, ec);
      } else if (it->is_directory()) {
        fs::create_directories(target, ec);
      } else {
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::last_write_time(target, fs::last_write_time(it->path()), ec);
      }
      if (ec) {
        error = target.string() + ": " + ec.message();
        return false;
      }
      char text[32] = {};
      const ssize_t n = ::getxattr(it->path().c_str(), "user.DOSATTRIB", text, sizeof text - 1);
      if (n <= 0 || it->is_symlink()) continue;
      const auto word =
          static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16)) | (it->is_directory() ? 0x10u : 0u);
      const unsigned char raw[4] = {static_cast<unsigned char>(word >> 24),
                                    static_cast<unsigned char>(word >> 16),
                                    static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
      if (::setxattr(target.c_str(), "system.ntfs_attrib_be", raw, sizeof raw, 0) != 0) {
        error = target.string() + ": NTFS's attributes cannot be set";
        return false;
      }
    }
    if (ec) error = from.string() + ": " + ec.message();
    return !ec;
  }

  // The demo's SOFTWARE, SYSTEM and user keys written into the installation's hives, as an imported
  // registry file is.
  static bool copyRegistry(const std::filesystem::path& db, std::string& error) {
    namespace fs = std::filesystem;
    auto from = platform::Registry::open(db, "Administrator", error);
    if (!from) return false;
    platform::HiveSet set;
    const fs::path config = root() / "WINNT/system32/config";
    set.hives = {
        {platform::kHKeyLocalMachine, "SOFTWARE", config / "software"},
        {platform::kHKeyLocalMachine, "SYSTEM", config / "system"},
        {platform::kHKeyUsers, "Administrator", root() / "Documents and Settings/Administrator/NTUSER.DAT"}};
    set.backupFolder = shared_->dir / "hive-fill";
    set.lockFile = shared_->machine / "hives.lock";
    auto to = platform::Registry::openHives(set, "Administrator", error);
    if (!to) return false;
    for (const char* key :
         {"HKEY_LOCAL_MACHINE\\SOFTWARE", "HKEY_LOCAL_MACHINE\\SYSTEM", "HKEY_USERS\\Administrator"}) {
      const auto text = platform::exportRegistryText(*from, key, error);
      if (!text) return false;
      const auto parsed = platform::parseRegFile(*text, error);
      if (!parsed || !platform::applyRegFile(*to, *parsed, error)) return false;
    }
    to.reset();
    std::filesystem::remove_all(set.backupFolder);
    return true;
  }

  // Everything below the test's folder but the partition and the machine: path to size, time and
  // kind.
  struct EntryState {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    unsigned mode = 0;
    bool operator==(const EntryState&) const = default;
  };
  static std::map<std::string, EntryState> outsideListing() {
    namespace fs = std::filesystem;
    std::map<std::string, EntryState> listing;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(shared_->dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path() == shared_->dir / "disk" || it->path() == shared_->machine) {
        it.disable_recursion_pending();
        continue;
      }
      struct stat st {};
      if (::lstat(it->path().c_str(), &st) != 0) continue;
      listing[it->path().string()] = {
          static_cast<std::uintmax_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_mode};
    }
    return listing;
  }

  std::map<std::string, EntryState> outside_;
};

}  // namespace corvalis::testing
