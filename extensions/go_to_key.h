#pragma once
// The keystrokes that take the registry editor's key tree to a key of HKEY_CLASSES_ROOT: the tree
// collapsed to its top ("{left}" five times), HKEY_CLASSES_ROOT opened ("{right}", "{down}",
// "{right}"), then the key's name typed, each "\" opening the key typed so far ("{right}").
//
// Characters that are commands to the receiving window are sent escaped, so that a key name, which
// anyone may create, only ever types itself: "+", "^", "%" and "~" (Shift, Ctrl, Alt, Enter) and the
// grouping "(", ")", "[", "]" as "{+}", "{^}", "{%}", "{~}", "{(}", "{)}", "{[}", "{]}"; the braces as
// "+([)" and "+(])" (Shift with the bracket key).
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::extensions {

// One keystroke string per SendKeys call, in order.
std::vector<std::string> GoToKeyKeystrokes(std::string_view keyName);

// The keystroke string that types one character of a key name.
std::string KeystrokeOf(char c);

}  // namespace corvalis::extensions
