#pragma once
// Protect, the logon watcher: one pass over the protected files. A file whose last-write time is the
// one stored when it was protected only gets its attributes set to Archive alone; a changed or deleted
// file is offered for repair from its backup copy in WindowsFolder\sysbckup. A file in use cannot be
// replaced now: its backup is staged in WindowsFolder\temp and named in Wininit.ini's [Rename], which
// the next restart applies, and the pass ends there (the rest wait for the next logon).
//
// Where the older watcher wrote the [Rename] entry before staging the copy, so that a failed copy left
// an entry naming a file that did not exist, the copy comes first here and the entry is written only
// once the copy is there; a failed copy is told and leaves no entry.
#include <string>
#include <string_view>

#include "platform/regional.h"
#include "support/system.h"
#include "ui/dialogs.h"

namespace corvalis::protect {

// The title of Protect's message boxes.
inline constexpr const char* kProtectTitle = "Corvalis";

class ProtectPass {
 public:
  // Questions and messages go through the system's dialogs.
  explicit ProtectPass(support::System& sys);

  // The whole of Protect: nothing happens unless the command line is exactly "protect".
  void Run(std::string_view commandLine);

 private:
  enum class Next { NextFile, EndPass };
  Next check(const std::string& name, const std::string& storedText);
  Next repair(const std::string& name, const std::optional<platform::SystemTime>& stored);
  Next stageForRestart(const std::string& name, const std::string& backup);
  std::optional<platform::SystemTime> lastWrite(const std::string& path) const;
  ui::MsgResult show(const std::string& text, int style = ui::kOkOnly);

  support::System& sys_;
  platform::RegionalSettings regional_;
};

}  // namespace corvalis::protect
