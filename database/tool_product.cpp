/*
 * Runs an outside tool for the one file it should make and classifies the outcome, and builds the
 * Expand and Extract command lines. RunToolFor deletes any existing product first so that only
 * this run can leave it, then sets the kind from the first check that fails: start error, non-zero
 * exit code, missing file.
 */
#include "database/tool_product.h"

#include "database/staged_replacement.h"
#include "platform/command_line.h"

namespace corvalis::database {

ToolRunResult RunToolFor(support::System& sys, std::string_view commandLine, int windowStyle,
                         std::string_view product) {
  auto& files = sys.platform().files();
  ToolRunResult result;
  if (sys.FileExists(product)) {
    // A read-only product is made writable before it is deleted; if either step fails, the tool is
    // not run and the result is LeftoverStays with that step's error.
    platform::WinError error = ClearReadOnly(files, product);
    if (error == platform::kErrorSuccess) error = files.deleteFile(product);
    if (error != platform::kErrorSuccess) {
      result.kind = ToolRunResult::Kind::LeftoverStays;
      result.error = error;
      return result;
    }
  }
  // The kind stays Made unless one of the checks below fails, and exitCode is looked at only when
  // the program started.
  result.error = sys.RunAndWait(commandLine, windowStyle, &result.exitCode);
  if (result.error != platform::kErrorSuccess)
    result.kind = ToolRunResult::Kind::NotStarted;
  else if (result.exitCode != 0)
    result.kind = ToolRunResult::Kind::Failed;
  else if (!sys.FileExists(product))
    result.kind = ToolRunResult::Kind::MadeNothing;
  return result;
}

std::string ToolFailureText(std::string_view tool, std::string_view product, const ToolRunResult& result) {
  // Otherwise, for example, exit code 2 while making x.dll gives "Expand.exe ended with exit code
  // 2 and did not make x.dll."
  if (result.systemError()) return platform::winErrorMessage(result.error);
  return std::string(tool) + " ended with exit code " + std::to_string(result.exitCode) +
         " and did not make " + std::string(product) + ".";
}

std::string ExpandCommandLine(std::string_view appFolder, std::string_view source, std::string_view target) {
  return platform::quoteArgument(std::string(appFolder) + "\\Expand.exe") + " " +
         platform::quoteArgument(source) + " " + platform::quoteArgument(target);
}

std::string ExtractCommandLine(std::string_view appFolder, std::string_view folder, std::string_view cabinet,
                               std::string_view name) {
  return platform::quoteArgument(std::string(appFolder) + "\\Extract.exe") + " /Y /A /L " +
         platform::quoteArgument(folder) + " " + platform::quoteArgument(cabinet) + "  " +
         platform::quoteArgument(name);
}

}  // namespace corvalis::database
