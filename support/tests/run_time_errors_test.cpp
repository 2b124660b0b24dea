// The run-time error table and the way the platform's Win32 errors land in it.
#include "support/run_time_errors.h"

#include <gtest/gtest.h>

namespace corvalis::support {
namespace {

// Each listed number has its own text; a number without one, such as 12345, gets the generic
// application-defined text.
TEST(RunTimeErrors, DescriptionsAreTheRuntimesOwn) {
  struct Case {
    int number;
    const char* text;
  };
  for (const Case& c :
       {Case{53, "File not found"}, Case{70, "Permission denied"}, Case{75, "Path/File access error"},
        Case{76, "Path not found"}, Case{52, "Bad file name or number"}, Case{58, "File already exists"},
        Case{61, "Disk full"}, Case{71, "Disk not ready"},
        Case{12345, "Application-defined or object-defined error"}})
    EXPECT_EQ(RunTimeErrorDescription(c.number), c.text) << c.number;
}

// Access denied becomes 75 (path/file access) while a sharing violation becomes 70 (permission
// denied). Both already-exists errors give 58, not ready gives 71, and an unlisted error such as
// 9999 falls back to 75.
TEST(RunTimeErrors, Win32ErrorsOfFileCallsBecomeTheErrorsAFileStatementRaises) {
  struct Case {
    platform::WinError win32;
    int runTime;
  };
  for (const Case& c :
       {Case{platform::kErrorFileNotFound, kErrFileNotFound},
        Case{platform::kErrorPathNotFound, kErrPathNotFound},
        Case{platform::kErrorAccessDenied, kErrPathFileAccess},
        Case{platform::kErrorSharingViolation, kErrPermissionDenied},
        Case{platform::kErrorDiskFull, kErrDiskFull}, Case{platform::kErrorInvalidName, kErrBadFileName},
        Case{platform::kErrorAlreadyExists, kErrFileAlreadyExists},
        Case{platform::kErrorFileExists, kErrFileAlreadyExists}, Case{platform::kErrorNotReady, 71},
        Case{9999, kErrPathFileAccess}})
    EXPECT_EQ(RunTimeErrorOf(c.win32), c.runTime) << c.win32;
  // A sharing violation goes through the same mapping to 70 and comes back as that number's text.
  EXPECT_EQ(ErrorDescriptionOf(platform::kErrorSharingViolation), "Permission denied");
}

}  // namespace
}  // namespace corvalis::support
