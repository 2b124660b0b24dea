#pragma once
// Starting programs on the machine from a Windows command line, and waiting for them.
//
// The program's host file is started directly, never through a shell:
//  - a native host executable (our own tools are installed on the machine as links to them);
//  - a ".bat" file, run by our batch runner (corvalis-batch): "@ECHO OFF", "cls", and one command a
//    line with ">" or ">>" redirection;
//  - a PE image, through wine when it is installed; otherwise the start fails with 2 as for a missing
//    program.
// The child's environment names the machine (CORVALIS_MACHINE), its own Windows path
// (CORVALIS_MODULE), its window style (CORVALIS_WINDOW_STYLE), its Windows current folder
// (CORVALIS_CURRENT_FOLDER) and its Windows command-line text (CORVALIS_COMMAND_LINE); its host
// arguments are the command line's arguments split as Windows splits them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/process_table.h"
#include "platform/win_error.h"

namespace corvalis::platform {

inline constexpr std::uint32_t kStillActive = 259;

// ShowWindow styles the programs use.
inline constexpr int kSwHide = 0;
inline constexpr int kSwNormal = 1;
inline constexpr int kSwMaximize = 3;

// CreateProcess's answer when the current folder given for the child does not exist.
inline constexpr WinError kErrorDirectory = 267;

// A program that comes with ours (the batch runner, the tools): beside the running executable first,
// then in $CORVALIS_TOOLS_DIR. nullopt when neither holds an executable file of that name.
std::optional<std::filesystem::path> findCompanionProgram(std::string_view name);

struct StartRequest {
  std::string commandLine;
  int windowStyle = kSwNormal;
  std::string currentFolder;          // Windows path; "" means the file system's current folder
  std::string startingProgramFolder;  // searched first for a program named without a folder
  // A host descriptor that becomes the child's standard output (the batch runner's ">"); -1 inherits.
  int standardOutput = -1;
};

class Launcher {
 public:
  // `processes` answers for ids of programs the machine runs; both must outlive the launcher.
  Launcher(FileSystem& files, const ProcessTable& processes);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Finds the program of a command line: a path with a folder as given (".exe" added when the name
  // has no extension); a bare name in the starting program's folder, the current folder, the system
  // folder, then the Windows folder. The Windows path of the program, or nullopt.
  std::optional<std::string> findProgram(std::string_view program, const StartRequest& request) const;

  // CreateProcess: starts the program and returns at once. The process id, or the error (2 missing
  // program, 5 not executable, 11 unsupported image).
  [[nodiscard]] WinError start(const StartRequest& request, std::uint32_t& processId);

  // True while a process we started is running, or while the id names an openable process of the
  // process table (those never end); false for an unknown id or one that cannot be opened.
  bool isRunning(std::uint32_t processId);
  // GetExitCodeProcess: 259 while running; nullopt for an unknown id.
  std::optional<std::uint32_t> exitCode(std::uint32_t processId);
  // Waits at most timeoutMs (negative: without limit) for the process to end; true when it has ended
  // or the id names nothing to wait for. Returns as soon as it ends, not at the next tick.
  bool waitFor(std::uint32_t processId, int timeoutMs);

 private:
  struct Impl;
  FileSystem& files_;
  const ProcessTable& processes_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvalis::platform
