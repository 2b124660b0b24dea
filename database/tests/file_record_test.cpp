// Reading and writing the records of .sfc files, and the file name a changed-files row begins with.
#include "database/file_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/row_file_name.h"

namespace corvalis::database {
namespace {

// Fields are taken three at a time from the whole text, with commas and line ends both ending a
// field, so records need not follow lines. Blank lines and blanks around a field are dropped, an
// empty field between two commas stays an empty string, and a record cut short by the end is
// padded with empty fields.
TEST(FileRecord, ReadingTakesThreeFieldsPerRecordWithBlanksDropped) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<FileRecord> records;
  };
  // Traced for the comma case: the pieces my, file.dll, 1.0, d1, next.dll, 2.0, d2 group as (my,
  // file.dll, 1.0), (d1, next.dll, 2.0) and (d2, empty, empty).
  const Case cases[] = {
      {"two records",
       "KERNEL32.DLL,5.00.2195.1,12/7/1999\r\nNOTEPAD.EXE,5.00.2195.0,12/7/1999\r\n",
       {{"KERNEL32.DLL", "5.00.2195.1", "12/7/1999"}, {"NOTEPAD.EXE", "5.00.2195.0", "12/7/1999"}}},
      {"empty version", "README.DLL,,1/2/2000\r\n", {{"README.DLL", "", "1/2/2000"}}},
      {"blanks around fields", "  a.dll , 1.0.0.1 ,\t3/4/2001 \r\n", {{"a.dll", "1.0.0.1", "3/4/2001"}}},
      {"line ends alone and blank lines",
       "a.dll,1,d1\n\r\n   \nb.dll,2,d2",
       {{"a.dll", "1", "d1"}, {"b.dll", "2", "d2"}}},
      {"a comma in a name shifts the later fields",
       "my,file.dll,1.0,d1\r\nnext.dll,2.0,d2\r\n",
       {{"my", "file.dll", "1.0"}, {"d1", "next.dll", "2.0"}, {"d2", "", ""}}},
      {"too few fields on a line take the next line's", "a.dll,1.0\r\nd1\r\n", {{"a.dll", "1.0", "d1"}}},
      {"a record cut short by the end keeps what it has",
       "a.dll,1,d1\r\nb.dll",
       {{"a.dll", "1", "d1"}, {"b.dll", "", ""}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadFileRecords(c.text), c.records);
  }
}

// An empty version gives two adjacent commas, which ReadFileRecords reads back as an empty field,
// as the empty version case above shows.
TEST(FileRecord, LineJoinsTheFieldsWithCommasAndEndsWithCrLf) {
  EXPECT_EQ(FileRecordLine({"VMM32.VXD", "4.00.0.950", "5/11/1998"}), "VMM32.VXD,4.00.0.950,5/11/1998\r\n");
  EXPECT_EQ(FileRecordLine({"X.DLL", "", "5/11/1998"}), "X.DLL,,5/11/1998\r\n");
}

// The round trip holds because no field here holds a comma, a line end or a blank at either end,
// which reading would split on or drop.
TEST(FileRecord, WrittenRecordsReadBackUnchanged) {
  const std::vector<FileRecord> records{{"A.DLL", "1.00.0.1", "1/1/2000"}, {"B.EXE", "", "12/31/1999"}};
  std::string text;
  for (const auto& r : records) text += FileRecordLine(r);
  EXPECT_EQ(ReadFileRecords(text), records);
}

// The name ends three characters after the first dot, or at the row's end if that comes sooner, so
// "file.name.dll" gives "file.nam"; a row without a dot yields its first three characters, as
// "nodot" gives "nod".
TEST(RowFileName, IsTheRowUpToThreeCharactersAfterTheFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"kernel32.dll\t\tVersion Changed", "kernel32.dll"},
      {"NOTEPAD.EXE   \t\tVersion:  5.00.2195.1", "NOTEPAD.EXE"},
      {"a.b", "a.b"},
      {"x.dl", "x.dl"},
      {"file.name.dll", "file.nam"},
      {"nodot", "nod"},
      {"", ""},
  };
  for (const auto& [row, name] : cases) EXPECT_EQ(RowFileName(row), name) << row;
}

}  // namespace
}  // namespace corvalis::database
