#pragma once
// The corvalis command is a Linux program: its arguments and its output are in the locale's encoding
// (UTF-8 nearly everywhere), while every Windows text of a machine — paths, registry data, the
// program's messages — is in the machine's code page. The conversion happens here, at the edge:
// arguments that are Windows text are converted as they are parsed, and the command's output
// streams convert what is written to them, except host texts (host paths, host errors) written
// through hostText(), which are already in the locale's encoding.
#include <CLI/CLI.hpp>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace corvalis::cli {

// Whether the locale (LC_ALL, LC_CTYPE, LANG) encodes text as UTF-8.
bool localeIsUtf8();

// Marks an option whose argument is Windows text: on a UTF-8 locale it reaches the command in the
// machine's code page (a character the code page lacks becomes "?", as Windows shows it).
CLI::Option* windowsText(CLI::Option* option);

// Writes into `target`, converting the code page to UTF-8 when `convert` is set.
class TextEdgeBuffer : public std::streambuf {
 public:
  TextEdgeBuffer(std::streambuf* target, bool convert) : target_(target), convert_(convert) {}
  // Text already in the locale's encoding, written as it is.
  void writeHost(std::string_view text);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* target_;
  bool convert_;
};

// A host text (a host path, a message of the host system) for the command's streams.
struct HostText {
  std::string text;
};
inline HostText hostText(std::string text) { return HostText{std::move(text)}; }
std::ostream& operator<<(std::ostream& out, const HostText& host);

}  // namespace corvalis::cli
