#include "database/staged_replacement.h"

#include "platform/restart.h"

namespace corvalis::database {
namespace {

std::string withLastCharacter(std::string_view name, char last) {
  std::string result(name);
  if (!result.empty()) result.back() = last;
  return result;
}

}  // namespace

std::string StagedName(std::string_view name) { return withLastCharacter(name, '^'); }

std::string CompressedName(std::string_view name) { return withLastCharacter(name, '_'); }

std::string ErrorDescription(platform::WinError error) {
  const std::string_view text = platform::winErrorText(error);
  return text.empty() ? "Error " + std::to_string(error) + "." : std::string(text);
}

std::string StagingFailureText(std::string_view name, platform::WinError error) {
  return "Unable to stage " + std::string(name) + ": " + ErrorDescription(error);
}

StagedReplacement::StagedReplacement(platform::Platform& platform, std::string_view systemFolder,
                                     std::string_view name)
    : platform_(platform),
      stagedPath_(std::string(systemFolder) + "\\" + StagedName(name)),
      targetPath_(std::string(systemFolder) + "\\" + std::string(name)) {}

platform::WinError StagedReplacement::Stage(std::string_view source) {
  return platform_.files().copyFile(source, stagedPath_);
}

// The file being replaced exists by definition, and a delayed move without the replace flag would
// leave it in place at the restart.
void StagedReplacement::ScheduleAtRestart() {
  (void)platform::moveFileEx(platform_, stagedPath_, targetPath_,
                             platform::kMoveFileDelayUntilReboot | platform::kMoveFileReplaceExisting);
}

}  // namespace corvalis::database
