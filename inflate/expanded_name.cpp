/*
 * Works out the letter that replaces the "_" ending a compressed file's extension, and shapes the
 * expanded name as the tab shows it; the "htm" rule is checked before the table, which is scanned
 * in order.
 */
#include "inflate/expanded_name.h"

#include <array>
#include <utility>

#include "codepage/codepage.h"

namespace corvalis::inflate {
namespace {

// Looked up in this order; the first row that matches wins.
constexpr std::array<std::pair<std::string_view, char>, 53> kCompletions{{
    {"ex", 'e'}, {"ca", 'b'}, {"dl", 'l'}, {"vx", 'd'}, {"in", 'f'}, {"fr", 'm'}, {"dr", 'v'}, {"ba", 't'},
    {"1s", 't'}, {"ls", 't'}, {"hl", 'p'}, {"tx", 't'}, {"oc", 'x'}, {"wr", 'i'}, {"do", 'c'}, {"gi", 'f'},
    {"wm", 'f'}, {"bm", 'p'}, {"px", 'c'}, {"da", 't'}, {"co", 'm'}, {"cf", 'g'}, {"bi", 'n'}, {"im", 'g'},
    {"sy", 's'}, {"rt", 'f'}, {"av", 'i'}, {"xl", 's'}, {"pu", 'b'}, {"vb", 'p'}, {"wp", 'g'}, {"wk", '4'},
    {"pp", 't'}, {"cc", 'l'}, {"ol", 'd'}, {"zi", 'p'}, {"md", 'm'}, {"wb", '2'}, {"sh", 'w'}, {"li", 'b'},
    {"ti", 'f'}, {"ic", 'o'}, {"cn", 't'}, {"pa", 'l'}, {"di", 'b'}, {"cg", 'm'}, {"fo", 'n'}, {"nd", 'x'},
    {"jp", 'g'}, {"pe", 'g'}, {"pr", 'f'}, {"mn", 'y'}, {"ht", 'm'},
}};

}  // namespace

// Only the end of the string is read, so a full path works as well as a bare name; under three
// characters there is no stem with two letters. "MAIN.HT_": stem "MAIN.HT", its last three ".ht"
// miss "htm", its last two "ht" give 'm'.
std::optional<char> CompletionOf(std::string_view compressedPath) {
  if (compressedPath.size() < 3) return std::nullopt;
  const std::string_view stem = compressedPath.substr(0, compressedPath.size() - 1);
  if (stem.size() >= 3 && codepage::ansiLower(stem.substr(stem.size() - 3)) == "htm") return 'l';
  const std::string letters = codepage::ansiLower(stem.substr(stem.size() - 2));
  for (const auto& [known, completion] : kCompletions)
    if (letters == known) return completion;
  return std::nullopt;
}

std::string NameCase(std::string_view name) {
  if (name.empty()) return "";
  return codepage::ansiUpper(name.substr(0, 1)) + codepage::ansiLower(name.substr(1));
}

bool HasExtensionDot(std::string_view answer) {
  const std::size_t n = answer.size();
  // Three letters after the dot put it fourth from the end ("DATA.QQX": n is 8, index 4); four
  // letters put it fifth ("PAGE.HTML").
  return (n >= 4 && answer[n - 4] == '.') || (n >= 5 && answer[n - 5] == '.');
}

}  // namespace corvalis::inflate
