#pragma once
// How the program turns a registry value's type and bytes into a number or a printable text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/reg_value.h"

namespace corvalis::support {

// Every byte in order as upper-case hexadecimal without leading zeros ("0A 0B 00" gives "AB0").
std::string hexText(std::string_view data);

// The rendering of one value by its type. String types (REG_SZ, REG_EXPAND_SZ) keep their stored
// terminator and set `isString`; REG_EXPAND_SZ is returned unexpanded (see expandFolderVariable).
RegValue renderValueData(std::uint32_t type, std::string_view data, bool& isString);

// The folders a REG_EXPAND_SZ value may start with.
enum class FolderVariable { SystemRoot, ProgramFiles, CommonProgramFiles, UserAppData };
// Looked up only when the value really starts with the variable: the lookup may ask the user.
using FolderLookup = std::function<std::string(FolderVariable)>;

// Replaces a folder variable at the very start of the text (after one leading double quote, which
// stays in front). Without that quote "%userappdata%" is left as it is.
std::string expandFolderVariable(std::string_view text, const FolderLookup& lookup);

}  // namespace corvalis::support
