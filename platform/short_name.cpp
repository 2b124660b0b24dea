/*
 * Makes the 8.3 aliases Windows gives to long names in one folder. isShortName decides whether a
 * name already is one. shortNameStem cuts a long name down, through appendLegal, to an upper-case
 * base of up to six characters and an extension of up to three. shortNameWith joins a stem to
 * "~N". assignShortNames runs these over a folder's names in order, sharing one set of aliases
 * already taken and one counter per stem, so names with the same stem get rising numbers that step
 * over taken aliases.
 */
#include "platform/short_name.h"

#include <unordered_map>
#include <unordered_set>

#include "codepage/codepage.h"

namespace corvalis::platform {
namespace {

// Characters a long name may hold but an 8.3 name may not; Windows turns them into "_".
bool replacedInShortName(char c) {
  switch (c) {
    case '+':
    case ',':
    case ';':
    case '=':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

bool forbiddenInShortName(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20) return true;
  switch (c) {
    case ' ':
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return true;
    default:
      return replacedInShortName(c);
  }
}

// Appends the legal characters of `part`, upper-cased, until `out` holds `limit` characters.
// Spaces and dots vanish, the characters replacedInShortName names become "_", and other forbidden
// ones vanish: "a+b c" with limit 6 gives "A_BC".
void appendLegal(std::string& out, std::string_view part, std::size_t limit) {
  for (char c : part) {
    if (out.size() >= limit) return;
    if (c == ' ' || c == '.') continue;
    if (static_cast<unsigned char>(c) < 0x20 || forbiddenInShortName(c)) {
      if (replacedInShortName(c)) out += '_';
      continue;
    }
    out += codepage::ansiUpper(c);
  }
}

}  // namespace

bool isShortName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  const auto dot = name.find('.');
  const auto base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos) {
    const auto ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
    for (char c : ext)
      if (forbiddenInShortName(c)) return false;
  }
  for (char c : base)
    if (forbiddenInShortName(c)) return false;
  return true;
}

ShortNameStem shortNameStem(std::string_view longName) {
  // Leading dots do not start an extension (".profile" has none).
  std::size_t first = 0;
  while (first < longName.size() && longName[first] == '.') ++first;
  const auto body = longName.substr(first);
  const auto dot = body.rfind('.');
  ShortNameStem stem;
  appendLegal(stem.base, body.substr(0, dot), 6);
  if (dot != std::string_view::npos) appendLegal(stem.extension, body.substr(dot + 1), 3);
  // A name of only dots, such as "...", leaves no base, so its alias becomes "_~1".
  if (stem.base.empty()) stem.base = "_";
  return stem;
}

std::string shortNameWith(const ShortNameStem& stem, int number) {
  const std::string tail = "~" + std::to_string(number);
  // The base keeps eight characters minus the tail's length: "~1" leaves six, and "~10" leaves
  // five ("PROGR~10").
  std::string base = stem.base.substr(0, tail.size() < 8 ? 8 - tail.size() : 0);
  std::string out = base + tail;
  if (!stem.extension.empty()) out += "." + stem.extension;
  return out;
}

std::vector<std::string> assignShortNames(const std::vector<std::string>& namesInOrder,
                                          const std::vector<std::string>& kept) {
  std::unordered_set<std::string> taken;
  for (const auto& n : namesInOrder)
    if (isShortName(n)) taken.insert(codepage::ansiUpper(n));
  const auto keptFor = [&](std::size_t i) { return i < kept.size() ? kept[i] : std::string(); };
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (!kept[i].empty()) taken.insert(kept[i]);
  std::unordered_map<std::string, int> lastNumber;  // by stem
  std::vector<std::string> out;
  out.reserve(namesInOrder.size());
  for (std::size_t i = 0; i < namesInOrder.size(); ++i) {
    const auto& n = namesInOrder[i];
    if (auto alias = keptFor(i); !alias.empty()) {
      out.push_back(std::move(alias));
      continue;
    }
    if (isShortName(n)) {
      out.emplace_back();
      continue;
    }
    const auto stem = shortNameStem(n);
    // The key joins base and extension, so "PROGRA" and "PROGRA.HTM" count apart. The counter goes
    // on from the last number given for that stem, so "Program Files" then "Programs Old" get ~1
    // and ~2.
    int& number = lastNumber[stem.base + "." + stem.extension];
    std::string alias;
    do {
      alias = shortNameWith(stem, ++number);
    } while (taken.count(alias) != 0 && number < 999999);
    taken.insert(alias);
    out.push_back(std::move(alias));
  }
  return out;
}

}  // namespace corvalis::platform
