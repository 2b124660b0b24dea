/*
 * Splits one batch line into its "@" quiet flag, its command text and a ">" or ">>" target, in a
 * single scan that tracks double quotes so that a ">" inside quotes stays part of the command. It
 * also takes the first word of a command and checks it against the interpreter's own commands.
 * parseBatchLine hands each redirection it meets to scanTarget. Each later target replaces the one
 * before it.
 */
#include "tools/batch/batch_line.h"

#include <algorithm>
#include <array>

#include "codepage/codepage.h"

namespace corvalis::batch {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are trimmed, so a "\r" or other whitespace at either end stays in the text.
std::string trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The redirection target after ">" or ">>": quoted, or up to a blank or the next redirection.
std::size_t scanTarget(std::string_view line, std::size_t i, std::string& target) {
  while (i < line.size() && isBlank(line[i])) ++i;
  // Quotes switch the quoted state but are not copied, so "\"C:\\Program Files\\out.txt\"" gives
  // C:\Program Files\out.txt. The returned index is the first character not consumed.
  bool quoted = false;
  while (i < line.size() && (quoted || (!isBlank(line[i]) && line[i] != '>' && line[i] != '<'))) {
    if (line[i] == '"')
      quoted = !quoted;
    else
      target.push_back(line[i]);
    ++i;
  }
  return i;
}

}  // namespace

std::optional<BatchLine> parseBatchLine(std::string_view line) {
  BatchLine parsed;
  std::string rest = trimmed(line);
  if (!rest.empty() && rest.front() == '@') {
    parsed.quiet = true;
    rest.erase(0, 1);
  }
  std::string command;
  bool quoted = false;
  for (std::size_t i = 0; i < rest.size();) {
    const char c = rest[i];
    if (c == '"') quoted = !quoted;
    if (c != '>' || quoted) {
      command.push_back(c);
      ++i;
      continue;
    }
    // The last redirection of a line wins, as in the interpreter.
    parsed.append = i + 1 < rest.size() && rest[i + 1] == '>';
    parsed.output.clear();
    i = scanTarget(rest, i + (parsed.append ? 2 : 1), parsed.output);
    // A target left empty, as in "tool >" or ">>" followed only by blanks, makes the whole line
    // nullopt.
    if (parsed.output.empty()) return std::nullopt;
  }
  // Text after a target stays in the command, so "tool a >out.txt b" keeps both inner blanks:
  // "tool a  b".
  parsed.command = trimmed(command);
  return parsed;
}

std::string commandWord(std::string_view command) {
  // When no separator is found, end is npos and substr takes the whole command.
  const auto end = command.find_first_of(" \t./");
  return codepage::ansiLower(command.substr(0, end));
}

bool isBuiltIn(std::string_view word) {
  // The array's size must equal the number of names, 43. The word is lowered first because the
  // list is all lower case.
  static constexpr std::array<std::string_view, 43> kBuiltIns = {
      "assoc", "break",    "call",  "cd",    "chdir",  "cls",   "color", "copy", "date",   "del",    "dir",
      "echo",  "endlocal", "erase", "exit",  "for",    "ftype", "goto",  "if",   "md",     "mkdir",  "mklink",
      "move",  "path",     "pause", "popd",  "prompt", "pushd", "rd",    "rem",  "ren",    "rename", "rmdir",
      "set",   "setlocal", "shift", "start", "time",   "title", "type",  "ver",  "verify", "vol"};
  const auto lower = codepage::ansiLower(word);
  return std::find(kBuiltIns.begin(), kBuiltIns.end(), lower) != kBuiltIns.end();
}

}  // namespace corvalis::batch
