// Running an outside program to its end, and asking whether a process still runs.
#include <string>

#include "support/system.h"

namespace corvalis::support {

using namespace corvalis::platform;

namespace {

// The window's events run at least this often while a program runs.
constexpr int kPollMs = 100;

}  // namespace

WinError System::RunAndWait(std::string_view commandLine, int windowStyle, std::uint32_t* exitCode) {
  StartRequest request;
  request.commandLine = std::string(commandLine);
  request.windowStyle = windowStyle;
  request.startingProgramFolder = AppFolder;
  std::uint32_t processId = 0;
  auto& launcher = platform_.launcher();
  if (const WinError error = launcher.start(request, processId); error != kErrorSuccess) return error;
  // Waiting in short slices returns as soon as the program ends, while the window still answers
  // between the slices.
  while (!launcher.waitFor(processId, kPollMs)) events_.processEvents();
  if (exitCode) *exitCode = launcher.exitCode(processId).value_or(kStillActive);
  return kErrorSuccess;
}

bool System::ProcessIsRunning(std::uint32_t processId) {
  // No exit code for an id that names nothing or a process that refuses to be opened: False.
  const auto code = platform_.launcher().exitCode(processId);
  return code && *code == kStillActive;
}

}  // namespace corvalis::support
