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

std::string StagingFailureText(std::string_view name, platform::WinError error) {
  return "Unable to stage " + std::string(name) + ": " + platform::winErrorMessage(error);
}

[[nodiscard]] platform::WinError ClearReadOnly(platform::FileSystem& files, std::string_view path) {
  const std::uint32_t attributes = files.attributes(path);
  if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrReadOnly) == 0)
    return platform::kErrorSuccess;
  return files.setAttributes(path, attributes & ~platform::kAttrReadOnly);
}

[[nodiscard]] platform::WinError CopyOverReadOnly(platform::FileSystem& files, std::string_view source,
                                                  std::string_view target) {
  const std::uint32_t attributes = files.attributes(target);
  const bool readOnly =
      attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReadOnly) != 0;
  if (!readOnly) return files.copyFile(source, target);
  if (const auto error = ClearReadOnly(files, target); error != platform::kErrorSuccess) return error;
  const platform::WinError error = files.copyFile(source, target);
  if (error != platform::kErrorSuccess) {
    // Gives back the read-only attribute taken above; the copy failed and is what is reported.
    (void)files.setAttributes(target, attributes);
    return error;
  }
  return files.setAttributes(target, files.attributes(target) | platform::kAttrReadOnly);
}

StagedReplacement::StagedReplacement(platform::Platform& platform, std::string_view systemFolder,
                                     std::string_view name)
    : platform_(platform),
      stagedPath_(std::string(systemFolder) + "\\" + StagedName(name)),
      targetPath_(std::string(systemFolder) + "\\" + std::string(name)) {}

platform::WinError StagedReplacement::Stage(std::string_view source) {
  auto& files = platform_.files();
  if (const auto error = ClearReadOnly(files, stagedPath_); error != platform::kErrorSuccess) return error;
  if (const auto error = files.copyFile(source, stagedPath_); error != platform::kErrorSuccess) return error;
  return ClearReadOnly(files, stagedPath_);
}

// The file being replaced exists by definition, and a delayed move without the replace flag fails at
// the restart when its target exists, leaving the old file in place and the staged copy behind.
platform::WinError StagedReplacement::ScheduleAtRestart() {
  auto& files = platform_.files();
  platform::WinError error = ClearReadOnly(files, targetPath_);
  if (error == platform::kErrorSuccess)
    error = platform::moveFileEx(platform_, stagedPath_, targetPath_,
                                 platform::kMoveFileDelayUntilReboot | platform::kMoveFileReplaceExisting);
  // A staged copy that cannot be removed is never scheduled, so it replaces nothing.
  if (error != platform::kErrorSuccess) (void)files.deleteFile(stagedPath_);
  return error;
}

}  // namespace corvalis::database
