// INI files through the support routines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

using test::SystemOnMachine;

// The file is read in binary so that the CRLF line ends reach the comparison unchanged.
std::string hostText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReadIniString, ReadsAKeyWithoutRegardToCase) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\Program Files\\Corvalis\\Noload.ini", "[Noload]\r\nKernel32.dll=1\r\n");
  // Section "NOLOAD" and key "kernel32.DLL" match "[Noload]" and "Kernel32.dll" despite the
  // different case.
  EXPECT_EQ(m.sys.ReadIniString("C:\\Program Files\\Corvalis\\Noload.ini", "NOLOAD", "kernel32.DLL"), "1");
}

TEST(ReadIniString, GivesNothingForAMissingFileSectionOrKey) {
  SystemOnMachine m;
  m.machine.writeFile("C:\\WINNT\\a.ini", "[S]\r\nk=v\r\n");
  // A missing file, a missing section and a missing key are each checked alone, and each gives an
  // empty string.
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\missing.ini", "S", "k"), "");
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\a.ini", "T", "k"), "");
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\a.ini", "S", "j"), "");
}

TEST(ReadIniString, NeverReturnsMoreThan254Characters) {
  SystemOnMachine m;
  const std::string longValue(400, 'x');
  m.machine.writeFile("C:\\WINNT\\long.ini", "[S]\r\nk=" + longValue + "\r\n");
  // 400 characters are stored and only the first 254 come back.
  EXPECT_EQ(m.sys.ReadIniString("C:\\WINNT\\long.ini", "S", "k"), std::string(254, 'x'));
}

TEST(WriteIniString, CreatesTheFileAndWritesEmptyValues) {
  SystemOnMachine m;
  // An empty value still writes a "Ran=" line. Lines are added in call order under one section
  // header, as the exact file text below shows.
  m.sys.WriteIniString("C:\\Program Files\\Corvalis\\New.ini", "Content", "Ran", "");
  m.sys.WriteIniString("C:\\Program Files\\Corvalis\\New.ini", "Content", "AppPath", "C:\\PROGRA~1");
  EXPECT_EQ(hostText(m.machine.host("C:\\Program Files\\Corvalis\\New.ini")),
            "[Content]\r\nRan=\r\nAppPath=C:\\PROGRA~1\r\n");
  EXPECT_EQ(m.sys.ReadIniString("C:\\Program Files\\Corvalis\\New.ini", "Content", "Ran"), "");
}

TEST(WriteIniString, ABareFileNameMeansTheWindowsFolder) {
  SystemOnMachine m;
  // The bare name lands in C:\WINNT. Reading it back with all names in lower case shows that file,
  // section and key are matched without regard to case.
  m.sys.WriteIniString("Wininit.ini", "Rename", "NUL", "C:\\WINNT\\old.dll");
  EXPECT_TRUE(m.sys.FileExists("C:\\WINNT\\Wininit.ini"));
  EXPECT_EQ(m.sys.ReadIniString("wininit.ini", "rename", "nul"), "C:\\WINNT\\old.dll");
}

}  // namespace
}  // namespace corvalis::support
