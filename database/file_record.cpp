/*
 * Reads and writes the comma-separated records of the snapshot files. FileRecordLine writes one
 * record as "name,version,date" ending in CR LF. ReadFileRecords splits the text into trimmed
 * fields and groups them by threes. RecordReadsBack tells whether a record would come back
 * unchanged from that round.
 */
#include "database/file_record.h"

#include <array>
#include <cstddef>

namespace corvalis::database {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Only spaces and tabs count as blanks.
std::string_view trimmed(std::string_view field) {
  while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
  return field;
}

// Every field of the text in order. A field ends at a comma or a line end; a line that holds nothing
// but blanks gives no field, so blank lines (and the line end after the last record) are passed over.
std::vector<std::string_view> fieldsOf(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < text.size() && !isLineEnd(text[lineEnd])) ++lineEnd;
    // Fields are views into text; ReadFileRecords copies them before text can go away.
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (!trimmed(line).empty()) {
      std::size_t fieldStart = 0;
      for (std::size_t comma = line.find(','); comma != std::string_view::npos;
           comma = line.find(',', fieldStart)) {
        fields.push_back(trimmed(line.substr(fieldStart, comma - fieldStart)));
        fieldStart = comma + 1;
      }
      fields.push_back(trimmed(line.substr(fieldStart)));
    }
    // In a CR LF pair the LF starts an empty line, which the blank test then passes over.
    lineStart = lineEnd + 1;
  }
  return fields;
}

}  // namespace

std::vector<FileRecord> ReadFileRecords(std::string_view text) {
  const std::vector<std::string_view> fields = fieldsOf(text);
  std::vector<FileRecord> records;
  records.reserve(fields.size() / 3 + 1);
  // Fields are grouped across lines, not per line: "A,1,d\r\nB,2\r\n" gives A/1/d and then B/2/"",
  // because a short last record gets empty fields.
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    std::array<std::string, 3> three;
    for (std::size_t k = 0; k < 3 && i + k < fields.size(); ++k) three[k] = std::string(fields[i + k]);
    records.push_back({std::move(three[0]), std::move(three[1]), std::move(three[2])});
  }
  return records;
}

bool RecordReadsBack(const FileRecord& record) {
  for (const std::string* field : {&record.name, &record.version, &record.date}) {
    // A comma or line end would split the field, and outer blanks would be trimmed away. Empty
    // version and date fields read back as they are; only the name must be present.
    if (field->find_first_of(",\r\n") != std::string::npos) return false;
    if (trimmed(*field).size() != field->size()) return false;
  }
  return !record.name.empty();
}

std::string FileRecordLine(const FileRecord& record) {
  // Nothing is checked here; RecordReadsBack tells whether the line will read back.
  std::string line;
  line.reserve(record.name.size() + record.version.size() + record.date.size() + 4);
  line.append(record.name).append(",").append(record.version).append(",").append(record.date).append("\r\n");
  return line;
}

}  // namespace corvalis::database
