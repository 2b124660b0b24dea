/*
 * Checks the errno-to-Win32 table and the message texts of win_error.h, including the fallbacks
 * for values that neither table holds.
 */
#include "platform/win_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace corvalis::platform {
namespace {

TEST(WinErrors, HostErrnosMapToWin32Codes) {
  const struct {
    int err;
    WinError error;
  } cases[] = {
      {ENOENT, kErrorFileNotFound},   {ENOTDIR, kErrorPathNotFound},     {EACCES, kErrorAccessDenied},
      {EROFS, kErrorAccessDenied},    {ENOSPC, kErrorDiskFull},          {EEXIST, kErrorAlreadyExists},
      {ENOTEMPTY, kErrorDirNotEmpty}, {ENAMETOOLONG, kErrorInvalidName}, {ENOEXEC, kErrorBadFormat},
  };
  for (const auto& c : cases) EXPECT_EQ(errorFromErrno(c.err), c.error) << c.err;
  // EIO has no row in the table, so the default fallback, access denied, is returned; the next
  // line shows a caller's fallback taking its place.
  EXPECT_EQ(errorFromErrno(EIO), kErrorAccessDenied);
  EXPECT_EQ(errorFromErrno(EIO, kErrorGenFailure), kErrorGenFailure);
}

TEST(WinErrors, MessagesAreTheSystemsAndEmptyForOthers) {
  EXPECT_EQ(winErrorText(kErrorPathNotFound), "The system cannot find the path specified.");
  EXPECT_EQ(winErrorText(kErrorNotReady), "The device is not ready.");
  EXPECT_EQ(winErrorText(kErrorDiskFull), "There is not enough space on the disk.");
  EXPECT_TRUE(winErrorText(kErrorSuccess).empty());
  // 9999 is an arbitrary code without text: winErrorText answers empty, and winErrorMessage below
  // words it as "Error 9999.".
  EXPECT_TRUE(winErrorText(9999).empty());
  EXPECT_EQ(winErrorMessage(kErrorAccessDenied), "Access is denied.");
  EXPECT_EQ(winErrorMessage(9999), "Error 9999.");
}

}  // namespace
}  // namespace corvalis::platform
