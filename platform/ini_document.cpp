/*
 * Holds an INI file as a list of lines and answers profile lookups by scanning them. parse decodes
 * a file with a byte-order mark to ANSI and splits it into lines. get, set, clearSection and
 * entries each walk the lines, tracking whether the last header seen matches the section.
 * fileBytes and save turn the lines back into the file's original encoding. A line that is neither
 * a header nor key=value survives untouched, because only matching key lines are ever replaced or
 * removed.
 */
#include "platform/ini_document.h"

#include <fcntl.h>
#include <unistd.h>

#include "codepage/codepage.h"
#include "platform/host_file.h"

namespace corvalis::platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> iniSectionName(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The name runs to the first ']', so "[a]b]" names "a", and any text after that bracket is
  // ignored.
  return std::string(trim(line.substr(1, close - 1)));
}

bool splitIniLine(std::string_view line, std::string& key, std::string& value) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  const auto k = trim(line.substr(0, eq));
  // A key starting with ';' is a comment line that happens to hold '=', such as "; a=b", and is
  // not a key.
  if (k.empty() || k.front() == ';') return false;
  key = std::string(k);
  value = std::string(trim(line.substr(eq + 1)));
  return true;
}

IniDocument IniDocument::parse(std::string_view bytes) {
  IniDocument doc;
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.starts_with(kUtf8Mark)) {
    doc.encoding_ = IniEncoding::Utf8;
    decoded = codepage::utf8ToAnsi(bytes.substr(kUtf8Mark.size()));
    text = decoded;
  } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
    const bool bigEndian = bytes.starts_with(kUtf16BeMark);
    doc.encoding_ = bigEndian ? IniEncoding::Utf16Be : IniEncoding::Utf16Le;
    decoded = codepage::utf16ToAnsi(bytes.substr(2), bigEndian);
    text = decoded;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    doc.lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF ends one line, not two: for "a\r\nb", end is 1 and start
    // becomes 2, then 3, giving the lines "a" and "b". Text ending in a line break adds no empty
    // last line, because the loop stops when start reaches the size.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return doc;
}

bool IniDocument::load(const std::filesystem::path& file, IniDocument& out, std::string* error) {
  std::string bytes, why;
  const HostRead read = readHostFile(file, bytes, why);
  if (read == HostRead::Failed) {
    if (error) *error = why;
    return false;
  }
  // A missing file still reaches here with bytes empty, so out becomes an empty document.
  out = parse(bytes);
  return true;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const auto& line : lines_) {
    if (auto name = iniSectionName(line)) {
      // Every header resets inSection, so a section that appears twice is searched in both places
      // and the first matching key wins.
      inSection = codepage::ansiEqualNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (splitIniLine(line, k, v) && codepage::ansiEqualNoCase(k, key)) {
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
  }
  return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string newLine = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  std::size_t insertAt = lines_.size();
  bool found = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = iniSectionName(lines_[i])) {
      // Only the first section with a matching name is searched: a key in a later repeat of that
      // section is not replaced, and a new key goes into the first one.
      if (inSection) break;  // end of our section
      inSection = codepage::ansiEqualNoCase(*name, section);
      if (inSection) {
        found = true;
        insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (splitIniLine(lines_[i], k, v)) {
      if (codepage::ansiEqualNoCase(k, key)) {
        lines_[i] = newLine;
        return;
      }
      // insertAt follows the last key line, so a new key goes after it and before blank or comment
      // lines trailing the section. For "[s]", "a=1", ";c", it lands at index 2, before ";c".
      insertAt = i + 1;
    }
  }
  if (!found) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(newLine);
    return;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
}

void IniDocument::clearSection(std::string_view section) {
  bool inSection = false;
  std::erase_if(lines_, [&](const std::string& line) {
    if (auto name = iniSectionName(line)) {
      inSection = codepage::ansiEqualNoCase(*name, section);
      return false;
    }
    std::string k, v;
    return inSection && splitIniLine(line, k, v);
  });
}

std::vector<std::string> IniDocument::sectionNames() const {
  std::vector<std::string> names;
  for (const auto& line : lines_)
    if (auto name = iniSectionName(line)) names.push_back(*name);
  return names;
}

bool IniDocument::hasSection(std::string_view section) const {
  for (const auto& line : lines_)
    if (auto name = iniSectionName(line); name && codepage::ansiEqualNoCase(*name, section)) return true;
  return false;
}

std::vector<IniDocument::Entry> IniDocument::entries(std::string_view section) const {
  std::vector<Entry> out;
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = iniSectionName(lines_[i])) {
      inSection = codepage::ansiEqualNoCase(*name, section);
      continue;
    }
    std::string k, v;
    if (inSection && splitIniLine(lines_[i], k, v))
      out.push_back({std::move(k), std::move(v), static_cast<int>(i + 1)});
  }
  return out;
}

std::string IniDocument::text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    // Each line, the last included, ends in CR LF, so a file parsed and written back gains a final
    // line break if it had none.
    out += "\r\n";
  }
  return out;
}

std::string IniDocument::fileBytes() const {
  switch (encoding_) {
    case IniEncoding::Utf8:
      return std::string(kUtf8Mark) + codepage::ansiToUtf8(text());
    case IniEncoding::Utf16Le:
      return std::string(kUtf16LeMark) + codepage::ansiToUtf16(text(), false);
    case IniEncoding::Utf16Be:
      return std::string(kUtf16BeMark) + codepage::ansiToUtf16(text(), true);
    case IniEncoding::Ansi:
      break;
  }
  return text();
}

bool IniDocument::save(const std::filesystem::path& file) const {
  const std::string data = fileBytes();
  auto tmp = file;
  // The temporary sits beside the file, on the same file system, so the rename can replace the
  // file in one step.
  tmp += ".tmp~";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed to disk before the rename, so a crash after the rename cannot leave the
  // name pointing at unwritten data.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  // On any failure the temporary is removed and the original file stays as it was.
  if (!synced || ::rename(tmp.c_str(), file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace corvalis::platform
