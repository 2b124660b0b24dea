#pragma once
// Win32 error codes as the programs see them: every platform call answers with one of these.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvalis::platform {

using WinError = std::uint32_t;

inline constexpr WinError kErrorSuccess = 0;
inline constexpr WinError kErrorFileNotFound = 2;
inline constexpr WinError kErrorPathNotFound = 3;
inline constexpr WinError kErrorAccessDenied = 5;
inline constexpr WinError kErrorInvalidHandle = 6;
inline constexpr WinError kErrorNotReady = 21;
inline constexpr WinError kErrorSharingViolation = 32;
inline constexpr WinError kErrorFileExists = 80;
inline constexpr WinError kErrorInvalidParameter = 87;
inline constexpr WinError kErrorDiskFull = 112;
inline constexpr WinError kErrorInvalidName = 123;
inline constexpr WinError kErrorDirNotEmpty = 145;
inline constexpr WinError kErrorAlreadyExists = 183;
inline constexpr WinError kErrorMoreData = 234;
inline constexpr WinError kErrorNoMoreItems = 259;
inline constexpr WinError kErrorBadFormat = 11;  // ERROR_BAD_FORMAT: not a valid program image
inline constexpr WinError kErrorGenFailure = 31;

// The Win32 error a host call's errno stands for: the one table of the platform layer. A folder of
// the path that is missing or is a file is ERROR_PATH_NOT_FOUND, as Windows reports it; errnos
// without a counterpart give `fallback`.
[[nodiscard]] WinError errorFromErrno(int err, WinError fallback = kErrorAccessDenied);

// The system's message for an error ("Access is denied."), without a line end; empty for a code this
// table does not hold, which each caller words in its own way.
std::string_view winErrorText(WinError error);

// The system's message for an error, or "Error 1234." for a code without one: the description a
// message box or a status line shows for a failed call of the platform. (The run-time errors a file
// statement raises are support/run_time_errors.h's, worded by the language's runtime instead.)
std::string winErrorMessage(WinError error);

}  // namespace corvalis::platform
