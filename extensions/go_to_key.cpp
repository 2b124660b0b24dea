/*
 * Builds the keystrokes that bring the editor's tree to a key of HKEY_CLASSES_ROOT: a fixed
 * opening, then one string per character of the key name.
 */
#include "extensions/go_to_key.h"

namespace corvalis::extensions {

std::string KeystrokeOf(char c) {
  switch (c) {
    case '\\':
      return "{right}";
    case '{':
      return "+([)";
    case '}':
      return "+(])";
    case '+':
    case '^':
    case '%':
    case '~':
    case '(':
    case ')':
    case '[':
    case ']':
      return std::string{'{', c, '}'};
    default:
      return std::string(1, c);
  }
}

std::vector<std::string> GoToKeyKeystrokes(std::string_view keyName) {
  // Five "{left}" and then three more entries, so an empty name yields exactly these eight.
  std::vector<std::string> keys(5, "{left}");
  keys.insert(keys.end(), {"{right}", "{down}", "{right}"});
  for (const char c : keyName) keys.push_back(KeystrokeOf(c));
  return keys;
}

}  // namespace corvalis::extensions
