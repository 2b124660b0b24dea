/*
 * Converts between a text file's bytes and the editor's text. The file side is ANSI code-page text
 * with CR LF or lone CR line ends; the editor side is UTF-8 with LF. loadText and saveText wrap
 * the file system's read and write with these conversions. Line ends are handled on the ANSI side,
 * before ansiToUtf8 and after utf8ToAnsi.
 */
#include "tools/notepad/notepad_text.h"

#include "codepage/codepage.h"

namespace corvalis::tools {

std::string editorTextOf(std::string_view fileBytes) {
  std::string lines;
  lines.reserve(fileBytes.size());
  for (std::size_t i = 0; i < fileBytes.size(); ++i) {
    if (fileBytes[i] == '\r') {
      lines += '\n';
      // CR LF gives one LF, and a lone CR also gives LF, so "old mac\rline" reads as "old
      // mac\nline".
      if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') ++i;
    } else {
      lines += fileBytes[i];
    }
  }
  return codepage::ansiToUtf8(lines);
}

std::string fileBytesOf(std::string_view editorText) {
  const std::string ansi = codepage::utf8ToAnsi(editorText);
  std::string bytes;
  bytes.reserve(ansi.size());
  for (const char c : ansi) {
    // Every LF gets a CR before it, so "unix\nlines" is saved as "unix\r\nlines" whatever the
    // file's line ends were.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

[[nodiscard]] platform::WinError loadText(const platform::FileSystem& files, std::string_view path,
                                          std::string& text) {
  std::string bytes;
  const platform::WinError rc = files.readFile(path, bytes);
  // On any failure, including error 2 for a missing file, text is left as it was.
  if (rc == platform::kErrorSuccess) text = editorTextOf(bytes);
  return rc;
}

[[nodiscard]] platform::WinError saveText(platform::FileSystem& files, std::string_view path,
                                          std::string_view text) {
  return files.writeFile(path, fileBytesOf(text));
}

}  // namespace corvalis::tools
