/*
 * Checks date and time pictures in formatPicture, the US forms that a default RegionalSettings
 * holds, number forms with their rounding and separators, and RegionalSettings::read. The read
 * tests use a RegionalFromRegistry fixture, which opens a fresh registry store in a temporary
 * folder for each test and writes REG_SZ values under HKCU\Control Panel\International.
 */
#include "platform/regional.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tests/registry_fixture.h"

namespace corvalis::platform {
namespace {

// dayOfWeek is set to a wrong value so that each weekday in the output proves it was computed from
// the date.
SystemTime at(int year, int month, int day, int hour, int minute, int second) {
  SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.dayOfWeek = 3;  // deliberately wrong: the weekday comes from the date
  return t;
}

TEST(FormatPicture, WritesEveryPictureElement) {
  const SystemTime afternoon = at(2004, 3, 5, 14, 7, 9);  // a Friday
  const SystemTime morning = at(1999, 12, 31, 0, 30, 0);
  struct Case {
    const char* picture;
    SystemTime time;
    const char* text;
  };
  // Worked cases: "y" gives the year without its century or a leading zero (2004 gives "4"), and
  // "t" gives only the first letter of the marker. Quoted text is literal and '' is one quote, and
  // an unclosed quote runs to the end. Five d's or M's act as four.
  const std::vector<Case> cases = {
      {"M/d/yyyy", afternoon, "3/5/2004"},
      {"MM/dd/yy", afternoon, "03/05/04"},
      {"dddd, MMMM dd, yyyy", afternoon, "Friday, March 05, 2004"},
      {"ddd d MMM y", afternoon, "Fri 5 Mar 4"},
      {"dd.MM.yyyy", morning, "31.12.1999"},
      {"h:mm:ss tt", afternoon, "2:07:09 PM"},
      {"hh:mm t", morning, "12:30 A"},
      {"HH:mm:ss", afternoon, "14:07:09"},
      {"H:m:s", morning, "0:30:0"},
      {"d 'de' MMMM", afternoon, "5 de March"},
      {"'It''s' h 'o''clock'", afternoon, "It's 2 o'clock"},
      {"yyyy''MM", afternoon, "2004'03"},
      {"'unclosed d", afternoon, "unclosed d"},
      {"ddddd MMMMM", morning, "Friday December"},
      {"x-d/", afternoon, "x-5/"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.time), c.text) << c.picture;
}

TEST(FormatPicture, UsesTheGivenDayMarkers) {
  EXPECT_EQ(formatPicture("h tt", at(2004, 1, 1, 9, 0, 0), "vorm.", "nachm."), "9 vorm.");
  EXPECT_EQ(formatPicture("h tt", at(2004, 1, 1, 21, 0, 0), "vorm.", "nachm."), "9 nachm.");
  // With empty day markers, the blank before "tt" still appears at the end.
  EXPECT_EQ(formatPicture("HH:mm tt", at(2004, 1, 1, 21, 0, 0), "", ""), "21:00 ");
}

TEST(RegionalSettings, GeneralDateLeavesOutMidnight) {
  const RegionalSettings us;
  EXPECT_EQ(us.generalDate(at(2004, 3, 5, 14, 7, 9)), "3/5/2004 2:07:09 PM");
  // At exactly midnight the time is left out, but one second later it is shown.
  EXPECT_EQ(us.generalDate(at(2004, 3, 5, 0, 0, 0)), "3/5/2004");
  EXPECT_EQ(us.generalDate(at(2004, 3, 5, 0, 0, 1)), "3/5/2004 12:00:01 AM");
  EXPECT_EQ(us.longDate(at(2004, 3, 5, 0, 0, 0)), "Friday, March 05, 2004");
}

TEST(RegionalSettings, NumbersInTheProgramsForms) {
  RegionalSettings us;
  RegionalSettings german;
  german.decimal = ",";
  german.thousand = ".";
  RegionalSettings swiss;
  swiss.decimal = ".";
  swiss.thousand = "'";
  struct Case {
    const RegionalSettings* settings;
    double value;
    const char* form;
    const char* text;
  };
  // Rounding is half away from zero, as 2.5 gives "3" and 999.5 gives "1,000". -0.04 gives "0.0"
  // with no minus sign, and the "0.0" and "0.00" forms insert no thousands separator. The German
  // and Swiss cases swap in their own decimal and thousands marks.
  const std::vector<Case> cases = {
      {&us, 1234567.0, "#,##0", "1,234,567"},
      {&us, 999.5, "#,##0", "1,000"},
      {&us, 0.0, "#,##0", "0"},
      {&us, 123.0, "#,##0", "123"},
      {&us, -1234.4, "#,##0", "-1,234"},
      {&us, 2.675, "0.00", "2.68"},
      {&us, 1234.5, "0.00", "1234.50"},
      {&us, 0.05, "0.0", "0.1"},
      {&us, 0.04, "0.0", "0.0"},
      {&us, -0.04, "0.0", "0.0"},
      {&us, 99.96, "0.0", "100.0"},
      {&us, 2.5, "0", "3"},
      {&us, 0.4, "0", "0"},
      {&german, 1234567.891, "#,##0", "1.234.568"},
      {&german, 3.14159, "0.00", "3,14"},
      {&german, 1234.56, "0.0", "1234,6"},
      {&swiss, 1000000.0, "#,##0", "1'000'000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.settings->formatNumber(c.value, c.form), c.text) << c.value << " " << c.form;
}

class RegionalFromRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    reg_ = temp_.open();
    ASSERT_NE(reg_, nullptr);
  }
  void TearDown() override { reg_.reset(); }
  // REG_SZ data carries its terminating null, so one is added to the text.
  void setText(HKey key, const char* name, std::string_view text) {
    std::string data(text);
    data += '\0';
    ASSERT_EQ(reg_->setValue(key, name, kRegSz, data), kErrorSuccess);
  }
  TempRegistry temp_;
  std::unique_ptr<Registry> reg_;
};

TEST_F(RegionalFromRegistry, ReadsTheUsersInternationalValues) {
  HKey key = 0;
  ASSERT_EQ(reg_->createKey(kHKeyCurrentUser, "Control Panel\\International", key), kErrorSuccess);
  setText(key, "sShortDate", "dd.MM.yyyy");
  setText(key, "sLongDate", "dddd, d. MMMM yyyy");
  setText(key, "sTimeFormat", "HH:mm:ss");
  setText(key, "sDecimal", ",");
  setText(key, "sThousand", ".");
  // s1159 is present but empty, and the read keeps it empty. s2359 is absent, so pmSymbol keeps
  // its default.
  setText(key, "s1159", "");
  const auto settings = RegionalSettings::read(*reg_);
  const SystemTime t = at(2004, 3, 5, 14, 7, 9);
  EXPECT_EQ(settings.shortDate(t), "05.03.2004");
  EXPECT_EQ(settings.longDate(t), "Friday, 5. March 2004");
  // The general date is the short date, a blank, then the time picture "HH:mm:ss".
  EXPECT_EQ(settings.generalDate(t), "05.03.2004 14:07:09");
  // 1234.5 rounds to 1235 and takes "." as its thousands separator.
  EXPECT_EQ(settings.formatNumber(1234.5, "#,##0"), "1.235");
  EXPECT_EQ(settings.amSymbol, "");    // present, though empty
  EXPECT_EQ(settings.pmSymbol, "PM");  // missing: the default stays
}

TEST_F(RegionalFromRegistry, WithoutTheKeyTheDefaultsHold) {
  const auto settings = RegionalSettings::read(*reg_);
  EXPECT_EQ(settings.shortDatePicture, "M/d/yyyy");
  EXPECT_EQ(settings.timePicture, "h:mm:ss tt");
  EXPECT_EQ(settings.thousand, ",");
}

}  // namespace
}  // namespace corvalis::platform
