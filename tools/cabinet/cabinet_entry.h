#pragma once
// Names and dates of files stored in cabinets.
#include <mspack.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::cabinet {

// A stored name made safe to write below a target folder, as a relative Windows path: a drive letter
// and leading "\" or "/" are dropped, "/" becomes "\", empty and "." parts go. nullopt when a part
// climbs (".." or any other name of only dots and blanks, which Windows trims to ".."), holds a
// character Windows forbids in names, or nothing is left.
std::optional<std::string> confinedEntryName(std::string_view storedName);

// The last part of a relative Windows path.
std::string bareEntryName(std::string_view relativeName);

// A cabinet keeps local date and time fields, as Windows' file times read in the local zone.
std::time_t entryWriteTime(const mscabd_file& file);

}  // namespace corvalis::cabinet
