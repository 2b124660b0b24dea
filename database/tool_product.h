#pragma once
// Running one of our outside tools (Expand.exe, Extract.exe, Cabarc.exe) for the one file it is to
// make, and the command lines the restore builds for them. A run counts only when the tool ended
// with exit code 0 and the file is there: a file left at that path by an earlier run is removed
// first, so it can never be taken for this run's result.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win_error.h"
#include "support/system.h"

namespace corvalis::database {

struct ToolRunResult {
  enum class Kind {
    Made,           // exit code 0 and the file is there
    LeftoverStays,  // the earlier file could not be removed (error); the tool was not run
    NotStarted,     // the program could not be started (error)
    Failed,         // it ended with a non-zero exit code
    MadeNothing,    // exit code 0, and still no file
  };
  Kind kind = Kind::Made;
  platform::WinError error = platform::kErrorSuccess;
  std::uint32_t exitCode = 0;

  bool made() const { return kind == Kind::Made; }
  // The program could not be started or its target could not be cleared: a failure of the system,
  // told with the system's description of the error.
  bool systemError() const { return kind == Kind::LeftoverStays || kind == Kind::NotStarted; }
};

// Removes product (clearing a read-only attribute first), runs the command line and waits, then
// judges the run as above.
ToolRunResult RunToolFor(support::System& sys, std::string_view commandLine, int windowStyle,
                         std::string_view product);

// What the user is told about a run that did not make its file: the system's description of the
// error, or tool & " ended with exit code " & N & " and did not make " & product & ".".
std::string ToolFailureText(std::string_view tool, std::string_view product, const ToolRunResult& result);

// AppFolder\Expand.exe source target, each path quoted where it holds a blank.
std::string ExpandCommandLine(std::string_view appFolder, std::string_view source, std::string_view target);
// AppFolder\Extract.exe /Y /A /L folder cabinet  name, each path quoted where it holds a blank (the two
// blanks before the name are the ones the command line has always had).
std::string ExtractCommandLine(std::string_view appFolder, std::string_view folder, std::string_view cabinet,
                               std::string_view name);

}  // namespace corvalis::database
