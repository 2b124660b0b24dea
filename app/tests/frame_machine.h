#pragma once
// Corvant's main window over a temporary Windows 2000 machine, with every question checked, for the
// tests of the window frame; and the reports of the programs the window starts.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testkit/window_machine.h"

namespace corvalis::app::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";

struct FrameMachine : testkit::WindowMachine<> {
  using WindowMachine::WindowMachine;

  // Programs the window starts run beside it; launcher_probe appends a report of each run to
  // C:\probe-report.txt, its current folder. Waits until `runs` reports are complete and returns, for
  // each run in order, its values (CORVALIS_COMMAND_LINE, CORVALIS_WINDOW_STYLE, ...).
  std::vector<std::map<std::string, std::string>> probeRuns(std::size_t runs) {
    // Not a measure of speed: only a bound on a run that never comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::map<std::string, std::string>> reports;
    while (std::chrono::steady_clock::now() < giveUp) {
      reports = probeReports();
      if (reports.size() >= runs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return reports;
  }

  // Waits until a file written by a program started beside the window holds a complete line.
  std::string waitForLine(std::string_view windowsPath) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string text;
    while (std::chrono::steady_clock::now() < giveUp) {
      text = read(windowsPath);
      if (text.find('\n') != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return text;
  }

 private:
  // The complete reports so far: a report ends with its CORVALIS_COMMAND_LINE line.
  std::vector<std::map<std::string, std::string>> probeReports() {
    std::istringstream text(read("C:\\probe-report.txt"));
    std::vector<std::map<std::string, std::string>> reports;
    std::map<std::string, std::string> current;
    for (std::string line; std::getline(text, line);) {
      if (text.eof()) break;  // a line still being written
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      current[line.substr(0, eq)] = line.substr(eq + 1);
      if (line.rfind("CORVALIS_COMMAND_LINE=", 0) == 0) {
        reports.push_back(current);
        current.clear();
      }
    }
    return reports;
  }
};

}  // namespace corvalis::app::testing
