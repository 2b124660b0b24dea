#pragma once
// The variant that registry reads hand back: a number or a text, rendered as the program expects
// (a number as its plain decimal text) so that callers can compare any value with "".
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvalis::support {

class RegValue {
 public:
  RegValue() = default;                                      // the empty text
  RegValue(std::string text) : value_(std::move(text)) {}    // NOLINT: a text converts as in a Variant
  RegValue(const char* text) : value_(std::string(text)) {}  // NOLINT
  static RegValue number(std::int64_t n) {
    RegValue v;
    v.value_ = n;
    return v;
  }

  bool isNumber() const { return std::holds_alternative<std::int64_t>(value_); }
  std::optional<std::int64_t> asNumber() const;
  // The value as text: a number in plain decimal, a text as it is.
  std::string text() const;
  // CLng: a number, or a text that reads as a number, rounded half to even into 32 bits; nullopt when
  // the value is no number or does not fit.
  std::optional<std::int32_t> toLong() const;

  bool operator==(std::string_view other) const { return text() == other; }
  bool operator==(const char* other) const { return text() == other; }
  bool operator==(const RegValue& other) const = default;

 private:
  std::variant<std::string, std::int64_t> value_;
};

// Writes the text, so that test failures show the value.
std::ostream& operator<<(std::ostream& out, const RegValue& value);

}  // namespace corvalis::support
