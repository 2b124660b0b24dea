#pragma once
// Whole-file reads and writes of host files with a reason on failure, for the cabinet library.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_file.h"

namespace corvalis::cabinet {

using platform::HostDescriptor;

[[nodiscard]] bool readHostFile(const std::filesystem::path& path, std::string& data, std::string& error);
[[nodiscard]] bool writeHostFile(const std::filesystem::path& path, std::string_view data,
                                 std::string& error);
// Copies the bytes of one host file into another (created or truncated).
[[nodiscard]] bool copyHostFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::string& error);
std::optional<std::uint64_t> hostFileSize(const std::filesystem::path& path);
// The last-write time, and setting it (seconds since the epoch).
std::optional<std::time_t> hostWriteTime(const std::filesystem::path& path);
void setHostWriteTime(const std::filesystem::path& path, std::time_t when);

}  // namespace corvalis::cabinet
