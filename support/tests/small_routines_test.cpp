// DigitsOf, the drive argument's root and the kinds of drives, the midnight-safe wait.
#include <gtest/gtest.h>

#include <string>

#include "support/digits.h"
#include "support/drive_root.h"
#include "support/midnight_wait.h"

namespace corvalis::support {
namespace {

// Every digit is kept in its original order and everything else is dropped, so "v1 b2" gives "12".
// Text with no digit gives "0".
TEST(DigitsOf, KeepsTheDigitsInOrderAndGivesZeroWithoutAny) {
  const struct {
    const char* text;
    const char* digits;
  } cases[] = {{"5.00.2195.1", "50021951"}, {"", "0"},       {"abc.def", "0"},
               {"4.72.3110.0", "47231100"}, {"v1 b2", "12"}, {"0", "0"}};
  for (const auto& c : cases) EXPECT_EQ(DigitsOf(c.text), c.digits) << c.text;
}

// A bare letter, a letter with a colon, a root or a full path all give the drive letter followed
// by ":\"; an empty argument stays empty.
TEST(DriveRootOf, NormalisesEveryFormToTheRoot) {
  const struct {
    const char* drive;
    const char* root;
  } cases[] = {
      {"C", "C:\\"}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"C:\\WINNT", "C:\\"}, {"D:\\a\\b\\c.txt", "D:\\"},
      {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(DriveRootOf(c.drive), c.root) << c.drive;
}

// The texts keep the program's own spelling ("Removeable"). Unknown has no text at all, so it is
// compared as a null pointer, not with STREQ.
TEST(DriveKindTextOf, NamesEachKindAsTheProgramDoes) {
  using platform::DriveKind;
  EXPECT_STREQ(DriveKindTextOf(DriveKind::NoRootDir), "Drive Unavailable");
  EXPECT_STREQ(DriveKindTextOf(DriveKind::Removable), "Removeable Drive");
  EXPECT_STREQ(DriveKindTextOf(DriveKind::Fixed), "Local Drive");
  EXPECT_STREQ(DriveKindTextOf(DriveKind::Remote), "Network Drive");
  EXPECT_STREQ(DriveKindTextOf(DriveKind::CdRom), "CDRom");
  EXPECT_STREQ(DriveKindTextOf(DriveKind::RamDisk), "RamDisk");
  EXPECT_EQ(DriveKindTextOf(DriveKind::Unknown), nullptr);
}

// 100.4 rounds to 100, so a 3 s wait ends at 103.0: 102.9 is still inside it.
TEST(MidnightWait, EndsAfterTheRoundedStartPlusTheSeconds) {
  MidnightWait wait(100.4, 3);  // starts at 100
  EXPECT_FALSE(wait.over(100.4));
  EXPECT_FALSE(wait.over(102.9));
  EXPECT_TRUE(wait.over(103.0));
}

// 50.3 rounds down to 50, which is already reached. 50.6 rounds up to 51, so that zero-second wait
// lasts until 51.0.
TEST(MidnightWait, ZeroSecondsIsOverAtOnceOrWithinHalfASecond) {
  MidnightWait early(50.3, 0);  // rounded down: already over
  EXPECT_TRUE(early.over(50.3));
  MidnightWait late(50.6, 0);  // rounded up: over 0.4 s later
  EXPECT_FALSE(late.over(50.6));
  EXPECT_TRUE(late.over(51.0));
}

TEST(MidnightWait, KeepsCountingWhenTheClockStartsANewDay) {
  MidnightWait wait(86398.0, 5);  // ends 3 s after midnight
  EXPECT_FALSE(wait.over(86399.5));
  EXPECT_FALSE(wait.over(0.5));
  EXPECT_FALSE(wait.over(2.9));
  EXPECT_TRUE(wait.over(3.0));
}

TEST(MidnightWait, AWaitThatEndsPastMidnightEndsOnTheNewDay) {
  // The clock never reaches 86401; the wait must end 1 s after midnight all the same.
  MidnightWait wait(86399.0, 2);
  // 86399 + 2 = 86401, so the wait ends at 1.0 on the new day, and 0.2 is still short of it.
  EXPECT_FALSE(wait.over(0.2));
  EXPECT_TRUE(wait.over(1.0));
}

}  // namespace
}  // namespace corvalis::support
