#pragma once
// Events for tests: counts how often the routine under test let the window's events run.
#include "ui/events.h"

namespace corvalis::support::test {

class CountingEvents : public ui::Events {
 public:
  void processEvents() override { ++runs; }
  int runs = 0;
};

}  // namespace corvalis::support::test
