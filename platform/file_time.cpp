/*
 * Converts between FILETIME ticks and host times: every conversion passes through a timespec, so
 * fileTimeFromTimespec and timespecFromFileTime carry the epoch shift and tick scaling, and the
 * other functions only reshape their input or output around those two.
 */
#include "platform/file_time.h"

namespace corvalis::platform {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

}  // namespace

FileTime fileTimeFromTimespec(const std::timespec& ts) {
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ts.tv_sec) + kEpochDifferenceSeconds) * kTicksPerSecond + ts.tv_nsec / 100;
  // Instants before 1601 give negative ticks, which an unsigned FileTime cannot hold, so they
  // become 0.
  return ticks < 0 ? 0 : static_cast<FileTime>(ticks);
}

std::timespec timespecFromFileTime(FileTime ft) {
  std::timespec ts{};
  ts.tv_sec =
      static_cast<std::time_t>(static_cast<std::int64_t>(ft / kTicksPerSecond) - kEpochDifferenceSeconds);
  // The remainder is in 100-ns ticks, so 15 leftover ticks become 1500 ns.
  ts.tv_nsec = static_cast<long>((ft % kTicksPerSecond) * 100);
  return ts;
}

FileTime fileTimeFromSystem(std::chrono::system_clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  std::timespec ts{};
  ts.tv_sec = static_cast<std::time_t>(ns / 1000000000LL);
  ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
  // Division truncates toward zero, so -1.5 s first gives tv_sec -1 and tv_nsec -500000000; this
  // turns it into -2 s plus 500000000 ns, keeping tv_nsec non-negative.
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000L;
    ts.tv_sec -= 1;
  }
  return fileTimeFromTimespec(ts);
}

std::chrono::system_clock::time_point systemFromFileTime(FileTime ft) {
  const auto ts = timespecFromFileTime(ft);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                      std::chrono::nanoseconds(ts.tv_nsec)));
}

SystemTime localTimeOf(FileTime ft) {
  const auto ts = timespecFromFileTime(ft);
  std::tm tm{};
  // When the host cannot convert the time, the default SystemTime (1601-01-01) is returned.
  if (localtime_r(&ts.tv_sec, &tm) == nullptr) return {};
  SystemTime st;
  st.year = tm.tm_year + 1900;
  st.month = tm.tm_mon + 1;
  st.dayOfWeek = tm.tm_wday;
  st.day = tm.tm_mday;
  st.hour = tm.tm_hour;
  st.minute = tm.tm_min;
  st.second = tm.tm_sec;
  st.milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
  return st;
}

FileTime fileTimeFromLocal(const SystemTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;  // let the zone rules say whether summer time applied on that date
  const std::time_t t = std::mktime(&tm);
  // mktime answers -1 on failure but also for a real instant one second before 1970, so -1 is kept
  // only for a date of 1969-12-31; any other date gives 0.
  if (t == static_cast<std::time_t>(-1) && (local.year != 1969 || local.month != 12 || local.day != 31))
    return 0;
  std::timespec ts{};
  ts.tv_sec = t;
  ts.tv_nsec = static_cast<long>(local.milliseconds) * 1000000L;
  return fileTimeFromTimespec(ts);
}

}  // namespace corvalis::platform
