// General date texts: written with the regional settings and read back with them; a text written
// under other settings does not read as the same time.
#include "protect/file_date_time.h"

#include <gtest/gtest.h>

namespace corvalis::protect {
namespace {

// Only the six given fields are set; the rest keep SystemTime's defaults.
platform::SystemTime at(int y, int mo, int d, int h, int mi, int s) {
  platform::SystemTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

TEST(ReadDateTime, ReadsBackWhatTheSettingsWrite) {
  platform::RegionalSettings us;
  platform::RegionalSettings german;
  german.shortDatePicture = "dd.MM.yyyy";
  german.timePicture = "HH:mm:ss";
  platform::RegionalSettings named;
  named.shortDatePicture = "dd-MMM-yy";
  named.timePicture = "hh'h'mm tt";
  // Four times, among them a leap day and midnight, each written and read under US and German
  // settings. For example, 12/31/2001 23:59:58 makes a round trip under both.
  for (const auto* settings : {&us, &german}) {
    for (const auto& t : {at(2001, 12, 31, 23, 59, 58), at(2000, 2, 29, 0, 0, 0), at(1999, 1, 5, 12, 0, 1),
                          at(2002, 7, 4, 0, 30, 0)}) {
      const std::string text = settings->generalDate(t);
      const auto back = ReadDateTime(text, *settings);
      ASSERT_TRUE(back) << text;
      EXPECT_TRUE(SameSecond(*back, t)) << text;
    }
  }
  // A month name, a two-digit year and a quoted literal 'h' in the time picture: the year 01 still
  // reads back as 2001.
  const auto back = ReadDateTime(named.generalDate(at(2001, 3, 9, 15, 7, 0)), named);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameSecond(*back, at(2001, 3, 9, 15, 7, 0)));
  EXPECT_EQ(us.generalDate(at(2000, 2, 29, 0, 0, 0)), "2/29/2000");  // midnight: the date alone
}

TEST(ReadDateTime, TextsOfOtherSettingsOrNoDateDoNotRead) {
  platform::RegionalSettings us;
  platform::RegionalSettings german;
  german.shortDatePicture = "dd.MM.yyyy";
  german.timePicture = "HH:mm:ss";
  // None of these read under US settings: a German text, empty text, a word, February 30, hour 13
  // with PM, and trailing text.
  for (const char* text : {"31.12.2001 23:59:58", "", "yesterday", "2/30/2001 1:00:00 PM",
                           "12/31/2001 13:00:00 PM", "12/31/2001 1:00:00 PM extra"})
    EXPECT_FALSE(ReadDateTime(text, us)) << text;
  EXPECT_FALSE(ReadDateTime("12/31/2001 1:00:00 PM", german));
}

}  // namespace
}  // namespace corvalis::protect
