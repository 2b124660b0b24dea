/*
 * Turns a SendKeys string into Keystroke values in one pass from left to right. Modifier
 * characters set flags for the next key, or, before "(", for the whole group; each key produced
 * gets the union of both sets through withModifiers, which marks Ctrl or Alt as control and
 * replaces a shifted character with its shifted form. Braces name a key or quote one character,
 * with an optional repeat count.
 */
#include "tools/regedit/keystrokes_text.h"

#include <cctype>

#include "codepage/codepage.h"

namespace corvalis::tools {
namespace {

using Kind = Keystroke::Kind;

// Names match without regard to case; an unknown name gives Kind::Other.
Keystroke named(std::string_view name) {
  const std::string lower = codepage::ansiLower(name);
  if (lower == "left") return {Kind::Left};
  if (lower == "right") return {Kind::Right};
  if (lower == "up") return {Kind::Up};
  if (lower == "down") return {Kind::Down};
  if (lower == "home") return {Kind::Home};
  if (lower == "end") return {Kind::End};
  if (lower == "enter") return {Kind::Enter};
  if (lower == "tab") return {Kind::Tab};
  if (lower == "esc" || lower == "escape") return {Kind::Escape};
  return {Kind::Other};
}

// What Shift makes of a character on a US keyboard.
char shifted(char c) {
  switch (c) {
    case '[':
      return '{';
    case ']':
      return '}';
    case '-':
      return '_';
    case '=':
      return '+';
    case ';':
      return ':';
    case '\'':
      return '"';
    case ',':
      return '<';
    case '.':
      return '>';
    case '/':
      return '?';
    case '\\':
      return '|';
    case '`':
      return '~';
    default:
      // Characters not listed go to ansiUpper, so letters become capitals.
      return codepage::ansiUpper(c);
  }
}

struct Modifiers {
  bool shift = false;
  bool control = false;
};

Keystroke withModifiers(Keystroke key, Modifiers held) {
  // Shift changes only characters; a named key keeps its kind with Shift dropped.
  if (held.control) key.control = true;
  if (held.shift && key.kind == Kind::Character) key.character = shifted(key.character);
  return key;
}

}  // namespace

std::vector<Keystroke> ReadKeystrokes(std::string_view text) {
  std::vector<Keystroke> keys;
  Modifiers next;   // held for the next key only
  Modifiers group;  // held for the keys of a "( )" group
  bool inGroup = false;
  const auto add = [&](Keystroke key) {
    keys.push_back(withModifiers(key, Modifiers{next.shift || group.shift, next.control || group.control}));
    next = {};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      next.shift = true;
    } else if (c == '^' || c == '%') {
      next.control = true;
    } else if (c == '(' && !inGroup) {
      // The modifiers typed just before "(" move to the group, so "+(ab)" types "AB".
      group = next;
      next = {};
      inGroup = true;
    } else if (c == ')' && inGroup) {
      group = {};
      inGroup = false;
    } else if (c == '~') {
      add({Kind::Enter});
    } else if (c == '{') {
      // "{x}" for one character (also "{}}"), "{name}" or "{name n}" for a named key.
      const std::size_t close = text.find('}', i + 2);
      if (close == std::string_view::npos) break;
      std::string_view inside = text.substr(i + 1, close - i - 1);
      std::size_t count = 1;
      // A count needs a blank after the name, so "{ }" is a blank character; non-digits in the
      // count are skipped, so "{left 1x2}" gives 12 keys, and a count without digits gives none.
      if (const std::size_t blank = inside.find(' '); blank != std::string_view::npos && inside.size() > 1) {
        count = 0;
        for (const char digit : inside.substr(blank + 1))
          if (std::isdigit(static_cast<unsigned char>(digit)) != 0)
            count = count * 10 + static_cast<std::size_t>(digit - '0');
        inside = inside.substr(0, blank);
      }
      const Keystroke key = inside.size() == 1 ? Keystroke{Kind::Character, inside[0]} : named(inside);
      const Modifiers held{next.shift || group.shift, next.control || group.control};
      // Each brace yields at most 1000 keys.
      for (std::size_t n = 0; n < count && n < 1000; ++n) keys.push_back(withModifiers(key, held));
      next = {};
      // i lands on the closing brace; the loop's ++i continues after it.
      i = close;
    } else {
      add({Kind::Character, c});
    }
  }
  return keys;
}

}  // namespace corvalis::tools
