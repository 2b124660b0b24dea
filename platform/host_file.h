#pragma once
// Reading a machine's own input files (machine.ini, processes.txt, INI files read whole) from the host.
// Anything at the path that is not a readable file — a folder, a device, a file without read
// permission — is told in one line naming the file, never thrown.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvalis::platform {

enum class HostRead { Ok, Missing, Failed };

// The whole file into `text`. Missing: nothing is at the path (text empty). Failed: `error` holds
// "<file>: <why>".
HostRead readHostFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Writes every byte to a host file descriptor, going on after partial writes and interruptions; false
// when the host refuses (errno tells why).
[[nodiscard]] bool writeAll(int fd, std::string_view data);

}  // namespace corvalis::platform
