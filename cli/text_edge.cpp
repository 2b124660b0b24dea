/*
 * Converts text where the host locale meets the machine's code page. Options marked with
 * windowsText turn UTF-8 arguments into code-page bytes as they are parsed. A TextEdgeBuffer
 * placed under an output stream turns code-page bytes written to it into UTF-8 when its convert
 * flag is set. HostText skips that conversion, but only when the stream's buffer really is a
 * TextEdgeBuffer. The locale test runs once per process and is shared by both directions.
 */
#include "cli/text_edge.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "codepage/codepage.h"

namespace corvalis::cli {

bool localeIsUtf8() {
  // The static initialiser runs on the first call only, so later changes to the environment or the
  // locale do not change the answer.
  static const bool utf8 = [] {
    // The program's own locale stays "C" (number formats and the like); only the encoding is asked.
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = previous ? previous : "C";
    // An empty name selects the locale from LC_ALL, LC_CTYPE and LANG; when that locale is
    // unavailable the call fails, the locale stays as it was, and the encoding counts as not
    // UTF-8.
    if (!std::setlocale(LC_CTYPE, "")) return false;
    const char* codeset = nl_langinfo(CODESET);
    const bool isUtf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    // Puts the kept LC_CTYPE back, so the probe leaves the program's own locale unchanged.
    std::setlocale(LC_CTYPE, kept.c_str());
    return isUtf8;
  }();
  return utf8;
}

CLI::Option* windowsText(CLI::Option* option) {
  return option->transform(
      [](std::string text) { return localeIsUtf8() ? codepage::utf8ToAnsi(text) : text; }, "", "");
}

void TextEdgeBuffer::writeHost(std::string_view text) {
  target_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

TextEdgeBuffer::int_type TextEdgeBuffer::overflow(int_type c) {
  // A flush request with no character: there is nothing to write, and not_eof reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  // A single character goes through xsputn so it is converted the same way as longer writes;
  // ansiToUtf8 works byte by byte, so splitting a write never splits a character.
  xsputn(&ch, 1);
  return c;
}

std::streamsize TextEdgeBuffer::xsputn(const char* s, std::streamsize n) {
  const std::string_view text(s, static_cast<std::size_t>(n));
  if (!convert_) {
    writeHost(text);
  } else {
    writeHost(codepage::ansiToUtf8(text));
  }
  // Reports the n input bytes as written, whatever length the converted text had; a short write on
  // the target is not reported.
  return n;
}

int TextEdgeBuffer::sync() { return target_->pubsync(); }

std::ostream& operator<<(std::ostream& out, const HostText& host) {
  // Only a TextEdgeBuffer can bypass conversion; any other stream receives the host text through
  // the normal path, which there is unconverted as well.
  if (auto* edge = dynamic_cast<TextEdgeBuffer*>(out.rdbuf())) {
    edge->writeHost(host.text);
  } else {
    out << host.text;
  }
  return out;
}

}  // namespace corvalis::cli
