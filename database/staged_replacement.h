#pragma once
// The staging rule for a system file that cannot be overwritten because it is in use: a copy is put
// beside it under its name with the last character replaced by "^" (kernel32.dll as kernel32.dl^),
// and MoveFileEx is asked to move that copy onto the name at the next restart. Every tool that
// replaces a system file in use stages it here.
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/win_error.h"

namespace corvalis::database {

// The name with its last character replaced by "^".
std::string StagedName(std::string_view name);
// The name with its last character replaced by "_", as the installation source holds it compressed.
std::string CompressedName(std::string_view name);

// A short description of a Windows error, as the system words it.
std::string ErrorDescription(platform::WinError error);
// The status shown when the staged copy could not be made: "Unable to stage " & name & ": " & the
// error's description.
std::string StagingFailureText(std::string_view name, platform::WinError error);

class StagedReplacement {
 public:
  // systemFolder carries no trailing "\".
  StagedReplacement(platform::Platform& platform, std::string_view systemFolder, std::string_view name);

  // systemFolder\staged name.
  const std::string& stagedPath() const { return stagedPath_; }
  // systemFolder\name.
  const std::string& targetPath() const { return targetPath_; }

  // Copies the new file to the staged name (replacing an earlier staged copy). Nothing may be
  // scheduled, and the source must be kept, unless this succeeded.
  [[nodiscard]] platform::WinError Stage(std::string_view source);
  // Asks for the staged copy to be moved onto the name at the next restart; as on Windows, the
  // answer is not examined.
  void ScheduleAtRestart();

 private:
  platform::Platform& platform_;
  std::string stagedPath_;
  std::string targetPath_;
};

}  // namespace corvalis::database
