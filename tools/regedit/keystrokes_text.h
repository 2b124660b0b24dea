#pragma once
// The SendKeys notation the registry editor's window takes from the program that started it, read
// into the keys it stands for: "{left}" and the other named keys in braces, "~" for Enter, "+", "^"
// and "%" holding Shift, Ctrl or Alt for the next key or the group "( )" that follows, "{c}" for a
// character that is itself a command ("{+}", "{(}", "{{}"), any other character typed as itself.
// Shift with a letter or with the bracket keys types what a US keyboard gives ("+([)" types "{").
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::tools {

struct Keystroke {
  enum class Kind { Character, Left, Right, Up, Down, Home, End, Enter, Tab, Escape, Other };
  Kind kind = Kind::Character;
  char character = 0;    // for Kind::Character
  bool control = false;  // Ctrl or Alt was held: a command, not typing
};

std::vector<Keystroke> ReadKeystrokes(std::string_view text);

}  // namespace corvalis::tools
