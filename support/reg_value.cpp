/*
 * Number-or-text registry value: text() renders numbers in decimal, and toLong() parses or takes
 * the number, rounds it and checks the 32-bit range.
 */
#include "support/reg_value.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace corvalis::support {

std::optional<std::int64_t> RegValue::asNumber() const {
  if (const auto* n = std::get_if<std::int64_t>(&value_)) return *n;
  return std::nullopt;
}

std::string RegValue::text() const {
  if (const auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
  return std::get<std::string>(value_);
}

std::optional<std::int32_t> RegValue::toLong() const {
  double d = 0;
  if (const auto* n = std::get_if<std::int64_t>(&value_)) {
    d = static_cast<double>(*n);
  } else {
    const auto& s = std::get<std::string>(value_);
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const char* begin = s.c_str() + first;
    char* end = nullptr;
    d = std::strtod(begin, &end);
    // Only blanks may follow the number: " 2.5 " reads as 2.5 and rounds to 2, while "12a" gives
    // nullopt.
    if (end == begin) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end != '\0') return std::nullopt;
  }
  const double r = std::nearbyint(d);  // the default rounding mode rounds half to even, as CLng does
  // Written negated so that a NaN read from the text also fails the range test.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::ostream& operator<<(std::ostream& out, const RegValue& value) { return out << value.text(); }

}  // namespace corvalis::support
