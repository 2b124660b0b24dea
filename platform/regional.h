#pragma once
// Regional settings of the logged-on user (HKEY_CURRENT_USER\Control Panel\International) and the
// date, time and number texts made with them.
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace corvalis::platform {

class RegionalSettings {
 public:
  // US defaults: M/d/yyyy, dddd, MMMM dd, yyyy, h:mm:ss tt, "." and ",".
  RegionalSettings() = default;
  // Reads the user's values; missing ones keep the defaults.
  static RegionalSettings read(Registry& registry);

  std::string shortDatePicture = "M/d/yyyy";
  std::string longDatePicture = "dddd, MMMM dd, yyyy";
  std::string timePicture = "h:mm:ss tt";
  std::string amSymbol = "AM";
  std::string pmSymbol = "PM";
  std::string decimal = ".";
  std::string thousand = ",";

  std::string shortDate(const SystemTime& t) const;
  std::string longDate(const SystemTime& t) const;
  std::string longTime(const SystemTime& t) const;
  // Short date and long time with a blank between; the time is left out at midnight.
  std::string generalDate(const SystemTime& t) const;
  // Numbers in the forms "#,##0", "0.00", "0.0" and "0", with the user's separators.
  std::string formatNumber(double value, std::string_view form) const;
};

// A date or time picture as GetDateFormat/GetTimeFormat read it: d dd ddd dddd M MM MMM MMMM yy yyyy
// h hh H HH m mm s ss t tt, text in single quotes kept literally ('' is one quote).
std::string formatPicture(std::string_view picture, const SystemTime& t, std::string_view am = "AM",
                          std::string_view pm = "PM");

}  // namespace corvalis::platform
