#pragma once
// The large demo machine (about 100,000 files on C:, 3,000 of them in the system folder), as the
// benchmarks of the tools that walk its drives use it: built in a temporary folder named for the
// benchmark, removed again at the end; and Corvant's main window over it, started as the program
// starts its System (Windows folder, system folder and Windows version read). Header only; a
// benchmark that includes it links corvalis_setup.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/form1.h"
#include "platform/platform.h"
#include "setup/demo_machine.h"
#include "support/system.h"
#include "testkit/bench_window.h"
#include "ui/events.h"

namespace corvalis::bench {

// Throws std::runtime_error when the machine cannot be built or opened.
struct LargeDemoMachine {
  std::filesystem::path folder;
  std::unique_ptr<platform::Platform> platform;

  // `name`: the folder under the temporary folder; `options`: its size is made Large.
  explicit LargeDemoMachine(const std::string& name, setup::DemoOptions options = {})
      : folder(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(folder);
    options.size = setup::DemoSize::Large;
    setup::DemoReport report;
    std::string error;
    if (!setup::buildDemoMachine(folder, options, report, error)) throw std::runtime_error(error);
    platform = platform::Platform::open(folder, error);
    if (!platform) throw std::runtime_error(error);
  }
  ~LargeDemoMachine() {
    platform.reset();
    std::filesystem::remove_all(folder);
  }
  LargeDemoMachine(const LargeDemoMachine&) = delete;
  LargeDemoMachine& operator=(const LargeDemoMachine&) = delete;

  std::string appFolder() const { return platform->machine().description().appFolder; }
};

// The main window over the large demo machine; `Dialogs` answers for the user (Yes to everything).
template <class Dialogs = testkit::AnswerYes>
struct LargeDemoWindow : LargeDemoMachine {
  Dialogs dialogs;
  ui::NoEvents events;
  std::unique_ptr<support::System> sys;
  std::unique_ptr<app::Form1> form;

  explicit LargeDemoWindow(const std::string& name, setup::DemoOptions options = {})
      : LargeDemoMachine(name, std::move(options)) {
    sys = std::make_unique<support::System>(*platform, dialogs, events);
    sys->AppFolder = appFolder();
    sys->LoadWindowsFolder();
    sys->LoadSystemFolder();
    sys->DetectWindowsVersion();
    form = std::make_unique<app::Form1>(*sys, dialogs, events);
  }
  ~LargeDemoWindow() {
    form.reset();
    sys.reset();
  }
};

}  // namespace corvalis::bench
