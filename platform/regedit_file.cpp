/*
 * Converts between registry trees and REGEDIT4 text. Export reads each starting key's tree with
 * Registry::readTree and writes every key and its values, choosing quoted text, dword or hex form
 * for each value. Import splits the text into lines and turns key and value lines into a RegFile,
 * joining hex data continued over several lines. applyRegFile then replays that RegFile on the
 * Registry inside one RegistryBatch. The writing helpers quote, escape and fold the same way the
 * reading helpers expect.
 */
#include "platform/regedit_file.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace corvalis::platform {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kNewline = "\r\n";
// Hex data is folded so that no line grows past this, as the editor's own files are.
constexpr std::size_t kHexLineWidth = 77;

// ---- writing ----

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Only backslash and quote are escaped, the two escapes readQuoted accepts.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// A string value is written as text only when the text reads back as the same bytes: exactly one
// terminating NUL, none inside, and no line break that would split the line. Anything else keeps
// its bytes as hex(1).
bool writableAsText(std::string_view data) {
  // "abc\0" is text; "", "abc" without its terminator and "a\0b\0" are not.
  if (data.empty() || data.back() != '\0') return false;
  return data.substr(0, data.size() - 1).find_first_of(std::string_view("\0\r\n", 3)) ==
         std::string_view::npos;
}

// The bytes as two-digit hex numbers separated by commas, continued on a new line ("\", CR LF, two
// blanks) before the line would pass kHexLineWidth; `lineStart` is where the value's line begins in `out`.
void appendHex(std::string& out, std::size_t lineStart, std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The column counts from the start of the value's line, so the quoted name and the "hex:" prefix
  // count toward the width.
  std::size_t column = out.size() - lineStart;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const bool last = i + 1 == data.size();
    const std::size_t width = last ? 2 : 3;
    // Each byte takes two digits and a comma, the last byte only its digits; the extra 1 keeps
    // room for the trailing backslash. At column 74 a middle byte wraps (74+3+1 > 77); at column
    // 73 it still fits and ends at 76.
    if (i > 0 && column + width + 1 > kHexLineWidth) {
      out += '\\';
      out += kNewline;
      out += "  ";
      // Continuation lines begin with two blanks, so the column starts again at 2.
      column = 2;
    }
    const auto byte = static_cast<unsigned char>(data[i]);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
    if (!last) out += ',';
    column += width;
  }
}

void appendValue(std::string& out, std::string_view name, std::uint32_t type, std::string_view data) {
  const std::size_t lineStart = out.size();
  // An empty name is the default value.
  if (name.empty()) {
    out += '@';
  } else {
    appendQuoted(out, name);
  }
  out += '=';
  if (type == kRegSz && writableAsText(data)) {
    // The terminator is dropped here; readData appends it again on reading.
    appendQuoted(out, data.substr(0, data.size() - 1));
  } else if (type == kRegDword && data.size() == 4) {
    std::uint32_t v = 0;
    // The four bytes are little-endian: 2a 00 00 00 gives 0x0000002a, written "dword:0000002a". A
    // dword of any other size falls through to the hex(N) form.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", v);
    out += text;
  } else {
    if (type == kRegBinary) {
      out += "hex:";
    } else {
      char text[24];
      std::snprintf(text, sizeof text, "hex(%x):", type);
      out += text;
    }
    appendHex(out, lineStart, data);
  }
  out += kNewline;
}

// The keys of a tree read whole, each under `base` (the root's long name and the key's path).
void appendKeys(std::string& out, const std::string& base, const std::vector<RegTreeKey>& keys) {
  for (const auto& key : keys) {
    out += '[';
    out += base;
    // An empty path is the starting key itself, named by the base alone.
    if (!key.path.empty()) {
      out += '\\';
      out += key.path;
    }
    out += ']';
    out += kNewline;
    for (const auto& value : key.values) appendValue(out, value.name, value.type, value.data);
    // A blank line ends each key's block.
    out += kNewline;
  }
}

// "HKCR\x" -> the root and "x"; nullopt when the first component names no root.
std::optional<std::pair<HKey, std::string>> splitKeyPath(std::string_view path) {
  const auto slash = path.find('\\');
  // Without a backslash the whole path is taken as the root, and the subkey is empty.
  const auto root = rootFromName(path.substr(0, slash));
  if (!root) return std::nullopt;
  return std::make_pair(
      *root, slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1)));
}

// ---- reading ----

// The text's lines without their CR LF (or LF) ends.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    // Both CR LF and bare LF ends are taken.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without an end is kept; a text ending in a line end adds no empty line, because
    // the loop stops once nothing is left.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text at the start of `s` with \\ and \" escapes; advances `s` past the closing quote.
std::optional<std::string> readQuoted(std::string_view& s) {
  // On failure `s` is left as it was; it is advanced only past a complete quoted text. An unknown
  // escape or a missing closing quote both fail.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
      out += s[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// "01,ff, 2a" -> bytes; an empty list is no bytes.
std::optional<std::string> readHexBytes(std::string_view s) {
  std::string out;
  s = trimmed(s);
  if (s.empty()) return out;
  while (true) {
    s = trimmed(s);
    std::size_t n = 0;
    unsigned value = 0;
    while (n < s.size() && hexDigit(s[n]) >= 0) value = value * 16 + static_cast<unsigned>(hexDigit(s[n++]));
    // A count of 0 catches an empty item, as in "01,,02" or a trailing comma in "01,".
    if (n == 0 || n > 2) return std::nullopt;
    out += static_cast<char>(value);
    s = trimmed(s.substr(n));
    if (s.empty()) return out;
    if (s.front() != ',') return std::nullopt;
    s.remove_prefix(1);
  }
}

std::optional<std::uint32_t> readHexNumber(std::string_view s, std::size_t maxDigits) {
  // At most maxDigits digits, so eight keep the value within 32 bits; "dword:" with nothing after
  // it fails.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

// The data after "=": the value's type and bytes, or removal.
bool readData(std::string_view data, RegFileValue& value) {
  data = trimmed(data);
  if (data == "-") {
    value.remove = true;
    return true;
  }
  if (!data.empty() && data.front() == '"') {
    auto text = readQuoted(data);
    // Anything but blanks after the closing quote makes the line unreadable.
    if (!text || !trimmed(data).empty()) return false;
    value.type = kRegSz;
    value.data = *text + '\0';
    return true;
  }
  if (startsWithNoCase(data, "dword:")) {
    const auto v = readHexNumber(data.substr(6), 8);
    if (!v) return false;
    value.type = kRegDword;
    value.data.clear();
    // Stored little-endian: dword:0000002a gives the bytes 2a 00 00 00.
    for (int i = 0; i < 4; ++i) value.data += static_cast<char>((*v >> (8 * i)) & 0xFF);
    return true;
  }
  std::string_view bytes;
  if (startsWithNoCase(data, "hex:")) {
    value.type = kRegBinary;
    bytes = data.substr(4);
  } else if (startsWithNoCase(data, "hex(")) {
    // In "hex(7):01" the type is 7 and the bytes start after "):"; "hex():" fails because an empty
    // number is rejected.
    const auto close = data.find("):");
    if (close == std::string_view::npos) return false;
    const auto type = readHexNumber(data.substr(4, close - 4), 8);
    if (!type) return false;
    value.type = *type;
    bytes = data.substr(close + 2);
  } else {
    return false;
  }
  auto parsed = readHexBytes(bytes);
  if (!parsed) return false;
  value.data = std::move(*parsed);
  return true;
}

std::string lineError(std::size_t lineNumber, std::string_view what) {
  return "line " + std::to_string(lineNumber) + ": " + std::string(what);
}

}  // namespace

std::optional<std::string> exportRegistryText(Registry& registry, std::string_view keyName,
                                              std::string& error) {
  std::string out(kHeader);
  out += kNewline;
  out += kNewline;
  std::vector<std::pair<HKey, std::string>> starts;
  // A blank name exports both roots, one after the other, into the same text.
  if (trimmed(keyName).empty()) {
    starts = {{kHKeyLocalMachine, ""}, {kHKeyUsers, ""}};
  } else {
    auto split = splitKeyPath(trimmed(keyName));
    if (!split) {
      error = "\"" + std::string(keyName) + "\" does not begin with a root key";
      return std::nullopt;
    }
    while (!split->second.empty() && split->second.back() == '\\') split->second.pop_back();
    starts.push_back(std::move(*split));
  }
  std::vector<RegTreeKey> keys;
  for (const auto& [root, subKey] : starts) {
    const std::string path = std::string(rootName(root)) + (subKey.empty() ? "" : "\\" + subKey);
    const WinError rc = registry.readTree(root, subKey, keys);
    // These three codes mean the key is absent and are reported with the name as the caller gave
    // it; any other code is a read failure with its number.
    if (rc == kErrorFileNotFound || rc == kErrorBadPathName || rc == kErrorKeyDeleted) {
      error = "the key " + std::string(keyName) + " does not exist";
      return std::nullopt;
    }
    if (rc != kErrorSuccess) {
      error = "cannot read " + path + " (error " + std::to_string(rc) + ")";
      return std::nullopt;
    }
    appendKeys(out, path, keys);
  }
  return out;
}

std::optional<RegFile> parseRegFile(std::string_view text, std::string& error) {
  const auto lines = splitLines(text);
  // The first line must be exactly the header once blanks are trimmed; the comparison keeps case.
  if (lines.empty() || trimmed(lines[0]) != kHeader) {
    error = "the file does not begin with " + std::string(kHeader);
    return std::nullopt;
  }
  RegFile file;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Messages count lines from 1. Joined continuation lines advance `i`, so an error names the
    // line where the value starts.
    const std::size_t lineNumber = i + 1;
    std::string_view line = trimmed(lines[i]);
    // Lines starting with ';' are comments.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error = lineError(lineNumber, "a key line without its closing \"]\"");
        return std::nullopt;
      }
      RegFileKey key;
      std::string_view path = line.substr(1, line.size() - 2);
      // "[-HKEY_...\x]" marks the whole tree for deletion; the rest of the path is checked like
      // any other.
      if (!path.empty() && path.front() == '-') {
        key.remove = true;
        path.remove_prefix(1);
      }
      const auto split = splitKeyPath(path);
      if (!split) {
        error = lineError(lineNumber, "the key does not begin with a root key");
        return std::nullopt;
      }
      // The root is stored by its long name, so "[HKCR\x]" becomes "HKEY_..."-style text that
      // applyRegFile splits again.
      key.path = std::string(rootName(split->first)) + (split->second.empty() ? "" : "\\" + split->second);
      file.keys.push_back(std::move(key));
      continue;
    }
    // A value line before any key, or under a key marked for deletion, is rejected.
    if (file.keys.empty() || file.keys.back().remove) {
      error = lineError(lineNumber, "a value line outside a key");
      return std::nullopt;
    }
    RegFileValue value;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto name = readQuoted(line);
      if (!name) {
        error = lineError(lineNumber, "a value name that is not quoted properly");
        return std::nullopt;
      }
      value.name = std::move(*name);
    }
    line = trimmed(line);
    if (line.empty() || line.front() != '=') {
      error = lineError(lineNumber, "a value line without \"=\"");
      return std::nullopt;
    }
    std::string data(trimmed(line.substr(1)));
    // Only hex data goes on over several lines; a text value ending in "\" is complete as it is.
    if (startsWithNoCase(data, "hex")) {
      // "hex:01,02,\" followed by "  03" joins to "hex:01,02,03". On the last line the backslash
      // stays, and readHexBytes then rejects it.
      while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) {
        data.pop_back();
        data += trimmed(lines[++i]);
      }
    }
    if (!readData(data, value)) {
      error = lineError(lineNumber, "value data that cannot be read");
      return std::nullopt;
    }
    file.keys.back().values.push_back(std::move(value));
  }
  return file;
}

bool applyRegFile(Registry& registry, const RegFile& file, std::string& error) {
  bool ok = true;
  // Only the first failure's message is kept, but `ok` stays false and every later entry is still
  // tried.
  const auto failed = [&](const std::string& path, WinError rc) {
    if (ok) error = "cannot change " + path + " (error " + std::to_string(rc) + ")";
    ok = false;
  };
  // One commit of each hive for the whole file, not one per value.
  RegistryBatch batch(registry);
  for (const auto& entry : file.keys) {
    const auto split = splitKeyPath(entry.path);
    // Paths made by parseRegFile always split; this guards a RegFile built in another way.
    if (!split) {
      failed(entry.path, kErrorBadPathName);
      continue;
    }
    const auto& [root, subKey] = *split;
    if (entry.remove) {
      const WinError rc = registry.deleteTree(root, subKey);
      // Deleting a tree that is already absent is not a failure.
      if (rc != kErrorSuccess && rc != kErrorFileNotFound) failed(entry.path, rc);
      continue;
    }
    HKey key = 0;
    if (const WinError rc = registry.createKey(root, subKey, key); rc != kErrorSuccess) {
      failed(entry.path, rc);
      continue;
    }
    RegKeyHandle hold(registry, key);
    for (const auto& value : entry.values) {
      const WinError rc = value.remove ? registry.deleteValue(key, value.name)
                                       : registry.setValue(key, value.name, value.type, value.data);
      // Deleting a value that is already absent is not a failure either.
      if (rc != kErrorSuccess && !(value.remove && rc == kErrorFileNotFound)) failed(entry.path, rc);
    }
  }
  // The commit runs even after failures, so the entries that succeeded are still written. Its
  // error is reported only when nothing failed before.
  if (const WinError rc = batch.commit(); rc != kErrorSuccess) {
    if (ok) error = "the changes cannot be written to the registry (error " + std::to_string(rc) + ")";
    ok = false;
  }
  return ok;
}

}  // namespace corvalis::platform
