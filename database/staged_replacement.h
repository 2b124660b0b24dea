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

// Clears the read-only attribute of a file, keeping its others; success when the file is missing or
// was not read-only.
[[nodiscard]] platform::WinError ClearReadOnly(platform::FileSystem& files, std::string_view path);
// Copies source over target. A read-only target is replaced as well, as the user who asks for the
// file to be put back expects, and keeps its read-only attribute; on failure it stays as it was.
[[nodiscard]] platform::WinError CopyOverReadOnly(platform::FileSystem& files, std::string_view source,
                                                  std::string_view target);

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
  // scheduled, and the source must be kept, unless this succeeded. The staged copy is never
  // read-only, since the restart could not move it then.
  [[nodiscard]] platform::WinError Stage(std::string_view source);
  // Asks for the staged copy to be moved onto the name at the next restart. A read-only file being
  // replaced loses that attribute now, or the restart could not replace it. On failure nothing is
  // scheduled and the staged copy is removed again: a replacement that cannot happen is never
  // announced.
  [[nodiscard]] platform::WinError ScheduleAtRestart();

 private:
  platform::Platform& platform_;
  std::string stagedPath_;
  std::string targetPath_;
};

}  // namespace corvalis::database
