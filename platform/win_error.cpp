/*
 * Translates host errno values into Win32 error codes, and gives the system's message text for
 * some of those codes; winErrorMessage words the others as a numbered error.
 */
#include "platform/win_error.h"

#include <cerrno>

namespace corvalis::platform {

[[nodiscard]] WinError errorFromErrno(int err, WinError fallback) {
  switch (err) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    // Permission, a folder where a file was expected, a read-only file system and a busy resource
    // are all reported as access denied (5).
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
      return kErrorAccessDenied;
    case ENOSPC:
    // An exhausted quota is reported like a full disk (112).
    case EDQUOT:
      return kErrorDiskFull;
    case EEXIST:
      return kErrorAlreadyExists;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENAMETOOLONG:
      return kErrorInvalidName;
    case ENOEXEC:
      return kErrorBadFormat;
    default:
      // Any errno not listed, EIO for example, gives the caller's fallback, which is access denied
      // by default.
      return fallback;
  }
}

std::string_view winErrorText(WinError error) {
  switch (error) {
    case kErrorFileNotFound:
      return "The system cannot find the file specified.";
    case kErrorPathNotFound:
      return "The system cannot find the path specified.";
    case kErrorAccessDenied:
      return "Access is denied.";
    case kErrorNotReady:
      return "The device is not ready.";
    case kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process.";
    case kErrorDiskFull:
      return "There is not enough space on the disk.";
    case kErrorBadFormat:
      return "An attempt was made to load a program with an incorrect format.";
    case kErrorInvalidName:
      return "The filename, directory name, or volume label syntax is incorrect.";
    case kErrorAlreadyExists:
      return "Cannot create a file when that file already exists.";
    default:
      // Codes without a text, success among them, give an empty view. The texts are literals with
      // static storage, so the views returned stay valid.
      return {};
  }
}

std::string winErrorMessage(WinError error) {
  const std::string_view text = winErrorText(error);
  // Example: 9999 has no text, so the result is "Error 9999.".
  return text.empty() ? "Error " + std::to_string(error) + "." : std::string(text);
}

}  // namespace corvalis::platform
