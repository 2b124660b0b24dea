#pragma once
// Hive files of a small installation in a folder: SOFTWARE, SYSTEM (with ControlSet001 named by
// Select\Current) and a user's NTUSER.DAT, made from empty hives and filled through the registry.
// Header only, so that the platform's own tests can use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/hive_file.h"
#include "platform/registry.h"

namespace corvalis::testkit {
using namespace corvalis::platform;

inline HiveSet hiveSetIn(const std::filesystem::path& config, const std::filesystem::path& profile,
                         const std::filesystem::path& machine, const std::string& user) {
  HiveSet set;
  set.hives.push_back({kHKeyLocalMachine, "SOFTWARE", config / "software"});
  set.hives.push_back({kHKeyLocalMachine, "SYSTEM", config / "system"});
  set.hives.push_back({kHKeyUsers, user, profile / "NTUSER.DAT"});
  set.backupFolder = machine / "hives";
  set.lockFile = machine / "hives.lock";
  return set;
}

// Writes the three hives (the folders must exist) with the keys every installation has; the
// backups made by this filling are removed again, so that the test's own first change makes them.
inline void writeInstallationHives(const HiveSet& set, const std::string& user) {
  std::filesystem::create_directories(set.backupFolder.parent_path());
  for (const auto& mount : set.hives) {
    std::string error;
    ASSERT_TRUE(
        writeEmptyHive(mount.file, mount.root == kHKeyUsers ? "$$$PROTO.HIV" : "CMI-CreateHive", error))
        << error;
  }
  std::string error;
  auto reg = Registry::openHives(set, user, error);
  ASSERT_NE(reg, nullptr) << error;
  const auto key = [&](HKey root, const char* path) {
    HKey k = 0;
    EXPECT_EQ(reg->createKey(root, path, k), kErrorSuccess) << path;
    return k;
  };
  const std::string one("\x01\x00\x00\x00", 4);
  EXPECT_EQ(reg->setValue(key(kHKeyLocalMachine, "SYSTEM\\Select"), "Current", kRegDword, one),
            kErrorSuccess);
  key(kHKeyLocalMachine, "SYSTEM\\ControlSet001\\Control\\Session Manager");
  key(kHKeyLocalMachine, "SYSTEM\\ControlSet001\\Hardware Profiles\\Current");
  key(kHKeyLocalMachine, "SYSTEM\\ControlSet002\\Control");
  key(kHKeyLocalMachine, "SOFTWARE\\Classes\\.txt");
  const HKey version = key(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  const auto text = [](const char* s) { return std::string(s) + '\0'; };
  EXPECT_EQ(reg->setValue(version, "CurrentVersion", kRegSz, text("5.0")), kErrorSuccess);
  EXPECT_EQ(reg->setValue(version, "CurrentBuildNumber", kRegSz, text("2195")), kErrorSuccess);
  EXPECT_EQ(reg->setValue(version, "CSDVersion", kRegSz, text("Service Pack 4")), kErrorSuccess);
  const HKey intl = key(kHKeyUsers, (user + "\\Control Panel\\International").c_str());
  EXPECT_EQ(reg->setValue(intl, "sShortDate", kRegSz, text("dd.MM.yyyy")), kErrorSuccess);
  EXPECT_EQ(reg->setValue(intl, "sDate", kRegSz, text(".")), kErrorSuccess);
  reg.reset();
  std::filesystem::remove_all(set.backupFolder);
}

}  // namespace corvalis::testkit
