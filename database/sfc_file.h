#pragma once
// An .sfc file (Ofdata.sfc, Lodata.sfc, Longfile.sfc, Ofdata.tmp, ~of636.tmp): its records in file
// order, duplicates included, with the look-up by name that takes the first record whose upper-case
// name equals the upper-case name asked for. The index behind the look-up is built once per loaded
// file, so a look-up costs no scan and still answers as a scan from the first record would.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/file_record.h"
#include "platform/file_system.h"
#include "platform/win_error.h"

namespace corvalis::database {

class SfcFile {
 public:
  SfcFile() = default;
  explicit SfcFile(std::vector<FileRecord> records);

  // Reads the whole file; a file that cannot be read gives no records and exists() false.
  static SfcFile Load(const platform::FileSystem& files, std::string_view path);

  bool exists() const { return exists_; }
  const std::vector<FileRecord>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // The first record of that name, ignoring case; nullptr when none.
  const FileRecord* Find(std::string_view name) const;
  // Its position in records(); npos when none.
  std::size_t FindIndex(std::string_view name) const;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  void buildIndex();

  std::vector<FileRecord> records_;
  std::unordered_map<std::string, std::size_t> firstByName_;
  bool exists_ = false;
};

// The writers below write nothing and give 123 (invalid name) when a record would not read back
// (RecordReadsBack): a record the readers misread would shift every record after it.

// Appends one record's line, creating the file when it is missing (a file opened for appending).
[[nodiscard]] platform::WinError AppendFileRecord(platform::FileSystem& files, std::string_view path,
                                                  const FileRecord& record);
// Appends several records' lines in one write.
[[nodiscard]] platform::WinError AppendFileRecords(platform::FileSystem& files, std::string_view path,
                                                   const std::vector<FileRecord>& records);
// Writes the file anew with these records (a file opened for output).
[[nodiscard]] platform::WinError WriteSfcFile(platform::FileSystem& files, std::string_view path,
                                              const std::vector<FileRecord>& records);

}  // namespace corvalis::database
