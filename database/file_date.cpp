#include "database/file_date.h"

#include <chrono>

#include "app/startup_shared.h"
#include "platform/file_time.h"

namespace corvalis::database {

FileDateReader::FileDateReader(support::System& sys)
    : sys_(sys), regional_(platform::RegionalSettings::read(sys.platform().registry())) {}

// The main window's "last saved" dates are the same text; it is worked out in the app library, which
// this one builds on.
std::string FileDateReader::operator()(std::string_view path) const {
  return app::LastWriteDateText(sys_, regional_, path);
}

std::string FileDateReader::Today() const {
  return regional_.shortDate(
      platform::localTimeOf(platform::fileTimeFromSystem(std::chrono::system_clock::now())));
}

std::string FileDateText(support::System& sys, std::string_view path) { return FileDateReader(sys)(path); }

}  // namespace corvalis::database
