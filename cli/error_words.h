#pragma once
// The cause of a failure in words, for the corvalis command's messages: the user reads what went
// wrong, never a bare Win32 number.
#include <string>

#include "platform/registry.h"
#include "platform/win_error.h"

namespace corvalis::cli {

// A file or folder operation's error: "no such file", "invalid name", "access denied", ...
std::string fileErrorWords(platform::WinError error);

// A registry operation's error on `registry`: "no such key", "the registry store is read-only", ...
std::string registryErrorWords(platform::WinError error, const platform::Registry& registry);

}  // namespace corvalis::cli
