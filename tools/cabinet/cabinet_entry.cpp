/*
 * Turns names stored in a cabinet into relative Windows paths that stay below a target folder. It
 * also takes the last part of such a path and turns a cabinet file's local date and time fields
 * into a time_t. confinedEntryName walks the name one part at a time, splitting at "\" and "/",
 * and rejects the whole name at the first bad part.
 */
#include "tools/cabinet/cabinet_entry.h"

#include <cctype>

namespace corvalis::cabinet {
namespace {

// "\" and "/" never reach this test, because they split the parts.
bool forbiddenInName(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

bool onlyDotsAndBlanks(std::string_view part) {
  return part.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> confinedEntryName(std::string_view storedName) {
  if (storedName.size() >= 2 && std::isalpha(static_cast<unsigned char>(storedName[0])) &&
      storedName[1] == ':')
    storedName.remove_prefix(2);
  std::string result;
  std::size_t start = 0;
  // With "<=", the part after the last separator is read as well. For "/a//./b", the parts "",
  // "a", "", "." and "b" give "a\b".
  while (start <= storedName.size()) {
    std::size_t end = storedName.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = storedName.size();
    const std::string_view part = storedName.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Rejects "..", "..." and ". ", among others. A lone "." has already been skipped above.
    if (onlyDotsAndBlanks(part)) return std::nullopt;
    for (const char c : part)
      if (forbiddenInName(static_cast<unsigned char>(c))) return std::nullopt;
    if (!result.empty()) result += '\\';
    result += part;
  }
  if (result.empty()) return std::nullopt;
  return result;
}

std::string bareEntryName(std::string_view relativeName) {
  // Only "\" is searched for, so a "/" in the name is not treated as a separator.
  const std::size_t slash = relativeName.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? relativeName : relativeName.substr(slash + 1));
}

std::time_t entryWriteTime(const mscabd_file& file) {
  std::tm when{};
  when.tm_year = file.date_y - 1900;
  when.tm_mon = file.date_m - 1;
  when.tm_mday = file.date_d;
  when.tm_hour = file.time_h;
  when.tm_min = file.time_m;
  when.tm_sec = file.time_s;
  // A value of -1 lets mktime decide whether daylight saving applies on that local date.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

}  // namespace corvalis::cabinet
