// The rules that judge a found copy against the system folder's copy: the newer-version verdict, the
// colour of the comparison lines, and the year warnings, over version texts as the program writes
// them.
#include "dups/version_compare.h"

#include <gtest/gtest.h>

namespace corvalis::dups {
namespace {

constexpr const char* kSystemBuffers =
    "Please manually check the file versions, the System file is displaying extra buffers.";
constexpr const char* kSelectedBuffers =
    "Please manually check the file versions, the Selected file is displaying extra buffers.";

TEST(VersionCompare, NewerVerdictAndColour) {
  struct Case {
    const char* what;
    CopyVersion found;
    CopyVersion system;
    int order;
    bool newer;
    ui::Color colour;
  };
  const Case cases[] = {
      {"equal", {"5.00.2195.1", 5}, {"5.00.2195.1", 5}, 0, false, ui::kBlack},
      {"longer number cut, same major", {"5.00.2195.6717", 5}, {"5.00.2195.1", 5}, 1, true, ui::kBlack},
      {"higher revision of equal length", {"5.00.2195.7", 5}, {"5.00.2195.1", 5}, 1, true, ui::kBlack},
      // 40013814 against 400138101: 40013810 is compared, the found copy is not newer.
      {"nine digits cut to eight", {"4.00.1381.01", 4}, {"4.00.1381.4", 4}, -1, false, ui::kBlack},
      {"lower major", {"4.00.1381.4", 4}, {"5.00.2195.1", 5}, -1, false, kOlderColor},
      {"higher major and number", {"6.00.2600.1", 6}, {"5.00.2195.1", 5}, 1, true, kNewerColor},
      // 100 against 500 (the system number cut to three digits): newer by major, yet lower.
      {"higher major, lower number", {"10.0", 10}, {"5.00.2195.1", 5}, -1, true, ui::kBlack},
      {"found without version", {"", 0}, {"5.00.2195.1", 5}, -1, false, kOlderColor},
      {"system without version", {"1.00", 1}, {"", 0}, 1, true, kNewerColor},
      {"system without version, found 0", {"0.00", 0}, {"", 0}, 0, false, ui::kBlack},
      {"neither has a version", {"", 0}, {"", 0}, 0, false, ui::kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int order = CompareNumbers(c.found, c.system);
    EXPECT_EQ((order > 0) - (order < 0), c.order);
    EXPECT_EQ(IsNewer(c.found, c.system), c.newer);
    EXPECT_EQ(ComparisonColor(c.found, c.system), c.colour);
  }
}

TEST(VersionCompare, NoVersionIsShownInWords) {
  EXPECT_EQ(ShownVersion({"", 0}), "No version #");
  EXPECT_EQ(ShownVersion({"5.00.2195.1", 5}), "5.00.2195.1");
}

TEST(VersionCompare, YearWarningsRunInTheirOrder) {
  struct Case {
    const char* found;
    const char* system;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"1999.00.01", "5.00.2195.1", kSystemBuffers},    // row 3
      {"5.00.2195.1", "1999.00.01", kSelectedBuffers},  // row 8
      {"2002.1", "5.00", kSelectedBuffers},             // row 12
      {"5.00", "2002.1", kSelectedBuffers},             // row 11
      {"1997.1", "2001.1", kSystemBuffers},             // row 1 before row 10
      {"2001.1", "1997.1", kSystemBuffers},             // row 5 before row 6
      {"1999.1", "1999.2", std::nullopt},               // both begin with the year
      {"2003.1", "5.00", std::nullopt},                 // not one of the years
      {"199", "5.00", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.found) + " / " + c.system);
    EXPECT_EQ(YearMessage(c.found, c.system), c.message);
  }
}

}  // namespace
}  // namespace corvalis::dups
