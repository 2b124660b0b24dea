#pragma once
// Corvant's main window over a temporary machine, for the tests of the window and its tabs and for
// benchmarks: the machine's System, Form1 and the settings area, with the program's folder, the
// Windows folders and the Windows version read as start-up reads them; and stand-ins for the files
// start-up looks for. Header only: the window is corvalis_app's, which is built after this folder, so
// only programs that link it include this.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "app/form1.h"
#include "app/settings.h"
#include "platform/file_time.h"
#include "platform/launcher.h"
#include "support/system.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"
#include "ui/events.h"

namespace corvalis::testkit {

// Noon local time of that day, so that no time zone moves the date a file shows.
inline platform::FileTime noonOf(int year, int month, int day) {
  platform::SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 12;
  return platform::fileTimeFromLocal(t);
}

inline constexpr const char* kHelpBrowser = "C:\\Program Files\\Browser\\browse.exe";

// A browser for the help page, stored as the one to use, so that nothing asks for one.
inline void writeHelpBrowser(TempMachine& machine) {
  machine.writeFile(kHelpBrowser, "browser");
  app::Settings(machine.platform().registry()).SaveSetting("Content", "Help", kHelpBrowser);
}

// Stand-ins for the files start-up looks for, so that a start shows no message unless a test takes
// one away: the five tool programs and a browser for the help page.
inline void writeStartUpFiles(TempMachine& machine) {
  const std::string app = machine.platform().machine().description().appFolder;
  for (const char* tool : {"\\Csu.exe", "\\Extract.exe", "\\Extract.pif", "\\Cabarc.exe", "\\Expand.exe"})
    machine.writeFile(app + tool, "tool");
  writeHelpBrowser(machine);
}

// Tests of start-up itself leave the folders to the Load they test.
enum class Folders { Read, LeftToStartUp };

// Dialogs and events are the test's or the benchmark's: dialogs that check every question, or ones
// that answer at once; events that do nothing, or that let a test act while the work runs.
template <class TestDialogs = ExpectingDialogs, class TestEvents = ui::NoEvents>
struct WindowMachine {
  TempMachine machine;
  TestDialogs dialogs;
  TestEvents events;
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};
  app::Settings settings{machine.platform().registry()};

  explicit WindowMachine(platform::MachineDescription description = TempMachineOptions::defaultDescription(),
                         Folders folders = Folders::Read)
      : machine(TempMachineOptions{std::move(description), true}) {
    if (folders == Folders::LeftToStartUp) return;
    sys.AppFolder = machine.platform().machine().description().appFolder;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
  }

  bool exists(std::string_view windowsPath) { return sys.FileExists(windowsPath); }

  // Read on the host, so that a test does not check a routine with itself.
  std::string read(std::string_view windowsPath) const {
    std::ifstream in(machine.host(windowsPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void setLastWrite(std::string_view windowsPath, platform::FileTime date) {
    ASSERT_EQ(machine.platform().files().setTimes(windowsPath, std::nullopt, std::nullopt, date),
              platform::kErrorSuccess);
  }

  void writeFile(std::string_view windowsPath, std::string_view bytes, platform::FileTime date) {
    machine.writeFile(windowsPath, bytes);
    setLastWrite(windowsPath, date);
  }

  // One of our built programs installed on the machine as Windows installs our tools: a link to it.
  void install(const std::string& builtName, std::string_view windowsPath) {
    const auto built = platform::findCompanionProgram(builtName);
    ASSERT_TRUE(built) << builtName << " must be built beside the tests";
    const auto host = machine.host(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::create_symlink(*built, host);
  }
};

}  // namespace corvalis::testkit
