// A write, append, copy or move that cannot finish leaves the file it would have replaced exactly as it
// was, and leaves nothing beside it: shown on a full disk, both a drive whose free= figure is too small
// and a real tmpfs that runs out of room half-way.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/tests/files_fixture.h"

namespace corvalis::platform {
namespace {
namespace fs = std::filesystem;
using testing::FilesMachine;

// Contents that differ all along, so that a fragment of one can never pass for the other.
std::string pattern(std::size_t size, unsigned seed) {
  std::string data(size, '\0');
  unsigned state = seed;
  for (char& c : data) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return data;
}

struct Attempt {
  const char* what;
  WinError (*run)(FileSystem& files, const std::string& target, const std::string& data);
};

// The source of copies and moves lies on C:, so that a move must copy across drives.
constexpr const char* kSource = "C:\\big.dll";
const Attempt kAttempts[] = {
    {"write", [](FileSystem& f, const std::string& t, const std::string& d) { return f.writeFile(t, d); }},
    {"append",
     [](FileSystem& f, const std::string& t, const std::string& d) { return f.writeFile(t, d, true); }},
    {"copy", [](FileSystem& f, const std::string& t, const std::string&) { return f.copyFile(kSource, t); }},
    {"move",
     [](FileSystem& f, const std::string& t, const std::string&) { return f.moveFile(kSource, t, true); }},
};

class FailedWrite : public FilesMachine {
 protected:
  // Every attempt at replacing E:\sys\kernel32.dll with `big` fails with 112 and changes nothing;
  // a new file that cannot be written does not appear.
  void expectNothingLost(const std::string& old, const std::string& big) {
    put("big.dll", big);
    for (const Attempt& attempt : kAttempts) {
      SCOPED_TRACE(attempt.what);
      const fs::path target = put("sys/kernel32.dll", old, "E");
      const auto before = files_->stat("E:\\sys\\kernel32.dll");
      ASSERT_TRUE(before);
      EXPECT_EQ(attempt.run(*files_, "E:\\sys\\kernel32.dll", big), kErrorDiskFull);
      EXPECT_TRUE(contentOf(target) == old) << "the old file was changed";
      const auto after = files_->stat("E:\\sys\\kernel32.dll");
      ASSERT_TRUE(after);
      EXPECT_EQ(after->attributes, before->attributes);
      EXPECT_EQ(after->lastWriteTime, before->lastWriteTime);
      EXPECT_EQ(hostEntries(), std::vector<std::string>{"kernel32.dll"}) << "a leftover beside the file";
      EXPECT_TRUE(contentOf(host("C", "big.dll")) == big) << "the source of the move was lost";
    }
    EXPECT_EQ(files_->writeFile("E:\\sys\\new.dll", big), kErrorDiskFull);
    EXPECT_EQ(hostEntries(), std::vector<std::string>{"kernel32.dll"});
  }

  // Everything in the host folder of E:\sys, hidden names included.
  std::vector<std::string> hostEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host("E", "sys")))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FailedWrite, DriveWithTooLittleFreeSpaceKeepsTheOldFile) {
  // E: has free=5000000; the new data is 6 MB.
  expectNothingLost(pattern(300000, 1), pattern(6000000, 2));
  // What fits is written, over the old file too.
  const std::string fits = pattern(4000000, 3);
  ASSERT_EQ(files_->writeFile("E:\\sys\\kernel32.dll", fits), kErrorSuccess);
  EXPECT_TRUE(contentOf(host("E", "sys/kernel32.dll")) == fits);
}

// A tmpfs of 1 MB mounted as drive E: the host's own "no space left" arrives in the middle of a write.
class Tmpfs {
 public:
  explicit Tmpfs(const fs::path& where) : where_(where) {
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=1m") == 0;
    error_ = mounted_ ? 0 : errno;
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }
  int error() const { return error_; }

 private:
  fs::path where_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST_F(FailedWrite, DiskThatFillsUpHalfWayKeepsTheOldFile) {
  Tmpfs disk(host("E", ""));
  if (!disk.mounted())
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(disk.error())
                 << "): mounting needs root or CAP_SYS_ADMIN, as CI has";
  // 300 KB on a 1 MB disk; the new 1.5 MB stays under E:'s free= figure, so the host's refusal counts.
  expectNothingLost(pattern(300000, 4), pattern(1500000, 5));
}

}  // namespace
}  // namespace corvalis::platform
