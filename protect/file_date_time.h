#pragma once
// FileDateTimeText: a file's last-write time in local time as general date text of the user's
// regional settings (short date, a blank, long time; the time left out at exactly midnight). Protect
// reads such a text back into a time with the regional settings of the moment, so a text written
// under another date or time format no longer reads as the same time, or not at all.
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_time.h"
#include "platform/regional.h"
#include "support/system.h"

namespace corvalis::protect {

// "" when the file cannot be read.
std::string FileDateTimeText(support::System& sys, std::string_view path);

// A general date text read with these settings: the short-date picture, then optionally a blank and
// the time picture. nullopt when the text does not follow them or names no real date and time.
std::optional<platform::SystemTime> ReadDateTime(std::string_view text,
                                                 const platform::RegionalSettings& regional);

// Both times name the same second (the day of the week and milliseconds are not compared).
bool SameSecond(const platform::SystemTime& a, const platform::SystemTime& b);

}  // namespace corvalis::protect
