#pragma once
// What every verb of the corvalis command shares: the machine it works on and how it asks questions.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "support/system.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::cli {

// Exit codes of the corvalis command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation failed or found nothing
inline constexpr int kExitUsage = 2;   // bad arguments or no usable machine

struct GlobalOptions {
  std::string machine;  // --machine: overrides CORVALIS_MACHINE
  std::string answers;  // --answers FILE: scripted answers for the questions asked
};

class CliContext {
 public:
  explicit CliContext(const GlobalOptions& options, std::ostream& out, std::ostream& err);

  // The machine folder the verbs work on.
  std::filesystem::path machineFolder() const;
  // Opens the machine; prints the error and returns nullptr when it cannot be used. A verb that never
  // reads the registry opens the machine without it (and asks so at every call): opening the
  // registry's store is most of the start of a short command.
  using RegistryUse = platform::Platform::RegistryUse;
  platform::Platform* platform(RegistryUse use = RegistryUse::Open);
  ui::Dialogs& dialogs();
  // Whether dialogs() has somewhere to take answers from: an answers file, or a terminal on
  // standard input.
  bool answersAvailable();
  // The support routines over the machine, with this command's dialogs; nullptr without a machine.
  support::System* system(RegistryUse use = RegistryUse::Open);

  std::ostream& out;
  std::ostream& err;

 private:
  const GlobalOptions& options_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<ui::Dialogs> dialogs_;
  bool terminalWithoutInput_ = false;
  ui::NoEvents events_;
  std::unique_ptr<support::System> system_;
};

}  // namespace corvalis::cli
