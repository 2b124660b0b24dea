/*
 * Reads the local seconds-since-midnight clock and builds a wait on it that survives the clock's
 * nightly return to 0.
 */
#include "support/midnight_wait.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace corvalis::support {

double SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto sinceEpoch = now.time_since_epoch();
  const double fraction =
      std::chrono::duration<double>(sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch))
          .count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

MidnightWait::MidnightWait(double clockNow, int seconds)
    : end_(std::round(clockNow) + seconds), previous_(clockNow) {}

bool MidnightWait::over(double clockNow) {
  // A drop means midnight passed: started at 86390 for 20 s, the end is 86410, and a later reading
  // of 5 counts as 86405.
  if (clockNow < previous_) days_ += 86400.0;
  previous_ = clockNow;
  return clockNow + days_ >= end_;
}

}  // namespace corvalis::support
