#pragma once
// One INI file in memory, as the profile functions see it: sections and keys matched without case,
// every other line (comments, blank lines, odd text) kept exactly as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

// How the file's bytes hold its text. Windows reads an INI file with a byte-order mark as Unicode;
// the document keeps the form it was read in, so that a rewrite keeps it.
enum class IniEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

class IniDocument {
 public:
  IniDocument() = default;
  // The file's bytes: a UTF-8 or UTF-16 byte-order mark makes the text Unicode (held as ANSI, as the
  // profile functions hand it out). Lines end at CR LF, LF or a lone CR.
  static IniDocument parse(std::string_view bytes);

  // Reads a host file; a missing file is an empty document. Returns false when something that is not
  // a readable file is there, with `error` naming the file.
  static bool load(const std::filesystem::path& file, IniDocument& out, std::string* error = nullptr);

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
  IniEncoding encoding() const { return encoding_; }
  // text() in the encoding the document was read in, with its byte-order mark.
  std::string fileBytes() const;
  // Writes the file through a temporary file and a rename, so a crash never leaves it cut short.
  bool save(const std::filesystem::path& file) const;

 private:
  std::vector<std::string> lines_;
  IniEncoding encoding_ = IniEncoding::Ansi;
};

// Splits "key=value" into trimmed parts; false for a line without "=" or with an empty key.
bool splitIniLine(std::string_view line, std::string& key, std::string& value);
// The section name of a "[name]" line (trimmed), or nullopt.
std::optional<std::string> iniSectionName(std::string_view line);

}  // namespace corvalis::platform
