#pragma once
// FileDateText: a file's last-write time in local time, the time of day dropped, written with the
// user's short-date format. Every stored and compared date is such a text, so a change of the
// short-date format makes every stored date differ from the current one.
#include <string>
#include <string_view>

#include "platform/regional.h"
#include "support/system.h"

namespace corvalis::database {

// Reads the regional settings each time; "" when the file cannot be read.
std::string FileDateText(support::System& sys, std::string_view path);

// For a walk over many files: the regional settings are read once, when the reader is made.
class FileDateReader {
 public:
  explicit FileDateReader(support::System& sys);
  // "" when the file cannot be read.
  std::string operator()(std::string_view path) const;
  // Today's date as short-date text (the date that begins each Action.log line).
  std::string Today() const;

 private:
  support::System& sys_;
  platform::RegionalSettings regional_;
};

}  // namespace corvalis::database
