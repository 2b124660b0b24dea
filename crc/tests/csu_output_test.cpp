// Reading Csu.exe's fixed columns.
#include "crc/csu_output.h"

#include <gtest/gtest.h>

namespace corvalis::crc {
namespace {

// With a 17-character folder, the name field covers columns 18 to 29, three columns are skipped,
// and the CRC starts at 33.
TEST(CsuOutput, NameAndCrcAreReadFromTheColumnsAfterTheFolder) {
  struct Case {
    const char* line;
    std::size_t folder;
    const char* name;
    const char* crc;
  };
  const Case cases[] = {
      {"C:\\WINNT\\system32\\KERNEL32.DLL   21CF02", 17, "KERNEL32.DLL", "21CF02"},
      {"C:\\WINNT\\system32\\A.DLL          00AB0C", 17, "A.DLL", "00AB0C"},
      // A folder of another length moves both columns.
      {"C:\\WINNT\\Temp\\X.EXE          FFFFFF", 13, "X.EXE", "FFFFFF"},
      // A line cut short gives what its columns hold.
      {"C:\\WINNT\\system32\\A.DLL", 17, "A.DLL", ""},
      {"short", 17, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto line = ReadCsuLine(c.line, c.folder);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, c.name);
    EXPECT_EQ(line->crc, c.crc);
  }
  // Only an empty line gives no result.
  EXPECT_FALSE(ReadCsuLine("", 17));
}

TEST(CsuOutput, EmptyLinesAreSkippedAndBothLineEndsRead) {
  // The folder "C:\S" is 4 characters. The leading and middle empty lines are skipped, and the
  // last line ends in LF alone.
  const auto lines =
      ReadCsuOutput("\r\nC:\\S\\A.DLL          111111\r\n\r\nC:\\S\\B.DLL          222222\n", 4);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "A.DLL");
  EXPECT_EQ(lines[1].crc, "222222");
  EXPECT_EQ(FolderOf("C:\\WINNT\\Temp\\X.EXE"), "C:\\WINNT\\Temp");
  // A path without a backslash has no folder part.
  EXPECT_EQ(FolderOf("X.EXE"), "");
}

}  // namespace
}  // namespace corvalis::crc
