// Bytes as an .sfc file (Ofdata.sfc, Lodata.sfc, ...): the records read without a crash, and the
// records written back read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/file_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvalis::database;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<FileRecord> records = ReadFileRecords(text);
  std::string written;
  for (const FileRecord& record : records) written += FileRecordLine(record);
  if (ReadFileRecords(written) != records) std::abort();
  return 0;
}
