#pragma once
// A small machine in a temporary folder for the file system's tests: C: (fixed NTFS), D: (a cdrom
// without a disc), E: (fixed FAT with a free-space override), and the file system over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/machine.h"
#include "platform/process_table.h"

namespace corvalis::platform::testing {

class FilesMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    folder_ = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    MachineDescription d;
    d.drives['C'] = Drive{'C', DriveKind::Fixed, "NTFS", "drives/C", std::nullopt, "SYSTEM", 0x1234abcd};
    d.drives['D'] = Drive{'D', DriveKind::CdRom, "CDFS", "drives/D", std::nullopt, "", 0};
    d.drives['E'] = Drive{'E', DriveKind::Fixed, "FAT", "drives/E", 5000000, "", 0};
    std::string error;
    ASSERT_TRUE(Machine::writeDescription(folder_, d, error)) << error;
    fs::create_directories(folder_ / "drives/C/WINNT/system32");
    fs::create_directories(folder_ / "drives/E");
    auto m = Machine::load(folder_, error);
    ASSERT_TRUE(m) << error;
    machine_ = std::make_unique<Machine>(std::move(*m));
    files_ = std::make_unique<FileSystem>(*machine_, processes_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The host path of a path on C: or E: (for setting up and checking behind the file system's back).
  std::filesystem::path host(std::string_view drive, std::string_view rel) const {
    return folder_ / "drives" / std::string(drive) / std::string(rel);
  }
  std::filesystem::path put(std::string_view rel, std::string_view content = "x",
                            std::string_view drive = "C") {
    const auto p = host(drive, rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::string contentOf(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path folder_;
  std::unique_ptr<Machine> machine_;
  ProcessTable processes_;
  std::unique_ptr<FileSystem> files_;
};

}  // namespace corvalis::platform::testing
