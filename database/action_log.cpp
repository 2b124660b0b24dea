/*
 * Builds the dated lines of the action log and appends them to the log file in AppFolder.
 * ReplacedLine, CopiedLine and DeletedLine each compose one line form from a date and path pieces.
 * The ActionLog members supply today's date and the shared System's system folder, then pass the
 * finished line to append, which adds CR LF and writes with the append flag set.
 */
#include "database/action_log.h"

#include "database/database_paths.h"
#include "database/file_date.h"

namespace corvalis::database {
namespace {

// Gives the suffix of a Replaced line; a value outside the three cases gets no suffix at all.
const char* replacedFromText(ReplacedFrom from) {
  switch (from) {
    case ReplacedFrom::WindowsInstallationFiles:
      return " from Windows installation files";
    case ReplacedFrom::LastSavedFiles:
      return " from Last Saved files";
    case ReplacedFrom::SaveFilesCabinet:
      return " from Save Files Cabinet file.";
  }
  return "";
}

}  // namespace

std::string ReplacedLine(std::string_view date, std::string_view systemFolder, std::string_view name,
                         ReplacedFrom from) {
  std::string line(date);
  line.append(" Replaced ").append(systemFolder).append("\\").append(name).append(replacedFromText(from));
  return line;
}

std::string CopiedLine(std::string_view date, std::string_view folder, std::string_view name,
                       std::string_view systemFolder) {
  std::string line(date);
  // The folder is joined to the name with no separator, so it must end in "\". For example,
  // "C:\TEMP\" and "a.dll" give "D Copied C:\TEMP\a.dll to C:\WINDOWS\a.dll".
  line.append(" Copied ")
      .append(folder)
      .append(name)
      .append(" to ")
      .append(systemFolder)
      .append("\\")
      .append(name);
  return line;
}

std::string DeletedLine(std::string_view date, std::string_view folder, std::string_view name) {
  std::string line(date);
  line.append(" Deleted ").append(folder).append(name);
  return line;
}

void ActionLog::Replaced(std::string_view name, ReplacedFrom from) {
  append(ReplacedLine(today(), sys_.SystemFolder, name, from));
}

void ActionLog::Copied(std::string_view folder, std::string_view name) {
  append(CopiedLine(today(), folder, name, sys_.SystemFolder));
}

void ActionLog::Deleted(std::string_view folder, std::string_view name) {
  append(DeletedLine(today(), folder, name));
}

// A new FileDateReader is made for each line, so every line carries the date at the moment it is
// written.
std::string ActionLog::today() const { return FileDateReader(sys_).Today(); }

void ActionLog::append(const std::string& line) {
  // A line that cannot be written is passed over, as every file step of a handler is.
  (void)sys_.platform().files().writeFile(sys_.AppFolder + kActionLog, line + "\r\n", true);
}

}  // namespace corvalis::database
