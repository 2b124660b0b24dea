#pragma once
// Reading a machine's own input files (machine.ini, processes.txt, INI files read whole) from the host.
// Anything at the path that is not a readable file — a folder, a device, a file without read
// permission — is told in one line naming the file, never thrown.
#include <filesystem>
#include <string>

namespace corvalis::platform {

enum class HostRead { Ok, Missing, Failed };

// The whole file into `text`. Missing: nothing is at the path (text empty). Failed: `error` holds
// "<file>: <why>".
HostRead readHostFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace corvalis::platform
