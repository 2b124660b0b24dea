#pragma once
// Corvant's main window over a temporary machine with the real Expand.exe in AppFolder, for the
// collection of the installation file information: an installation source C:\I386 with Winnt32.exe,
// the registry's Setup "SourcePath" naming C:\, and helpers that write versioned and compressed files
// with chosen dates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/collect_install_info.h"
#include "database/database_paths.h"
#include "database/tests/collect_questions.h"
#include "database/tests/version_checker_machine.h"
#include "tools/cabinet/szdd_writer.h"

namespace corvalis::database::testing {

struct CollectMachine : VersionCheckerMachine {
  // The checkpoint pauses made, as "wait 2" or "sleep 5000" with the status shown meanwhile.
  std::vector<std::string> pauses;
  // The "Ran" marker, and the status line, each time the collection lets events run.
  std::vector<std::string> markers;
  std::vector<std::string> statuses;
  // What a test does besides, each time.
  std::function<void()> also;

  explicit CollectMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : VersionCheckerMachine(std::move(description)) {
    events.action = [this](int) {
      markers.push_back(settings.GetSetting(kSectionContent, kKeyRan));
      statuses.push_back(status());
      if (also) also();
    };
    install("expand", std::string(kApp) + kExpandExe);
    setRegistrySourcePath("C:\\");
    machine.writeFile(std::string(kSource) + "Winnt32.exe", "setup");
  }

  // The collection with its pauses noted instead of waited for.
  void collect() {
    CollectInstallInfo collection(form);
    collection.replacePause(
        {[this](int seconds) { pauses.push_back("wait " + std::to_string(seconds) + " " + status()); },
         [this](int ms) { pauses.push_back("sleep " + std::to_string(ms) + " " + status()); }});
    collection.Run();
  }

  // A source file compressed as the installation CD holds it ("KERNEL32.DL_" for bytes of KERNEL32.DLL).
  void writeCompressed(const std::string& sourceName, std::string_view bytes, char missing,
                       platform::FileTime date = noonOf(1999, 12, 7)) {
    writeFile(std::string(kSource) + sourceName, cabinet::compressSzdd(bytes, missing), date);
  }
  void writePlain(const std::string& sourceName, std::string_view bytes,
                  platform::FileTime date = noonOf(1999, 12, 7)) {
    writeFile(std::string(kSource) + sourceName, bytes, date);
  }

  std::vector<std::string> cabsFiles() {
    std::vector<std::string> names;
    for (const auto& f : machine.platform().files().listFiles(std::string(kWindows) + kCabsFolder, "*.*"))
      names.push_back(f.name);
    return names;
  }
};

}  // namespace corvalis::database::testing
