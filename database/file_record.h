#pragma once
// FileRecord: one line of an .sfc file, "name,version,date", no quotes and no blanks around the
// commas. The version is empty for a file without a version resource.
//
// Readers take the file as one stream of fields separated by commas and line ends, with blanks
// around each field dropped, and always take three fields per record. So a record with an empty
// version reads as three fields with the middle one empty, and a name holding a comma would shift
// every later field: such a record is never written (RecordReadsBack).
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::database {

struct FileRecord {
  std::string name;
  std::string version;
  std::string date;

  bool operator==(const FileRecord&) const = default;
};

// The records of an .sfc file's text, in file order. A last record cut short by the end of the text
// keeps what it has, its missing fields empty.
std::vector<FileRecord> ReadFileRecords(std::string_view text);

// The record reads back as itself: no field holds a comma or a line end or starts or ends with a
// blank, and the name is not empty. A long file name may hold a comma; its record cannot be written.
bool RecordReadsBack(const FileRecord& record);

// The record's line: the three fields joined by ",", ended by CR LF.
std::string FileRecordLine(const FileRecord& record);

}  // namespace corvalis::database
