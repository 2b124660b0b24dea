// Restarting Windows. The restart is a request: the program ends first, and its main runs the
// restart afterwards.
#include "platform/restart.h"
#include "support/system.h"

namespace corvalis::support {

namespace {

constexpr int kNtFamily = 2;

}  // namespace

void System::EnableShutdownPrivilege() {
  // The token holds SeShutdownPrivilege only for a user with the shutdown right; enabling a privilege
  // the token lacks fails, and failures are ignored.
  if (platform_.machine().description().shutdownRight) ShutdownPrivilegeEnabled = true;
}

void System::RebootWindows() {
  DetectWindowsVersion();
  if (WinPlatform == kNtFamily) EnableShutdownPrivilege();
  // ExitWindowsEx(EWX_REBOOT): the NT family refuses it without the enabled privilege, silently.
  if (WinPlatform != kNtFamily || ShutdownPrivilegeEnabled) RestartRequested = true;
  ProgramEndRequested = true;
}

bool System::RunRequestedRestart() {
  if (!RestartRequested) return false;
  RestartRequested = false;
  platform::restartMachine(platform_);
  return true;
}

}  // namespace corvalis::support
