/*
 * Keeps only the text's ASCII digits, in order, giving "0" when none remain.
 */
#include "support/digits.h"

namespace corvalis::support {

std::string DigitsOf(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  if (out.empty()) out = "0";
  return out;
}

}  // namespace corvalis::support
