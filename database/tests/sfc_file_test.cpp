// .sfc files and System.log on a temporary machine: loading, the first-match look-up, writing.
#include "database/sfc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/database_paths.h"
#include "database/system_log.h"
#include "testkit/temp_machine.h"

namespace corvalis::database {
namespace {

// path() joins without a separator, so each file-name constant it is given must begin with its own
// backslash.
constexpr const char* kApp = "C:\\Program Files\\Corvalis";

std::string path(const char* file) { return std::string(kApp) + file; }

struct SfcMachine {
  testkit::TempMachine machine;
  platform::FileSystem& files() { return machine.platform().files(); }
  // A read that fails fails the test, but it still returns whatever text it holds, possibly empty.
  std::string read(const std::string& windowsPath) {
    std::string text;
    EXPECT_EQ(files().readFile(windowsPath, text), platform::kErrorSuccess) << windowsPath;
    return text;
  }
};

TEST(SfcFile, AMissingFileHasNoRecordsAndDoesNotExist) {
  SfcMachine m;
  // Loading a missing file is not an error: it yields an object that does not exist, has no
  // records and finds nothing.
  const SfcFile sfc = SfcFile::Load(m.files(), path(kOfdataSfc));
  EXPECT_FALSE(sfc.exists());
  EXPECT_TRUE(sfc.empty());
  EXPECT_EQ(sfc.Find("KERNEL32.DLL"), nullptr);
}

TEST(SfcFile, LookUpTakesTheFirstRecordWhoseUpperCaseNameMatches) {
  SfcMachine m;
  // Each name appears twice, in different cases. A look-up compares upper-case names, so the first
  // line of each pair wins.
  m.machine.writeFile(path(kLodataSfc),
                      "kernel32.dll,5.00.2195.6,1/1/2003\r\n"
                      "X.DLL,1.00.0.1,2/2/2000\r\n"
                      "KERNEL32.DLL,5.00.2195.1,12/7/1999\r\n"
                      "x.dll,1.00.0.2,3/3/2000\r\n");
  const SfcFile sfc = SfcFile::Load(m.files(), path(kLodataSfc));
  ASSERT_TRUE(sfc.exists());
  ASSERT_EQ(sfc.size(), 4u);
  struct Case {
    const char* name;
    std::size_t index;
  };
  const Case cases[] = {
      {"KERNEL32.DLL", 0}, {"Kernel32.Dll", 0}, {"x.dll", 1}, {"X.DLL", 1}, {"none.dll", SfcFile::npos}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sfc.FindIndex(c.name), c.index);
    if (c.index == SfcFile::npos)
      EXPECT_EQ(sfc.Find(c.name), nullptr);
    else
      EXPECT_EQ(sfc.Find(c.name), &sfc.records()[c.index]);
  }
  // A walk sees the duplicates, in file order.
  EXPECT_EQ(sfc.records()[2], (FileRecord{"KERNEL32.DLL", "5.00.2195.1", "12/7/1999"}));
  // Duplicates are kept in file order. Index 3 is the second x.dll, with its own version.
  EXPECT_EQ(sfc.records()[3].version, "1.00.0.2");
}

TEST(SfcFile, AnEmptyVersionFieldReadsAsThreeFields) {
  SfcMachine m;
  // The empty version between two commas must not shift the date into the version field.
  m.machine.writeFile(path(kOfdataSfc), "README.DLL,,1/2/2000\r\nNEXT.DLL,1.00.0.1,1/3/2000\r\n");
  const SfcFile sfc = SfcFile::Load(m.files(), path(kOfdataSfc));
  ASSERT_NE(sfc.Find("readme.dll"), nullptr);
  EXPECT_EQ(*sfc.Find("readme.dll"), (FileRecord{"README.DLL", "", "1/2/2000"}));
  EXPECT_EQ(*sfc.Find("next.dll"), (FileRecord{"NEXT.DLL", "1.00.0.1", "1/3/2000"}));
}

TEST(SfcFile, RewriteReplacesTheFileAndAppendingAddsToItsEnd) {
  SfcMachine m;
  m.machine.writeFile(path(kLodataSfc), "OLD.DLL,1,1/1/1999\r\n");
  // WriteSfcFile replaces the old OLD.DLL line. Names keep their case, and an empty version is
  // written as nothing between two commas.
  ASSERT_EQ(WriteSfcFile(m.files(), path(kLodataSfc),
                         {{"a.dll", "1.00.0.1", "1/1/2000"}, {"B.EXE", "", "2/2/2000"}}),
            platform::kErrorSuccess);
  ASSERT_EQ(AppendFileRecord(m.files(), path(kLodataSfc), {"C.SYS", "5.00.2195.1", "3/3/2000"}),
            platform::kErrorSuccess);
  ASSERT_EQ(AppendFileRecords(m.files(), path(kLodataSfc),
                              {{"D.DRV", "", "4/4/2000"}, {"E.VXD", "4.00", "5/5/2000"}}),
            platform::kErrorSuccess);
  // Both append forms add their records at the end, and every line ends with CR LF.
  EXPECT_EQ(m.read(path(kLodataSfc)),
            "a.dll,1.00.0.1,1/1/2000\r\nB.EXE,,2/2/2000\r\nC.SYS,5.00.2195.1,3/3/2000\r\nD.DRV,,4/4/2000\r\n"
            "E.VXD,4.00,5/5/2000\r\n");
}

// A record the readers would misread (a comma or line end in a field, a blank at a field's end, an
// empty name) is never written: each writer writes nothing at all and says why.
TEST(SfcFile, ARecordThatWouldNotReadBackIsNeverWritten) {
  const FileRecord good{"A.DLL", "1.0", "1/1/2000"};
  // The bad records are a comma in the name, a comma in the version, a line end in the date, a
  // leading blank in the name, and an empty name.
  const FileRecord bad[] = {{"A,B.DLL", "1.0", "1/1/2000"},
                            {"A.DLL", "1,0", "1/1/2000"},
                            {"A.DLL", "1.0", "1/1\r\n2000"},
                            {" A.DLL", "1.0", "1/1/2000"},
                            {"", "1.0", "1/1/2000"}};
  EXPECT_TRUE(RecordReadsBack(good));
  for (const FileRecord& record : bad) {
    SCOPED_TRACE(record.name + "|" + record.version + "|" + record.date);
    EXPECT_FALSE(RecordReadsBack(record));
    SfcMachine m;
    m.machine.writeFile(path(kLodataSfc), "OLD.DLL,1,1/1/1999\r\n");
    // Even when a good record comes first, every writer returns kErrorInvalidName and leaves the
    // file byte-equal: no record of the batch is written.
    EXPECT_EQ(WriteSfcFile(m.files(), path(kLodataSfc), {good, record}), platform::kErrorInvalidName);
    EXPECT_EQ(AppendFileRecords(m.files(), path(kLodataSfc), {good, record}), platform::kErrorInvalidName);
    EXPECT_EQ(AppendFileRecord(m.files(), path(kLodataSfc), record), platform::kErrorInvalidName);
    EXPECT_EQ(m.read(path(kLodataSfc)), "OLD.DLL,1,1/1/1999\r\n");
  }
}

TEST(SfcFile, AppendingCreatesAMissingFile) {
  SfcMachine m;
  // Appending to a file that does not exist creates it with just that record.
  ASSERT_EQ(AppendFileRecord(m.files(), path(kOfdataTmp), {"A.DLL", "", "1/1/2000"}),
            platform::kErrorSuccess);
  EXPECT_EQ(m.read(path(kOfdataTmp)), "A.DLL,,1/1/2000\r\n");
}

TEST(SystemLog, NamesAreWrittenUpperCaseOneALineAndReadBack) {
  SfcMachine m;
  const std::vector<std::string> names{"kernel32.dll", "Notepad.exe", "VMM32.VXD"};
  // The writer turns each name to upper case and puts one name on each line, ending in CR LF.
  ASSERT_EQ(WriteSystemLog(m.files(), path(kSystemLog), names), platform::kErrorSuccess);
  EXPECT_EQ(m.read(path(kSystemLog)), "KERNEL32.DLL\r\nNOTEPAD.EXE\r\nVMM32.VXD\r\n");
  EXPECT_EQ(ReadSystemLog(m.files(), path(kSystemLog)),
            (std::vector<std::string>{"KERNEL32.DLL", "NOTEPAD.EXE", "VMM32.VXD"}));
}

TEST(SystemLog, ALastLineWithoutLineEndCountsAndAMissingFileHasNoNames) {
  SfcMachine m;
  // The empty middle line gives no name, and B.DLL still counts without a final line end.
  m.machine.writeFile(path(kSystemLog), "A.DLL\r\n\r\nB.DLL");
  EXPECT_EQ(ReadSystemLog(m.files(), path(kSystemLog)), (std::vector<std::string>{"A.DLL", "B.DLL"}));
  // A missing file reads as no names.
  EXPECT_TRUE(ReadSystemLog(m.files(), path(kLongfileSfc)).empty());
}

}  // namespace
}  // namespace corvalis::database
