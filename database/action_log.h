#pragma once
// Action.log in AppFolder: one line per logged replacement, copy or deletion, each beginning with
// the current date as short-date text. The file is created when missing and opened for appending
// and closed again for every line. Whether a line is written at all ("Log actions", Check1(0)) is
// the caller's decision.
#include <string>
#include <string_view>

#include "support/system.h"

namespace corvalis::database {

// Where a restored file came from.
enum class ReplacedFrom {
  WindowsInstallationFiles,  // the installation source, through Expand.exe
  LastSavedFiles,            // Lodata.cab, for a row of the changed-files list
  SaveFilesCabinet,          // Lodata.cab, for a deleted file found by the Quick Scan
};

// The line forms, without the line end.
std::string ReplacedLine(std::string_view date, std::string_view systemFolder, std::string_view name,
                         ReplacedFrom from);
// `folder` ends in "\".
std::string CopiedLine(std::string_view date, std::string_view folder, std::string_view name,
                       std::string_view systemFolder);
std::string DeletedLine(std::string_view date, std::string_view folder, std::string_view name);

// Appends lines with today's date to AppFolder\Action.log.
class ActionLog {
 public:
  explicit ActionLog(support::System& sys) : sys_(sys) {}

  // SystemFolder\name was replaced.
  void Replaced(std::string_view name, ReplacedFrom from);
  // folder & name (folder ending in "\") was copied to SystemFolder\name.
  void Copied(std::string_view folder, std::string_view name);
  // folder & name (folder ending in "\") was deleted.
  void Deleted(std::string_view folder, std::string_view name);

 private:
  void append(const std::string& line);
  std::string today() const;

  support::System& sys_;
};

}  // namespace corvalis::database
