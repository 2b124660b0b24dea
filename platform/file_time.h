#pragma once
// FILETIME values (100-ns intervals since 1601-01-01 UTC) and their conversions to host times and to
// broken-down local time by the host's time zone.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace corvalis::platform {

using FileTime = std::uint64_t;

FileTime fileTimeFromSystem(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point systemFromFileTime(FileTime ft);
FileTime fileTimeFromTimespec(const std::timespec& ts);
std::timespec timespecFromFileTime(FileTime ft);

// A broken-down local or UTC time, as SYSTEMTIME.
struct SystemTime {
  int year = 1601, month = 1, dayOfWeek = 0, day = 1, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
// FileTimeToLocalFileTime + FileTimeToSystemTime, and back (SystemTimeToFileTime +
// LocalFileTimeToFileTime). The host's zone rules for the date in question decide the offset.
SystemTime localTimeOf(FileTime ft);
FileTime fileTimeFromLocal(const SystemTime& local);

}  // namespace corvalis::platform
