/*
 * Checks that Machine::load reads a machine.ini description from a folder, and that it rejects bad
 * descriptions with messages naming the file and line. The fixture gives each test its own
 * temporary folder: SetUp creates it, write() puts the text of machine.ini there, and TearDown
 * removes the folder with everything in it. The tests cover the [Windows], [Drives], [Registry]
 * and [Corvalis] sections, odd encodings and line ends, and a round trip through
 * Machine::writeDescription.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace corvalis::platform {
namespace {
namespace fs = std::filesystem;

class MachineFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together make the folder unique, so two runs of this
    // binary, or two tests in one run, never share a machine.ini.
    dir_ = fs::temp_directory_path() / ("machine_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream truncates machine.ini on every call. It is a temporary, so it is flushed and closed
  // at the end of the statement, before load reads the file.
  void write(const std::string& text) { std::ofstream(dir_ / "machine.ini") << text; }
  fs::path dir_;
};

TEST_F(MachineFile, ReadsTheDescriptionWithComments) {
  // The ";" starts a comment after the value. "free=1000" gives drive C its free bytes, "drives/C"
  // is a root relative to the folder, and D is a CD-ROM whose root is "/nowhere".
  write(
      "[Windows]\nPlatform=2   ; NT\nVersion=5.1.2600\nWindowsFolder=C:\\WINDOWS\n"
      "SystemFolder=C:\\WINDOWS\\system32\nUser=Ann\nShutdownRight=0\n"
      "[Drives]\nC=fixed NTFS drives/C free=1000\nD=cdrom CDFS /nowhere\n"
      "[Corvalis]\nAppFolder=C:\\Program Files\\Corvalis\n");
  std::string error;
  auto m = Machine::load(dir_, error);
  ASSERT_TRUE(m) << error;
  const auto& d = m->description();
  // "Version=5.1.2600" is split at its dots into major 5, minor 1 and build 2600.
  EXPECT_EQ(d.major, 5);
  EXPECT_EQ(d.minor, 1);
  EXPECT_EQ(d.build, 2600);
  EXPECT_EQ(d.windowsFolder, "C:\\WINDOWS");
  EXPECT_EQ(d.user, "Ann");
  EXPECT_FALSE(d.shutdownRight);
  EXPECT_EQ(d.appFolder, "C:\\Program Files\\Corvalis");
  // Drive letters are looked up without regard to case, so 'c' finds drive C.
  ASSERT_NE(m->drive('c'), nullptr);
  // A relative host root is taken as relative to the folder that holds machine.ini.
  EXPECT_EQ(m->drive('C')->hostRoot, dir_ / "drives/C");
  EXPECT_EQ(m->drive('C')->freeBytes.value_or(0), 1000u);
  EXPECT_EQ(m->drive('D')->kind, DriveKind::CdRom);
  // The CD-ROM whose host root is "/nowhere" reports that it holds no media.
  EXPECT_FALSE(m->drive('D')->hasMedia());
}

TEST_F(MachineFile, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"[Windows]\nPlatform=7\n[Drives]\nC=fixed NTFS c\n", "machine.ini:2: Platform must be 1 or 2"},
      {"[Windows]\nVersion=five\n[Drives]\nC=fixed NTFS c\n", "machine.ini:2: Version must be"},
      {"[Windows]\n[Drives]\nC=floppy FAT c\n", "machine.ini:3: unknown drive kind 'floppy'"},
      {"[Windows]\n[Drives]\nC=fixed\n", "machine.ini:3: a drive needs kind"},
      {"[Windows]\n", "no drives"},
      {"hello\n", "missing section [Windows]"},
      {"[Windows]\nOffline=yes\n[Drives]\nC=fixed NTFS c\n", "machine.ini:2: Offline must be 0 or 1"},
      {"[Windows]\n[Drives]\nC=fixed NTFS c attributes=hpfs\n",
       "machine.ini:3: attributes= is own, ntfs-3g or fat"},
      {"[Windows]\n[Registry]\nStore=reg\n[Drives]\nC=fixed NTFS c\n", "machine.ini:3: Store is sqlite"},
      {"[Windows]\n[Registry]\nStore=hives\n[Drives]\nC=fixed NTFS c\n", "machine.ini:3: Store=hives needs"},
      {"[Windows]\n[Registry]\nHKCR=x\n[Drives]\nC=fixed NTFS c\n", "machine.ini:3: unknown registry entry"},
  };
  // write() replaces the file on each pass, so the cases do not mix.
  for (const auto& c : cases) {
    write(c.text);
    std::string error;
    EXPECT_FALSE(Machine::load(dir_, error));
    // find() is used instead of equality because only the leading part of some messages is fixed,
    // such as "Version must be".
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(MachineFile, ADescriptionThatIsNoFileIsAnErrorNamingIt) {
  // A folder sits where machine.ini should be. The message must give its full path and say that it
  // is not a file.
  fs::create_directories(dir_ / "machine.ini");
  std::string error;
  EXPECT_FALSE(Machine::load(dir_, error));
  EXPECT_EQ(error, (dir_ / "machine.ini").string() + ": is a folder, not a file");
}

TEST_F(MachineFile, ADescriptionWithAByteOrderMarkOrOldLineEndsReads) {
  // The first text has a UTF-8 byte order mark and CR LF line ends, and the second ends its lines
  // with a bare CR. Both must give the same user and drive.
  for (const std::string text : {"\xEF\xBB\xBF[Windows]\r\nUser=Ann\r\n[Drives]\r\nC=fixed NTFS c\r\n",
                                 "[Windows]\rUser=Ann\r[Drives]\rC=fixed NTFS c\r"}) {
    write(text);
    std::string error;
    const auto m = Machine::load(dir_, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->description().user, "Ann");
    EXPECT_NE(m->drive('C'), nullptr);
  }
}

TEST_F(MachineFile, MissingDescriptionSaysHowToCreateOne) {
  std::string error;
  // The folder "none" does not exist. The message points the user to the command that creates a
  // description.
  EXPECT_FALSE(Machine::load(dir_ / "none", error));
  EXPECT_NE(error.find("corvalis machine create"), std::string::npos) << error;
}

TEST_F(MachineFile, WrittenDescriptionReadsBack) {
  MachineDescription d;
  // The aggregate sets letter, kind, file system, host root and free bytes first. Drive E has a
  // host root containing a space, no free-byte figure and an empty file system.
  d.drives['C'] = Drive{'C', DriveKind::Fixed, "NTFS", "drives/C", 5000, "", 0};
  d.drives['E'] = Drive{'E', DriveKind::Removable, "", "/media/e f", std::nullopt, "", 0};
  std::string error;
  ASSERT_TRUE(Machine::writeDescription(dir_, d, error)) << error;
  auto m = Machine::load(dir_, error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->drive('C')->freeBytes.value_or(0), 5000u);
  EXPECT_EQ(m->drive('E')->hostRoot, fs::path("/media/e f"));
  EXPECT_EQ(m->drive('E')->fileSystem, "");
  // A default-constructed appFolder survives the write and the read unchanged.
  EXPECT_EQ(m->description().appFolder, d.appFolder);
  EXPECT_TRUE(m->description().hives.empty());
  // No attribute store was given in the aggregate, so drive C reads back as Own.
  EXPECT_EQ(m->drive('C')->attributes, AttributeStore::Own);
}

TEST_F(MachineFile, AnAttachedInstallationReadsBack) {
  MachineDescription d;
  d.drives['C'] =
      Drive{'C', DriveKind::Fixed, "NTFS", "/mnt/win", std::nullopt, "", 0, AttributeStore::Ntfs3g};
  d.drives['E'] =
      Drive{'E', DriveKind::Removable, "FAT32", "/mnt/stick", std::nullopt, "", 0, AttributeStore::Fat};
  // offline, servicePack and hives are written and read back to check the [Registry]-related
  // fields.
  d.offline = true;
  d.servicePack = "Service Pack 4";
  d.hives = {{"HKLM\\SOFTWARE", "/mnt/win/WINNT/system32/config/software"},
             {"HKU\\Ann", "/mnt/win/Documents and Settings/Ann/NTUSER.DAT"}};
  std::string error;
  ASSERT_TRUE(Machine::writeDescription(dir_, d, error)) << error;
  auto m = Machine::load(dir_, error);
  ASSERT_TRUE(m) << error;
  EXPECT_TRUE(m->description().offline);
  EXPECT_EQ(m->description().servicePack, "Service Pack 4");
  EXPECT_EQ(m->drive('C')->attributes, AttributeStore::Ntfs3g);
  EXPECT_EQ(m->drive('E')->attributes, AttributeStore::Fat);
  ASSERT_EQ(m->description().hives.size(), 2u);
  // Hives keep the order they were written in, so index 1 is the second entry, the HKU one.
  EXPECT_EQ(m->description().hives[1].key, "HKU\\Ann");
  EXPECT_EQ(m->description().hives[1].file, fs::path("/mnt/win/Documents and Settings/Ann/NTUSER.DAT"));
}

}  // namespace
}  // namespace corvalis::platform
