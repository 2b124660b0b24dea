/*
 * Reads an .sfc file's records and indexes them by upper-case name; also writes record lists back
 * as lines. Load reads the whole file and parses it with ReadFileRecords, and the constructor then
 * builds the first-occurrence index that Find and FindIndex share. The three writers all go
 * through writeLines, which checks every record before anything is written.
 */
#include "database/sfc_file.h"

#include <optional>

#include "codepage/codepage.h"

namespace corvalis::database {

// Only this constructor sets exists_, so a readable but empty file still gives exists() true with
// no records.
SfcFile::SfcFile(std::vector<FileRecord> records) : records_(std::move(records)), exists_(true) {
  buildIndex();
}

SfcFile SfcFile::Load(const platform::FileSystem& files, std::string_view path) {
  std::string text;
  if (files.readFile(path, text) != platform::kErrorSuccess) return SfcFile();
  return SfcFile(ReadFileRecords(text));
}

void SfcFile::buildIndex() {
  firstByName_.reserve(records_.size());
  // emplace keeps the entry already there, so a later duplicate never hides the first record.
  for (std::size_t i = 0; i < records_.size(); ++i)
    firstByName_.emplace(codepage::ansiUpper(records_[i].name), i);
}

std::size_t SfcFile::FindIndex(std::string_view name) const {
  // Keys and the asked name both pass through ansiUpper, so "Kernel32.dll" and "KERNEL32.DLL"
  // reach the same entry.
  const auto found = firstByName_.find(codepage::ansiUpper(name));
  return found == firstByName_.end() ? npos : found->second;
}

const FileRecord* SfcFile::Find(std::string_view name) const {
  const std::size_t index = FindIndex(name);
  // The pointer is into records_, which nothing changes after construction, so it stays valid
  // while this SfcFile lives.
  return index == npos ? nullptr : &records_[index];
}

namespace {

// The lines of the records; nullopt when one of them would not read back.
std::optional<std::string> linesOf(const std::vector<FileRecord>& records) {
  std::string text;
  for (const FileRecord& record : records) {
    if (!RecordReadsBack(record)) return std::nullopt;
    text += FileRecordLine(record);
  }
  return text;
}

[[nodiscard]] platform::WinError writeLines(platform::FileSystem& files, std::string_view path,
                                            const std::vector<FileRecord>& records, bool append) {
  const auto lines = linesOf(records);
  // All records are checked before writeFile, so if the third of three fails, none of them is
  // written.
  if (!lines) return platform::kErrorInvalidName;
  return files.writeFile(path, *lines, append);
}

}  // namespace

[[nodiscard]] platform::WinError AppendFileRecord(platform::FileSystem& files, std::string_view path,
                                                  const FileRecord& record) {
  return writeLines(files, path, {record}, true);
}

[[nodiscard]] platform::WinError AppendFileRecords(platform::FileSystem& files, std::string_view path,
                                                   const std::vector<FileRecord>& records) {
  return writeLines(files, path, records, true);
}

[[nodiscard]] platform::WinError WriteSfcFile(platform::FileSystem& files, std::string_view path,
                                              const std::vector<FileRecord>& records) {
  return writeLines(files, path, records, false);
}

}  // namespace corvalis::database
