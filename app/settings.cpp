#include "app/settings.h"

#include "support/system.h"

namespace corvalis::app {

std::string SettingsKey(std::string_view section) {
  std::string key = "Software\\VB and VBA Program Settings\\";
  key += support::AppTitle;
  key += '\\';
  key += section;
  return key;
}

std::string Settings::GetSetting(std::string_view section, std::string_view key) const {
  platform::HKey hkey = 0;
  if (registry_.openKey(platform::kHKeyCurrentUser, SettingsKey(section), hkey) != platform::kErrorSuccess)
    return {};
  const platform::RegKeyHandle open(registry_, hkey);
  std::string data;
  if (registry_.queryValue(hkey, key, nullptr, &data) != platform::kErrorSuccess) return {};
  // The stored text carries its terminator; anything after the first NUL is not part of the setting.
  if (const auto end = data.find('\0'); end != std::string::npos) data.resize(end);
  return data;
}

void Settings::SaveSetting(std::string_view section, std::string_view key, std::string_view value) {
  platform::HKey hkey = 0;
  if (registry_.createKey(platform::kHKeyCurrentUser, SettingsKey(section), hkey) != platform::kErrorSuccess)
    return;
  const platform::RegKeyHandle open(registry_, hkey);
  std::string data(value);
  data += '\0';
  // The settings routines report nothing: a registry that cannot be written keeps the old value.
  (void)registry_.setValue(hkey, key, platform::kRegSz, data);
}

void Settings::DeleteSetting(std::string_view section, std::string_view key) {
  platform::HKey hkey = 0;
  if (registry_.openKey(platform::kHKeyCurrentUser, SettingsKey(section), hkey) != platform::kErrorSuccess)
    return;
  const platform::RegKeyHandle open(registry_, hkey);
  (void)registry_.deleteValue(hkey, key);  // reports nothing, as SaveSetting does
}

void Settings::DeleteSetting(std::string_view section) {
  (void)registry_.deleteTree(platform::kHKeyCurrentUser, SettingsKey(section));  // reports nothing, as above
}

}  // namespace corvalis::app
