#pragma once
// FileRecord: one line of an .sfc file, "name,version,date", no quotes and no blanks around the
// commas. The version is empty for a file without a version resource.
//
// Readers take the file as one stream of fields separated by commas and line ends, with blanks
// around each field dropped, and always take three fields per record. So a record with an empty
// version reads as three fields with the middle one empty, and a name holding a comma shifts every
// later field, as it always has; writers never produce such a name for 8.3 names.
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

// The record's line: the three fields joined by ",", ended by CR LF.
std::string FileRecordLine(const FileRecord& record);

}  // namespace corvalis::database
