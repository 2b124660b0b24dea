#pragma once
// The run-time errors of the program's language, by number, with the descriptions its runtime shows
// ("the system's description of the error"), and how a failing Win32 call of the platform turns into
// one of them: a file statement that fails reports the run-time error its Win32 error maps to, so a
// delete of a file in use raises 70 "Permission denied" and a delete of a read-only file 75
// "Path/File access error". (A failed Win32 call that no file statement stands for is shown with the
// system's own message, platform::winErrorMessage.)
#include <string>
#include <string_view>

#include "platform/win_error.h"

namespace corvalis::support {

inline constexpr int kErrBadFileName = 52;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileAlreadyExists = 58;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

// The description of a run-time error; an unknown number has the runtime's text for errors it does
// not know, "Application-defined or object-defined error".
std::string_view RunTimeErrorDescription(int number);

// The run-time error a file statement raises when the platform call under it fails with `error`
// (not kErrorSuccess). A Win32 error no file statement distinguishes is 75 "Path/File access error".
int RunTimeErrorOf(platform::WinError error);

// Both steps at once: the text a message box shows for a failed call.
std::string ErrorDescriptionOf(platform::WinError error);

}  // namespace corvalis::support
