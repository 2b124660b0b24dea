#pragma once
// Drive arguments and drive kinds as the drive routines see them.
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace corvalis::support {

// The root of a drive argument: "C" and "C:" get ":\" and "\" added, "C:\WINNT" is cut to "C:\".
std::string DriveRootOf(std::string_view drive);

// "Local Drive", "Removeable Drive" ...; nullptr for the unknown kind, which leaves the text as it was.
const char* DriveKindTextOf(platform::DriveKind kind);

}  // namespace corvalis::support
