/*
 * Formats dates, times and numbers as Windows regional settings describe them.
 * RegionalSettings::read loads the date and time pictures, AM/PM symbols and separators from the
 * current user's International key; any value it cannot find keeps its initial value. The date and
 * time methods hand a picture to formatPicture, which copies quoted text and turns each run of a
 * picture letter into one field. formatNumber reads a "#,##0.00"-style form, rounds through a
 * decimal digit string, then pads, groups and adds the separators.
 */
#include "platform/regional.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvalis::platform {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kMonthsShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDaysShort = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Windows works the weekday out from the date and ignores the one the caller passes; only a date
// that is no date at all falls back to it.
int weekdayOf(const SystemTime& t) {
  // With no usable month the caller's weekday is taken, wrapped into 0 to 6, so -1 becomes 6.
  if (t.month < 1 || t.month > 12) return ((t.dayOfWeek % 7) + 7) % 7;
  static constexpr std::array<int, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = t.month < 3 ? t.year - 1 : t.year;
  // January and February count in the previous year, so a leap day falls at that year's end. For
  // 2000-01-01: y = 1999, and 1999 + 499 - 19 + 4 + 0 + 1 = 2484; 2484 % 7 = 6, Saturday.
  const int w = (y + y / 4 - y / 100 + y / 400 + kOffsets[static_cast<std::size_t>(t.month - 1)] + t.day) % 7;
  // The remainder can be negative for negative years, so it is wrapped again.
  return (w + 7) % 7;
}

std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// One run of a picture letter ("dd", "MMMM", ...) as its text.
std::string field(char letter, std::size_t count, const SystemTime& t, std::string_view am,
                  std::string_view pm) {
  const bool validMonth = t.month >= 1 && t.month <= 12;
  const auto month = static_cast<std::size_t>(validMonth ? t.month - 1 : 0);
  // Hours 0 and 12 show as 12, and 13 shows as 1.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  const auto plainOrTwo = [&](int n) { return count == 1 ? std::to_string(n) : twoDigits(n); };
  switch (letter) {
    case 'd':
      if (count <= 2) return plainOrTwo(t.day);
      // "ddd" gives the short weekday name; four or more letters give the full name.
      return count == 3 ? kDaysShort[static_cast<std::size_t>(weekdayOf(t))]
                        : kDays[static_cast<std::size_t>(weekdayOf(t))];
    case 'M':
      if (count <= 2) return plainOrTwo(t.month);
      // A month outside 1 to 12 still prints as a number but has no name.
      if (!validMonth) return {};
      return count == 3 ? kMonthsShort[month] : kMonths[month];
    case 'y':
      // For 2005: "y" gives "5", "yy" gives "05", and three or more letters give "2005".
      if (count == 1) return std::to_string(t.year % 100);
      return count == 2 ? twoDigits(t.year % 100) : std::to_string(t.year);
    case 'h':
      return plainOrTwo(hour12);
    case 'H':
      return plainOrTwo(t.hour);
    case 'm':
      return plainOrTwo(t.minute);
    case 's':
      return plainOrTwo(t.second);
    case 't': {
      const std::string_view marker = t.hour < 12 ? am : pm;
      // One "t" gives the first character of the marker; more give all of it.
      return std::string(count == 1 ? marker.substr(0, 1) : marker);
    }
    default:
      return std::string(count, letter);
  }
}

struct Decimal {
  std::string integer;   // digits without leading zeros ("" for zero)
  std::string fraction;  // exactly the digits asked for
};

// The magnitude rounded half away from zero to `decimals` places. The number is first taken to 15
// significant digits, as the program's number formatting sees it, so 2.675 rounds to 2.68 although
// its binary value lies just below.
Decimal roundDecimal(double magnitude, std::size_t decimals) {
  char buf[48];
  // "%.14e" gives one digit, a point and 14 more, 15 significant digits in all. For 2.675 that is
  // "2.67500000000000e+00", so the digits are "267500000000000" with `point` 1.
  std::snprintf(buf, sizeof buf, "%.14e", magnitude);
  std::string digits(1, buf[0]);
  digits.append(buf + 2, 14);
  const char* e = std::strchr(buf, 'e');
  // `point` is the number of integer digits: the exponent plus one.
  long point = (e != nullptr ? std::strtol(e + 1, nullptr, 10) : 0) + 1;
  if (point < 0) {
    // Below 1 the digits are shifted with leading zeros: 0.00123 has exponent -3 and `point` -2,
    // so two zeros are put in front and `point` becomes 0.
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  const std::size_t keep = static_cast<std::size_t>(point) + decimals;
  // The digits are padded so the rounding digit exists even when more decimals are asked for than
  // 15 digits give.
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  // For 2.675 to 2 places, keep is 3 and digits[3] is '5', so "267" becomes "268": integer "2",
  // fraction "68".
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[i - 1];
    }
  }
  Decimal out;
  out.integer = digits.substr(0, static_cast<std::size_t>(point));
  out.fraction = digits.substr(static_cast<std::size_t>(point));
  const auto first = out.integer.find_first_not_of('0');
  out.integer = first == std::string::npos ? std::string() : out.integer.substr(first);
  return out;
}

std::string grouped(const std::string& digits, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each group of three counted from the right: "1234567" with "," gives
    // "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// A REG_SZ value up to its terminator; nothing when missing or of another type.
void readText(Registry& registry, HKey key, const char* name, std::string& out) {
  std::uint32_t type = 0;
  std::string data;
  if (registry.queryValue(key, name, &type, &data) != kErrorSuccess) return;
  if (type != kRegSz && type != kRegExpandSz) return;
  // The text is cut at the first NUL. An expandable string is taken as it stands, without
  // expanding it.
  out = data.substr(0, data.find('\0'));
}

}  // namespace

std::string formatPicture(std::string_view picture, const SystemTime& t, std::string_view am,
                          std::string_view pm) {
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted text is copied; '' stands for one quote, inside quotes or out. An unclosed quote runs
      // to the end.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    // strchr would match the string's own terminator for '\0', so a NUL in the picture is checked
    // apart and copied.
    if (std::strchr("dMyhHmst", c) == nullptr || c == '\0') {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    out += field(c, run, t, am, pm);
    i += run;
  }
  return out;
}

RegionalSettings RegionalSettings::read(Registry& registry) {
  RegionalSettings settings;
  HKey key = 0;
  // Without the key, every setting keeps its initial value.
  if (registry.openKey(kHKeyCurrentUser, "Control Panel\\International", key) != kErrorSuccess)
    return settings;
  RegKeyHandle open(registry, key);
  readText(registry, key, "sShortDate", settings.shortDatePicture);
  readText(registry, key, "sLongDate", settings.longDatePicture);
  readText(registry, key, "sTimeFormat", settings.timePicture);
  readText(registry, key, "s1159", settings.amSymbol);
  readText(registry, key, "s2359", settings.pmSymbol);
  readText(registry, key, "sDecimal", settings.decimal);
  readText(registry, key, "sThousand", settings.thousand);
  return settings;
}

std::string RegionalSettings::shortDate(const SystemTime& t) const {
  return formatPicture(shortDatePicture, t, amSymbol, pmSymbol);
}

std::string RegionalSettings::longDate(const SystemTime& t) const {
  return formatPicture(longDatePicture, t, amSymbol, pmSymbol);
}

std::string RegionalSettings::longTime(const SystemTime& t) const {
  return formatPicture(timePicture, t, amSymbol, pmSymbol);
}

std::string RegionalSettings::generalDate(const SystemTime& t) const {
  // At exactly midnight only the date is shown.
  if (t.hour == 0 && t.minute == 0 && t.second == 0) return shortDate(t);
  return shortDate(t) + " " + longTime(t);
}

std::string RegionalSettings::formatNumber(double value, std::string_view form) const {
  // In "#,##0.00" the part before the point has a comma, so digits are grouped. Its one '0' asks
  // for at least 1 integer digit, and the 2 characters after the point ask for 2 decimals.
  const auto point = form.find('.');
  const std::string_view integerForm = form.substr(0, point);
  const std::size_t decimals = point == std::string_view::npos ? 0 : form.size() - point - 1;
  const bool group = integerForm.find(',') != std::string_view::npos;
  std::size_t minDigits = 0;
  for (char c : integerForm)
    if (c == '0') ++minDigits;
  // Infinity and NaN skip rounding and are given as std::to_string writes them.
  if (!std::isfinite(value)) return std::to_string(value);

  Decimal d = roundDecimal(std::fabs(value), decimals);
  // A value that rounds to zero gets no minus sign: -0.004 with "0.00" gives "0.00", its empty
  // integer padded to "0".
  const bool zero = d.integer.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
  if (d.integer.size() < minDigits) d.integer.insert(0, minDigits - d.integer.size(), '0');
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += group ? grouped(d.integer, thousand) : d.integer;
  if (decimals > 0) out += decimal + d.fraction;
  return out;
}

}  // namespace corvalis::platform
