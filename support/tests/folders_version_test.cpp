// The Windows folders and version as the machine describes them.
#include <gtest/gtest.h>

#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using test::SystemOnMachine;

// Only the version and the system folder vary. Every case turns the skeleton off.
testkit::TempMachineOptions machineWith(int major, int minor, const char* systemFolder) {
  testkit::TempMachineOptions o;
  o.skeleton = false;
  o.description.major = major;
  o.description.minor = minor;
  o.description.systemFolder = systemFolder;
  return o;
}

TEST(DetectWindowsVersion, PadsAShortVersionWithOneZero) {
  const struct {
    int major, minor;
    const char* version;
  } cases[] = {{4, 0, "4.00"},  {5, 0, "5.00"}, {5, 1, "5.10"},
               {4, 10, "4.10"}, {5, 2, "5.20"}, {10, 0, "10.0"}};
  for (const auto& c : cases) {
    SystemOnMachine m(machineWith(c.major, c.minor, "C:\\WINNT\\system32"));
    EXPECT_EQ(m.sys.WinVersion, c.version);
    EXPECT_EQ(m.sys.WinMajor, c.major);
    EXPECT_EQ(m.sys.WinMinor, c.minor);
    // Build and platform are the same in every case, so they do not follow the varied major and
    // minor.
    EXPECT_EQ(m.sys.WinBuild, 2195);
    EXPECT_EQ(m.sys.WinPlatform, 2);
  }
}

TEST(LoadSystemFolder, TheOtherSystemFolderIsTheSiblingOfTheSystemFolder) {
  const struct {
    const char* systemFolder;
    const char* other;
  } cases[] = {{"C:\\WINNT\\system32", "C:\\WINNT\\system"},
               {"C:\\WINNT\\SYSTEM32", "C:\\WINNT\\SYSTEM"},
               {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM32"}};
  for (const auto& c : cases) {
    SystemOnMachine m(machineWith(5, 0, c.systemFolder));
    EXPECT_EQ(m.sys.SystemFolder, c.systemFolder);
    EXPECT_EQ(m.sys.OtherSystemFolder, c.other);
    // Even for C:\WINDOWS\SYSTEM the Windows folder stays C:\WINNT, so it is not derived from the
    // system folder.
    EXPECT_EQ(m.sys.WindowsFolder, "C:\\WINNT");
  }
}

}  // namespace
}  // namespace corvalis::support
