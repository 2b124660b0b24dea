#pragma once
// Runs a batch file of the machine the way the command interpreter runs the ones the programs write:
// "@ECHO OFF", "cls", "echo", "rem", blank lines, and program lines with ">" or ">>" redirection.
// Programs start through the machine's launcher from the current folder, so a bare program name is
// found there first. Other commands of the interpreter are reported and skipped.
#include <string_view>

#include "platform/platform.h"

namespace corvalis::batch {

class BatchRunner {
 public:
  // Console output goes to the host descriptors `out` and `err`.
  BatchRunner(platform::Platform& platform, int windowStyle, int out, int err);

  // Runs every line of the file; the exit code of the last command (1 when the file cannot be read).
  int runFile(std::string_view windowsPath);
  // Runs one line; its exit code, or the previous one for a line that runs nothing.
  int runLine(std::string_view line);

 private:
  int runCommand(const std::string& command, int out);
  int echo(const std::string& command, int out);
  void say(int fd, std::string_view text) const;

  platform::Platform& platform_;
  int windowStyle_;
  int out_;
  int err_;
  bool echoOn_ = true;
  int lastExitCode_ = 0;
};

}  // namespace corvalis::batch
