#include "database/file_date.h"

#include <chrono>

#include "platform/file_time.h"

namespace corvalis::database {

FileDateReader::FileDateReader(support::System& sys)
    : sys_(sys), regional_(platform::RegionalSettings::read(sys.platform().registry())) {}

std::string FileDateReader::operator()(std::string_view path) const {
  const auto data = sys_.platform().files().stat(path);
  if (!data) return {};
  return regional_.shortDate(platform::localTimeOf(data->lastWriteTime));
}

std::string FileDateReader::Today() const {
  return regional_.shortDate(
      platform::localTimeOf(platform::fileTimeFromSystem(std::chrono::system_clock::now())));
}

std::string FileDateText(support::System& sys, std::string_view path) { return FileDateReader(sys)(path); }

}  // namespace corvalis::database
