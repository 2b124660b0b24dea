/*
 * Turns a name list to and from file text: reading splits on every CR or LF and keeps the
 * non-empty pieces, while writing stores SystemLogText's upper-cased, CR LF-ended lines in one
 * writeFile call, so a written list reads back upper-cased.
 */
#include "database/system_log.h"

#include "codepage/codepage.h"

namespace corvalis::database {

std::vector<std::string> ReadSystemLog(const platform::FileSystem& files, std::string_view path) {
  std::string text;
  std::vector<std::string> names;
  if (files.readFile(path, text) != platform::kErrorSuccess) return names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // A CR LF pair leaves an empty piece between its two characters, and this check drops it.
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string SystemLogText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text.append(codepage::ansiUpper(name)).append("\r\n");
  return text;
}

[[nodiscard]] platform::WinError WriteSystemLog(platform::FileSystem& files, std::string_view path,
                                                const std::vector<std::string>& names) {
  return files.writeFile(path, SystemLogText(names), false);
}

}  // namespace corvalis::database
