#pragma once
// The program's own notation for a file version, made from the four numbers of its version resource.
#include <cstdint>
#include <string>

namespace corvalis::support {

struct VersionText {
  std::string text;
  std::uint16_t major = 0;  // after the mapping of 15 to 5
};

// Examples: 5.0.2195.1 gives 5.00.2195.1, 5.1.2600.123 gives 5.01.2600.0123, 2.0.0.100 gives 2.00.0100
// (three parts when the build is 0), 15.3.7.1 gives 5.03.07.1.
VersionText versionTextOf(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                          std::uint16_t revision);

// The file version a version block's fixed part holds, in that notation; an empty text when the block
// has no fixed part.
VersionText fileVersionTextOf(const std::string& block);

}  // namespace corvalis::support
