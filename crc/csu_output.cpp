#include "crc/csu_output.h"

namespace corvalis::crc {
namespace {

constexpr std::size_t kNameField = 12;
constexpr std::size_t kCrcOffset = 15;  // from the name's first column: 12 name columns, 3 skipped
constexpr std::size_t kCrcField = 6;

// Mid$(text, start, length) with start counted from 0: what lies there, "" past the end.
std::string_view columns(std::string_view text, std::size_t start, std::size_t length) {
  if (start >= text.size()) return {};
  return text.substr(start, length);
}

}  // namespace

std::optional<CsuLine> ReadCsuLine(std::string_view line, std::size_t folderLength) {
  if (line.empty()) return std::nullopt;
  const std::size_t nameStart = folderLength + 1;  // after the folder and its "\"
  std::string_view name = columns(line, nameStart, kNameField);
  name = name.substr(0, name.find(' '));
  return CsuLine{std::string(name), std::string(columns(line, nameStart + kCrcOffset, kCrcField))};
}

std::vector<CsuLine> ReadCsuOutput(std::string_view text, std::size_t folderLength) {
  std::vector<CsuLine> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto read = ReadCsuLine(line, folderLength)) lines.push_back(std::move(*read));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

}  // namespace corvalis::crc
