/*
 * Helpers for the main window's handlers: a file's last-write date as short-date text, a program
 * start that does not wait, and a test for a visible plain file behind a wildcard.
 */
#include "app/startup_shared.h"

#include <cstdint>

#include "platform/file_time.h"
#include "platform/launcher.h"
#include "platform/regional.h"

namespace corvalis::app {

std::string LastWriteDateText(support::System& sys, const platform::RegionalSettings& regional,
                              std::string_view path) {
  const auto data = sys.platform().files().stat(path);
  if (!data) return {};
  return regional.shortDate(platform::localTimeOf(data->lastWriteTime));
}

std::string LastWriteDateText(support::System& sys, std::string_view path) {
  // The regional settings are read from the registry anew on each call.
  return LastWriteDateText(sys, platform::RegionalSettings::read(sys.platform().registry()), path);
}

void StartWithoutWaiting(support::System& sys, std::string_view commandLine, int windowStyle) {
  platform::StartRequest request;
  request.commandLine = std::string(commandLine);
  request.windowStyle = windowStyle;
  request.startingProgramFolder = sys.AppFolder;
  // Neither the process id nor the result of the start is used afterwards.
  std::uint32_t processId = 0;
  (void)sys.platform().launcher().start(request, processId);
}

bool DirFindsFile(support::System& sys, std::string_view pattern) {
  constexpr std::uint32_t kNotListed =
      platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrSystem;
  // An entry that is only read-only or archived still counts; the first match ends the search.
  for (const auto& entry : sys.platform().files().find(pattern))
    if ((entry.attributes & kNotListed) == 0) return true;
  return false;
}

}  // namespace corvalis::app
