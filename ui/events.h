#pragma once
// "Let window events run": long work calls processEvents between files so that the window stays
// responsive and an Abort click can set the flag the work tests.
namespace corvalis::ui {

class Events {
 public:
  virtual ~Events() = default;
  // Runs the events that are waiting, then returns (DoEvents).
  virtual void processEvents() = 0;
};

// For programs without a window: there are no events to run.
class NoEvents : public Events {
 public:
  void processEvents() override {}
};

}  // namespace corvalis::ui
