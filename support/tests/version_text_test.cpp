/*
 * Runs versionTextOf over a table of four-number versions, checking both the text it writes and
 * the major number it reports.
 */
#include "support/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvalis::support {
namespace {

struct VersionCase {
  std::uint16_t major, minor, build, revision;
  const char* text;
  std::uint16_t shownMajor;
};

class VersionTextOf : public testing::TestWithParam<VersionCase> {};

// shownMajor is checked apart from the text because 15 is reported as 5.
TEST_P(VersionTextOf, WritesTheProgramsNotation) {
  const auto& c = GetParam();
  const VersionText v = versionTextOf(c.major, c.minor, c.build, c.revision);
  EXPECT_EQ(v.text, c.text);
  EXPECT_EQ(v.major, c.shownMajor);
}

// A build of 0 drops to three parts, the revision padded to four digits (100 gives 0100, 0 gives
// 0000). Otherwise the build is padded to two digits (7 gives 07). A revision of fewer than three
// digits stays as it is, while longer ones are padded to four (123 gives 0123). No part is ever
// cut, so 65535 and 40000 pass through whole.
INSTANTIATE_TEST_SUITE_P(
    Examples, VersionTextOf,
    testing::Values(VersionCase{5, 0, 2195, 1, "5.00.2195.1", 5},
                    VersionCase{5, 0, 2195, 6717, "5.00.2195.6717", 5},
                    VersionCase{4, 72, 3110, 0, "4.72.3110.0", 4},
                    VersionCase{5, 1, 2600, 123, "5.01.2600.0123", 5},
                    VersionCase{2, 0, 0, 100, "2.00.0100", 2}, VersionCase{15, 3, 7, 1, "5.03.07.1", 5},
                    VersionCase{6, 0, 2800, 1106, "6.00.2800.1106", 6},
                    VersionCase{5, 0, 40000, 1, "5.00.40000.1", 5}, VersionCase{5, 0, 0, 0, "5.00.0000", 5},
                    VersionCase{5, 0, 0, 65535, "5.00.65535", 5}, VersionCase{1, 2, 3, 99, "1.02.03.99", 1},
                    VersionCase{65535, 65535, 65535, 65535, "65535.65535.65535.65535", 65535}));

}  // namespace
}  // namespace corvalis::support
