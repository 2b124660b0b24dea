#pragma once
// One run of Corvant: the machine in use opened, the support routines over it, the main window Form1,
// and the lock that allows one running copy of the program per machine.
//
// The lock is an flock on <machine>/corvant.lock, taken when the session opens and held until it
// goes. A copy that finds it taken is the second copy: it still runs its Load steps and ends at its
// first activation (Form1::PrevInstance).
//
// The program's main (the window, or a test) opens a session, calls start(), and when start-up ended
// the program ends it at once, without the exit steps of Form_Unload. Otherwise it shows the window,
// calls activate() whenever the window becomes active again, and after the program has ended runs
// system().RunRequestedRestart().
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/form1.h"
#include "platform/platform.h"
#include "support/system.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::app {

// Builds the demo machine in an empty folder; false with an error text.
using DemoMachineMaker = std::function<bool(const std::filesystem::path& folder, std::string& error)>;

struct SessionOptions {
  // The machine folder; empty: the machine in use (CORVALIS_MACHINE, else the default machine).
  std::filesystem::path machineFolder;
  // Makes the default machine on first use, when no machine was named and none exists there yet.
  DemoMachineMaker makeDemoMachine;
  // The program's command line after its name; only the protected-files window reads it.
  std::string commandLine;
};

class CorvantSession {
 public:
  // Opens the machine. nullptr with an error text when there is no machine to open. When the demo
  // machine was made on first use, `notice` (when given) receives the line that says where.
  [[nodiscard]] static std::unique_ptr<CorvantSession> open(const SessionOptions& options,
                                                            ui::Dialogs& dialogs, ui::Events& events,
                                                            std::string& error,
                                                            std::string* notice = nullptr);
  ~CorvantSession();
  CorvantSession(const CorvantSession&) = delete;
  CorvantSession& operator=(const CorvantSession&) = delete;

  platform::Platform& platform() { return *platform_; }
  support::System& system() { return *system_; }
  Form1& form() { return *form_; }
  const std::string& commandLine() const { return commandLine_; }

  // Form_Load, then the first Form_Activate. False when start-up ended the program.
  bool start();
  // A later activation of the main window. False when it ended the program.
  bool activate();
  // Start-up or a routine of the program asked it to end.
  bool ended() const { return system_->ProgramEndRequested; }

 private:
  CorvantSession(std::unique_ptr<platform::Platform> platform, ui::Dialogs& dialogs, ui::Events& events,
                 std::string commandLine);

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<support::System> system_;
  std::unique_ptr<Form1> form_;
  std::string commandLine_;
  int lockDescriptor_ = -1;
};

}  // namespace corvalis::app
