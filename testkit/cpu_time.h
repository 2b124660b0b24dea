#pragma once
// CPU time (user and system) spent by this process and by the child processes it has waited for.
// On a shared machine the wall-clock time of a benchmark grows with the load; the CPU time it takes
// barely changes, so benchmarks report both.
#include <sys/resource.h>

namespace corvalis::testkit {

inline double cpuSecondsOf(int who) {
  rusage usage{};
  if (::getrusage(who, &usage) != 0) return 0;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// This process's CPU seconds so far.
inline double ownCpuSeconds() { return cpuSecondsOf(RUSAGE_SELF); }
// The CPU seconds of every child process waited for so far.
inline double childrenCpuSeconds() { return cpuSecondsOf(RUSAGE_CHILDREN); }

}  // namespace corvalis::testkit
