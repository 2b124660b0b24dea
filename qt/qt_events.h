#pragma once
// "Let window events run" in the window: the Qt events that are waiting run, then the work goes on.
#include "ui/events.h"

namespace corvalis::qt {

class QtEvents : public ui::Events {
 public:
  void processEvents() override;
};

}  // namespace corvalis::qt
