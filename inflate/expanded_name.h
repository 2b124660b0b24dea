#pragma once
// The name a compressed installation file gets once expanded: the "_" that ends its extension is
// replaced by the letter that completes it, looked up from the letters before it ("htm" gives "l",
// then two letters from the completion table, "ex" gives "e", "dl" gives "l", ...).
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::inflate {

// The completion of a compressed path or name (its last character is the "_"); nullopt when the
// letters before it are not in the table.
std::optional<char> CompletionOf(std::string_view compressedPath);

// A file name as the tab shows it: its first character in upper case, the rest in lower case
// ("NOTEPAD.EXE" gives "Notepad.exe").
std::string NameCase(std::string_view name);

// An extension the user typed is accepted when its fourth-last or fifth-last character is ".".
bool HasExtensionDot(std::string_view answer);

}  // namespace corvalis::inflate
