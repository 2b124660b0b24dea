// INI files through the profile functions.
#include <string>

#include "platform/profile.h"
#include "support/system.h"

namespace corvalis::support {

std::string System::ReadIniString(std::string_view file, std::string_view section, std::string_view key) {
  // The program's buffer holds 255 characters with the terminator: at most 254 come back.
  constexpr std::uint32_t kBuffer = 255;
  std::string value;
  platform::getPrivateProfileString(platform_.files(), section, key, "", value, kBuffer, file);
  return value;
}

void System::WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) {
  // WriteIniString reports nothing, as the program's routine does: a caller that must know reads the
  // value back.
  (void)platform::writePrivateProfileString(platform_.files(), section, key, value, file);
}

}  // namespace corvalis::support
