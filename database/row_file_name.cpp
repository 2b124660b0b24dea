#include "database/row_file_name.h"

namespace corvalis::database {

std::string RowFileName(std::string_view row) {
  const std::size_t dot = row.find('.');
  // Without a "." the length asked for is three characters from the start, as Left(row, 0 + 3).
  const std::size_t length = dot == std::string_view::npos ? 3 : dot + 4;
  return std::string(row.substr(0, length));
}

}  // namespace corvalis::database
