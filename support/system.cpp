/*
 * Builds System: AppFolder from the machine description, plus references to platform, dialogs and
 * events.
 */
#include "support/system.h"

namespace corvalis::support {

System::System(platform::Platform& platform, ui::Dialogs& dialogs, ui::Events& events)
    : AppFolder(platform.machine().description().appFolder),
      platform_(platform),
      dialogs_(dialogs),
      events_(events) {}

}  // namespace corvalis::support
