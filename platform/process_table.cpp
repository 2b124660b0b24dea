/*
 * Reads and writes the text list of running processes. Each block is a "process <id> <executable>"
 * header, an optional "noopen" line and indented module lines. parse walks the text line by line,
 * keeping a pointer to the process whose block is open. text() writes the same format back, and
 * save replaces the file through a temporary. find and isLoaded search the parsed list in order.
 */
#include "platform/process_table.h"

#include <fstream>

#include "codepage/codepage.h"
#include "platform/host_file.h"

namespace corvalis::platform {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parseId(std::string_view text, std::uint32_t& id) {
  // Ten digits cover 4294967295. A longer text is refused before the loop, and "4294967296" fails
  // the range check after it.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  id = static_cast<std::uint32_t>(v);
  return true;
}

// "process <id> <executable>": the executable may hold blanks and runs to the end of the line.
bool parseProcessLine(std::string_view line, MachineProcess& p) {
  constexpr std::string_view kWord = "process";
  if (line.size() <= kWord.size() || !codepage::ansiEqualNoCase(line.substr(0, kWord.size()), kWord))
    return false;
  auto rest = line.substr(kWord.size());
  // front() is safe here: the size check above leaves at least one character after the word.
  if (rest.front() != ' ' && rest.front() != '\t') return false;
  rest = trimmed(rest);
  const auto blank = rest.find_first_of(" \t");
  if (blank == std::string_view::npos) return false;
  if (!parseId(rest.substr(0, blank), p.id)) return false;
  const auto exe = trimmed(rest.substr(blank));
  if (exe.empty()) return false;
  p.executable = std::string(exe);
  // The executable is always the first module; text() leaves it out and parse puts it back.
  p.modules = {p.executable};
  p.openable = true;
  return true;
}

}  // namespace

ProcessTable ProcessTable::parse(std::string_view text) {
  ProcessTable table;
  MachineProcess* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    const std::string_view line = trimmed(raw);
    if (line.empty()) {
      current = nullptr;  // a blank line ends the block
      continue;
    }
    // A comment line is skipped without ending the block, unlike a blank line.
    if (line.front() == '#') continue;
    const bool indented = raw.front() == ' ' || raw.front() == '\t';
    if (!indented) {
      MachineProcess p;
      if (parseProcessLine(line, p)) {
        table.processes_.push_back(std::move(p));
        // Taking back() after each push_back keeps current valid even when the vector reallocates,
        // since no older pointer is kept.
        current = &table.processes_.back();
      } else if (current && codepage::ansiEqualNoCase(line, "noopen")) {
        current->openable = false;
      } else {
        current = nullptr;  // a malformed header: its modules would belong to no process
      }
      continue;
    }
    if (current == nullptr) continue;
    if (codepage::ansiEqualNoCase(line, "noopen")) {
      current->openable = false;
    } else if (!codepage::ansiEqualNoCase(line, current->executable) || current->modules.size() > 1) {
      current->modules.emplace_back(line);
    }
  }
  return table;
}

ProcessTable ProcessTable::load(const std::filesystem::path& file, std::string* error) {
  std::string text, why;
  // Any result other than Failed parses whatever text was read; on failure the table is empty.
  if (readHostFile(file, text, why) == HostRead::Failed) {
    if (error) *error = why;
    return {};
  }
  return parse(text);
}

const MachineProcess* ProcessTable::find(std::uint32_t id) const {
  // With duplicate ids, the first one in file order wins.
  for (const auto& p : processes_)
    if (p.id == id) return &p;
  return nullptr;
}

bool ProcessTable::isLoaded(std::string_view windowsPath) const {
  for (const auto& p : processes_)
    for (const auto& m : p.modules)
      if (codepage::ansiEqualNoCase(m, windowsPath)) return true;
  return false;
}

std::string ProcessTable::text() const {
  std::string out =
      "# Programs running on this machine: one block per process, blocks apart by blank lines.\n"
      "# \"process <id> <executable>\", optionally \"noopen\", then one loaded module a line, indented.\n";
  for (const auto& p : processes_) {
    out += "\nprocess " + std::to_string(p.id) + " " + p.executable + "\n";
    if (!p.openable) out += "noopen\n";
    for (std::size_t i = 0; i < p.modules.size(); ++i) {
      if (i == 0 && codepage::ansiEqualNoCase(p.modules[i], p.executable)) continue;
      out += "  " + p.modules[i] + "\n";
    }
  }
  return out;
}

bool ProcessTable::save(const std::filesystem::path& file) const {
  const auto temp = std::filesystem::path(file.string() + ".new");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text();
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace corvalis::platform
