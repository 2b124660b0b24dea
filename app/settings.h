#pragma once
// The settings area: one REG_SZ value per setting under HKEY_CURRENT_USER
// "Software\VB and VBA Program Settings\" & AppTitle & "\" & section, the value name being the
// setting's key. The Protect program finds its "Protect" section at the same place.
//
// Settings go straight to the registry store rather than through ReadRegValue, so that a setting read
// between a caller's ReadRegValue and its look at LastRegValue does not disturb that state.
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace corvalis::app {

// The registry key of a section of the settings area, under HKEY_CURRENT_USER.
std::string SettingsKey(std::string_view section);

class Settings {
 public:
  explicit Settings(platform::Registry& registry) : registry_(registry) {}

  // A missing section or value reads as "".
  std::string GetSetting(std::string_view section, std::string_view key) const;
  // Creates the section's key when it is missing; failures are not reported.
  void SaveSetting(std::string_view section, std::string_view key, std::string_view value);
  void DeleteSetting(std::string_view section, std::string_view key);
  // The whole section with every value in it.
  void DeleteSetting(std::string_view section);

 private:
  platform::Registry& registry_;
};

}  // namespace corvalis::app
