// The pause that keeps the window answering.
#include <gtest/gtest.h>

#include "support/midnight_wait.h"
#include "support/tests/system_on_machine.h"

namespace corvalis::support {
namespace {

TEST(WaitSeconds, LetsTheWindowsEventsRunUntilTheTimeHasPassed) {
  test::SystemOnMachine m;
  const double start = SecondsSinceMidnight();
  m.sys.WaitSeconds(1);
  MidnightWait expected(start, 1);
  EXPECT_TRUE(expected.over(SecondsSinceMidnight()));
  EXPECT_GE(m.events.runs, 1);
}

}  // namespace
}  // namespace corvalis::support
