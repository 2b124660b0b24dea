// A pause that keeps the window answering.
#include <chrono>
#include <thread>

#include "support/midnight_wait.h"
#include "support/system.h"

namespace corvalis::support {

void System::WaitSeconds(int seconds) {
  MidnightWait wait(SecondsSinceMidnight(), seconds);
  while (!wait.over(SecondsSinceMidnight())) {
    events_.processEvents();
    // A short sleep between the event runs spares the processor without delaying any click.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace corvalis::support
