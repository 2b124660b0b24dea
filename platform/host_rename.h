#pragma once
// Replacing one host file by another in one step, cheaply.
#include <filesystem>

namespace corvalis::platform {

// Renames `from` onto `to`, replacing a file there atomically: a reader finds the old file or the new
// one, never neither. 0 on success, else the errno of the failed rename.
int renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace corvalis::platform
