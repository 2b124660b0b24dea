#include "support/run_time_errors.h"

#include <array>
#include <utility>

namespace corvalis::support {
namespace {

struct RunTimeError {
  int number;
  const char* description;
};

// The trappable errors the program can meet, with the runtime's own wording.
constexpr std::array kRunTimeErrors{
    RunTimeError{3, "Return without GoSub"},
    RunTimeError{5, "Invalid procedure call or argument"},
    RunTimeError{6, "Overflow"},
    RunTimeError{7, "Out of memory"},
    RunTimeError{9, "Subscript out of range"},
    RunTimeError{11, "Division by zero"},
    RunTimeError{13, "Type mismatch"},
    RunTimeError{28, "Out of stack space"},
    RunTimeError{48, "Error in loading DLL"},
    RunTimeError{52, "Bad file name or number"},
    RunTimeError{53, "File not found"},
    RunTimeError{54, "Bad file mode"},
    RunTimeError{55, "File already open"},
    RunTimeError{57, "Device I/O error"},
    RunTimeError{58, "File already exists"},
    RunTimeError{61, "Disk full"},
    RunTimeError{62, "Input past end of file"},
    RunTimeError{63, "Bad record number"},
    RunTimeError{67, "Too many files"},
    RunTimeError{68, "Device unavailable"},
    RunTimeError{70, "Permission denied"},
    RunTimeError{71, "Disk not ready"},
    RunTimeError{74, "Can't rename with different drive"},
    RunTimeError{75, "Path/File access error"},
    RunTimeError{76, "Path not found"},
    RunTimeError{91, "Object variable or With block variable not set"},
    RunTimeError{94, "Invalid use of Null"},
    RunTimeError{380, "Invalid property value"},
    RunTimeError{32755, "Cancel was selected."},
};

// Win32 errors of file calls and the run-time error each becomes.
constexpr std::array<std::pair<platform::WinError, int>, 18> kWin32ToRunTime{{
    {2, 53},    // ERROR_FILE_NOT_FOUND
    {3, 76},    // ERROR_PATH_NOT_FOUND
    {4, 67},    // ERROR_TOO_MANY_OPEN_FILES
    {5, 75},    // ERROR_ACCESS_DENIED: a read-only file or a folder
    {8, 7},     // ERROR_NOT_ENOUGH_MEMORY
    {14, 7},    // ERROR_OUTOFMEMORY
    {15, 68},   // ERROR_INVALID_DRIVE
    {17, 74},   // ERROR_NOT_SAME_DEVICE
    {19, 70},   // ERROR_WRITE_PROTECT
    {21, 71},   // ERROR_NOT_READY
    {32, 70},   // ERROR_SHARING_VIOLATION: the file is in use
    {33, 70},   // ERROR_LOCK_VIOLATION
    {38, 62},   // ERROR_HANDLE_EOF
    {39, 61},   // ERROR_HANDLE_DISK_FULL
    {80, 58},   // ERROR_FILE_EXISTS
    {112, 61},  // ERROR_DISK_FULL
    {123, 52},  // ERROR_INVALID_NAME
    {183, 58},  // ERROR_ALREADY_EXISTS
}};

}  // namespace

std::string_view RunTimeErrorDescription(int number) {
  for (const RunTimeError& e : kRunTimeErrors)
    if (e.number == number) return e.description;
  return "Application-defined or object-defined error";
}

int RunTimeErrorOf(platform::WinError error) {
  for (const auto& [win32, runTime] : kWin32ToRunTime)
    if (win32 == error) return runTime;
  return kErrPathFileAccess;
}

std::string ErrorDescriptionOf(platform::WinError error) {
  return std::string(RunTimeErrorDescription(RunTimeErrorOf(error)));
}

}  // namespace corvalis::support
