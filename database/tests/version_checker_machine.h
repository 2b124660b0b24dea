#pragma once
// Corvant's main window over a temporary Windows 2000 machine, for the tests of the System Version
// Checker: dialogs and events a test can watch while the work runs, the registry's record of the
// installation source, and the corvalis command on the machine.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/run_program.h"
#include "testkit/versioned_dll.h"
#include "testkit/window_machine.h"

namespace corvalis::database::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kSource = "C:\\I386\\";
inline constexpr const char* kSetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";

using testkit::noonOf;

// Dialogs that keep the default text each input box offered and let a test look at the machine when
// a message is shown.
class WatchedDialogs : public testkit::ExpectingDialogs {
 public:
  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override {
    if (onMessage) onMessage(prompt);
    return ExpectingDialogs::messageBox(prompt, style, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override {
    defaults.emplace_back(defaultText);
    return ExpectingDialogs::inputBox(prompt, title, defaultText);
  }
  std::vector<std::string> defaults;
  std::function<void(std::string_view prompt)> onMessage;
};

// Events that run a test's action each time the work lets them run, with the count of runs so far.
class WatchedEvents : public ui::Events {
 public:
  void processEvents() override {
    ++count;
    if (action) action(count);
  }
  std::function<void(int count)> action;
  int count = 0;
};

struct VersionCheckerMachine : testkit::WindowMachine<WatchedDialogs, WatchedEvents> {
  using WindowMachine::WindowMachine;

  std::string status() const { return form.Label2.Caption.get(); }

  void setRegistrySourcePath(const std::string& value) {
    ASSERT_EQ(
        sys.WriteRegValue(kSetupKey, "SourcePath", value, support::kRootLocalMachine, support::kTypeString),
        platform::kErrorSuccess);
  }
  std::string registrySourcePath() {
    return sys.ReadRegValue(kSetupKey, "SourcePath", support::kRootLocalMachine).text();
  }

  // The corvalis command on this machine with no answers script: its own options answer.
  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}});
  }
};

}  // namespace corvalis::database::testing
