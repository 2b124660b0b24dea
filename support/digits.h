#pragma once
// Versions are compared by the number their digits make.
#include <string>
#include <string_view>

namespace corvalis::support {

// The characters "0" to "9" of the text in their order; "0" when there are none (5.00.2195.1 gives
// 50021951).
std::string DigitsOf(std::string_view text);

}  // namespace corvalis::support
