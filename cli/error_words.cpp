/*
 * Turns Win32 error codes from file and registry calls into short phrases for the command's
 * messages. Each function maps the codes it knows, and any other code prints as "error " followed
 * by its decimal value.
 */
#include "cli/error_words.h"

namespace corvalis::cli {
using namespace corvalis::platform;

std::string fileErrorWords(WinError error) {
  switch (error) {
    case kErrorFileNotFound:
      return "no such file";
    case kErrorPathNotFound:
      return "no such folder";
    case kErrorAccessDenied:
      return "access denied";
    case kErrorSharingViolation:
      return "in use by a program running on the machine";
    case kErrorNotReady:
      return "the drive is not ready (no medium)";
    // Both "exists" codes read the same to the user.
    case kErrorFileExists:
    case kErrorAlreadyExists:
      return "exists already";
    case kErrorDiskFull:
      return "the disk is full";
    case kErrorInvalidName:
      return "invalid name (Windows names hold none of < > | \" and no * or ? outside a mask)";
    case kErrorDirNotEmpty:
      return "the folder is not empty";
    case kErrorInvalidParameter:
      return "invalid parameter";
    case kErrorBadFormat:
      return "not a valid program";
    default:
      return "error " + std::to_string(error);
  }
}

std::string registryErrorWords(WinError error, const Registry& registry) {
  switch (error) {
    // The same not-found code names a key here, not a file.
    case kErrorFileNotFound:
      return "no such key";
    case kErrorAccessDenied:
      // Access denied is worded by the registry's own state: a read-only store, or a key that is
      // kept from change.
      return registry.readOnly()
                 ? "the registry store is read-only (registry.db, or the installation's hives, or their "
                   "folder cannot be written)"
                 : "access denied (a root key and the keys behind the predefined handles are kept)";
    case kErrorKeyDeleted:
      return "the key was deleted meanwhile";
    case kErrorBadPathName:
      return "invalid key name (an empty name between two \\)";
    case kErrorRegistryIoFailed:
      return "the registry store could not be read or written (busy too long, disk full, or damaged)";
    default:
      return "error " + std::to_string(error);
  }
}

}  // namespace corvalis::cli
