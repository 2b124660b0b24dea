// Drive kinds, free space and file systems of a machine's drives.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using platform::Drive;
using platform::DriveKind;
using test::SystemOnMachine;

// 100000000 bytes divided by 4096 is 24414.0625, so counting only whole clusters gives 24414 *
// 4096 = 99999744 bytes, which the FAT case below expects.
constexpr std::uint64_t kFree = 100000000;  // not a whole number of 4096-byte clusters

// Drive C keeps the default description and only gets kFree. D and A have no file system and no
// free size. E (FAT) and F (FAT32) differ only in file system, so their results show how each is
// counted. Z is left out so that it reads as unavailable.
testkit::TempMachineOptions machineWithDrives() {
  testkit::TempMachineOptions o;
  auto& d = o.description.drives;
  d['C'].freeBytes = kFree;
  d['D'] = Drive{'D', DriveKind::CdRom, "", "drives/D", std::nullopt, "", 0};
  d['E'] = Drive{'E', DriveKind::Fixed, "FAT", "drives/E", kFree, "", 0};
  d['F'] = Drive{'F', DriveKind::Fixed, "FAT32", "drives/F", kFree, "", 0};
  d['A'] = Drive{'A', DriveKind::Removable, "", "drives/A", std::nullopt, "", 0};
  d['N'] = Drive{'N', DriveKind::Remote, "NTFS", "drives/N", kFree, "", 0};
  d['R'] = Drive{'R', DriveKind::RamDisk, "FAT", "drives/R", kFree, "", 0};
  return o;
}

TEST(ReadDriveInfo, EveryFormOfTheArgumentExaminesTheRoot) {
  SystemOnMachine m(machineWithDrives());
  // All four spellings must give the same answers as the bare root of C. The fields are reset
  // before each call, so a value left by the previous spelling cannot make a check pass.
  for (const char* drive : {"C", "C:", "C:\\", "C:\\WINNT"}) {
    m.sys.DriveKindText.clear();
    m.sys.FileSystemName.clear();
    m.sys.DriveFreeBytes = 0;
    m.sys.ReadDriveInfo(drive);
    EXPECT_EQ(m.sys.DriveKindText, "Local Drive") << drive;
    EXPECT_EQ(m.sys.FileSystemName, "NTFS") << drive;
    EXPECT_EQ(m.sys.DriveFreeBytes, static_cast<double>(kFree)) << drive;
    EXPECT_EQ(m.sys.DriveFreeKB, 97656.0) << drive;  // 97656.25 rounded
  }
}

// Z has no entry in the description, so it must read as "Drive Unavailable". The other letters
// each map one DriveKind to its text.
TEST(ReadDriveInfo, NamesEveryKindOfDrive) {
  SystemOnMachine m(machineWithDrives());
  const struct {
    const char* drive;
    const char* kind;
  } cases[] = {{"A", "Removeable Drive"}, {"C", "Local Drive"}, {"D", "CDRom"},
               {"N", "Network Drive"},    {"R", "RamDisk"},     {"Z", "Drive Unavailable"}};
  for (const auto& c : cases) {
    m.sys.ReadDriveInfo(c.drive);
    EXPECT_EQ(m.sys.DriveKindText, c.kind) << c.drive;
  }
}

TEST(ReadDriveInfo, ACdRomWithoutADiscHasNoFileSystemAndKeepsTheFreeBytes) {
  SystemOnMachine m(machineWithDrives());
  // Reading C first fills DriveFreeBytes with kFree. The CD-ROM read then sets the KB figure to 0
  // but leaves DriveFreeBytes as C set it.
  m.sys.ReadDriveInfo("C");
  m.sys.ReadDriveInfo("D:\\");
  EXPECT_EQ(m.sys.DriveKindText, "CDRom");
  EXPECT_EQ(m.sys.FileSystemName, "");
  EXPECT_EQ(m.sys.DriveFreeKB, 0.0);
  EXPECT_EQ(m.sys.DriveFreeBytes, static_cast<double>(kFree));
}

TEST(ReadDriveInfo, FatCountsWholeClustersAndFat32TakesTheExtendedCall) {
  SystemOnMachine m(machineWithDrives());
  m.sys.ReadDriveInfo("E");
  EXPECT_EQ(m.sys.FileSystemName, "FAT");
  // 99999744 / 1024 is exactly 97656, so the KB figure matches the one on C.
  EXPECT_EQ(m.sys.DriveFreeBytes, 99999744.0);  // 24414 clusters of 4096 bytes
  EXPECT_EQ(m.sys.DriveFreeKB, 97656.0);
  m.sys.ReadDriveInfo("F");
  EXPECT_EQ(m.sys.FileSystemName, "FAT32");
  // FAT32 gives the exact byte count, with no rounding down to clusters.
  EXPECT_EQ(m.sys.DriveFreeBytes, static_cast<double>(kFree));
}

TEST(ReadVolumeInfo, DropsALeadingQuoteAndUpperCasesTheName) {
  testkit::TempMachineOptions o;
  o.description.drives['C'].fileSystem = "ntfs";
  SystemOnMachine m(o);
  // The leading quote and everything after the drive letter are dropped. The lower-case "ntfs" of
  // the description comes back upper-cased. A drive the machine lacks gives an empty name.
  m.sys.ReadVolumeInfo("\"C:\\WINNT\\x.dll\"");
  EXPECT_EQ(m.sys.FileSystemName, "NTFS");
  m.sys.ReadVolumeInfo("Q");
  EXPECT_EQ(m.sys.FileSystemName, "");
}

}  // namespace
}  // namespace corvalis::support
