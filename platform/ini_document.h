#pragma once
// One INI file in memory, as the profile functions see it: sections and keys matched without case,
// every other line (comments, blank lines, odd text) kept exactly as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument parse(std::string_view text);

  // Reads a host file; a missing file is an empty document. Returns false when the file exists
  // but cannot be read.
  static bool load(const std::filesystem::path& file, IniDocument& out);

  // The value of key in section, trimmed of blanks; a value in matching double quotes loses them.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;

  // Sets key in section, replacing the first such key or appending it at the end of the section;
  // a missing section is appended at the end of the file.
  void set(std::string_view section, std::string_view key, std::string_view value);

  // Removes the keys of a section (every matching section); its header and other lines stay.
  void clearSection(std::string_view section);

  std::vector<std::string> sectionNames() const;
  // The keys of a section in file order, with the line number (from 1) of each.
  struct Entry {
    std::string key;
    std::string value;
    int line;
  };
  std::vector<Entry> entries(std::string_view section) const;
  bool hasSection(std::string_view section) const;

  // The text with CR LF line ends.
  std::string text() const;
  // Writes the file through a temporary file and a rename, so a crash never leaves it cut short.
  bool save(const std::filesystem::path& file) const;

 private:
  std::vector<std::string> lines_;
};

// Splits "key=value" into trimmed parts; false for a line without "=" or with an empty key.
bool splitIniLine(std::string_view line, std::string& key, std::string& value);
// The section name of a "[name]" line (trimmed), or nullopt.
std::optional<std::string> iniSectionName(std::string_view line);

}  // namespace corvalis::platform
