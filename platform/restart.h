#pragma once
// Delayed file moves and the machine's restart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace corvalis::platform {

inline constexpr std::uint32_t kMoveFileReplaceExisting = 0x1;
inline constexpr std::uint32_t kMoveFileCopyAllowed = 0x2;
inline constexpr std::uint32_t kMoveFileDelayUntilReboot = 0x4;

// MoveFileEx. Without kMoveFileDelayUntilReboot the move happens now (an existing target replaced only
// with kMoveFileReplaceExisting; no target is refused with 87). With kMoveFileDelayUntilReboot the pair is
// appended to the REG_MULTI_SZ value PendingFileRenameOperations of
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager as Windows does ("\??\" & source, then "!\??\" &
// target when replacing, or "" to delete at restart).
[[nodiscard]] WinError moveFileEx(Platform& platform, std::string_view from, std::string_view to,
                                  std::uint32_t flags);

// What a restart did, one line per step, for `corvalis machine restart`.
struct RestartReport {
  std::vector<std::string> lines;
  int failures = 0;
  std::vector<std::uint32_t> started;  // process ids of the Run programs, which nobody waits for
};

// Restarts the machine: applies, with no file in use as no program runs yet, PendingFileRenameOperations in
// order and clears it, then the [Rename] section of <WindowsFolder>\Wininit.ini (clearing its lines), reloads
// the process table, then starts every value of HKLM\Software\Microsoft\Windows\CurrentVersion\Run as the
// logon does (not waited). On an offline installation (an attached Windows partition) nothing is
// applied or started: the pending moves are listed, for Windows applies them at its next start.
RestartReport restartMachine(Platform& platform);

}  // namespace corvalis::platform
