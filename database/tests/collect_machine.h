#pragma once
// A temporary machine with Corvant's main window and the real Expand.exe in AppFolder, for the
// collection of the installation file information: an installation source C:\I386 with Winnt32.exe,
// the registry's Setup "SourcePath" naming C:\, and helpers that write versioned and compressed
// files with chosen dates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "app/settings.h"
#include "database/collect_install_info.h"
#include "database/database_paths.h"
#include "pe/builder.h"
#include "platform/file_time.h"
#include "platform/launcher.h"
#include "support/system.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"
#include "tools/cabinet/szdd_writer.h"
#include "ui/events.h"

namespace corvalis::database::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kSource = "C:\\I386\\";
inline constexpr const char* kSetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";

// The dialogs of a test, which also keep the default text each input box offered and let a test look
// at the machine when a message is shown.
class CollectDialogs : public testkit::ExpectingDialogs {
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

// Events that note the "Ran" marker, and the status line once it is known, each time the collection
// lets them run.
class MarkerEvents : public ui::Events {
 public:
  explicit MarkerEvents(platform::Registry& registry) : settings_(registry) {}
  void processEvents() override {
    markers.push_back(settings_.GetSetting(kSectionContent, kKeyRan));
    if (status) statuses.push_back(status->Caption.get());
    if (also) also();
  }
  std::function<void()> also;
  std::vector<std::string> markers;
  std::vector<std::string> statuses;
  const ui::Label* status = nullptr;

 private:
  app::Settings settings_;
};

inline platform::FileTime noonOf(int year, int month, int day) {
  platform::SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 12;
  return platform::fileTimeFromLocal(t);
}

struct CollectMachine {
  testkit::TempMachine machine;
  CollectDialogs dialogs;
  MarkerEvents events{machine.platform().registry()};
  support::System sys{machine.platform(), dialogs, events};
  app::Form1 form{sys, dialogs, events};
  app::Settings settings{machine.platform().registry()};
  // The checkpoint pauses made, as "wait 2" or "sleep 5000" with the status shown meanwhile.
  std::vector<std::string> pauses;

  explicit CollectMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : machine(testkit::TempMachineOptions{std::move(description), true}) {
    sys.AppFolder = kApp;
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
    events.status = &form.Label2;
    installExpand();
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

  std::string status() const { return form.Label2.Caption.get(); }

  void installExpand() {
    const auto built = platform::findCompanionProgram("expand");
    ASSERT_TRUE(built) << "expand must be built beside the tests";
    const auto host = machine.host(std::string(kApp) + kExpandExe);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::create_symlink(*built, host);
  }

  void setRegistrySourcePath(const std::string& value) {
    ASSERT_EQ(
        sys.WriteRegValue(kSetupKey, "SourcePath", value, support::kRootLocalMachine, support::kTypeString),
        platform::kErrorSuccess);
  }
  std::string registrySourcePath() {
    return sys.ReadRegValue(kSetupKey, "SourcePath", support::kRootLocalMachine).text();
  }

  // A PE image of that version; fileVersion {5, 0, 2195, 1} reads as "5.00.2195.1".
  static std::string image(pe::FixedFileInfo::Parts version) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version = pe::makeVersionInfo(version, 2, "Maker", "A library", "x.dll");
    return pe::buildImage(spec);
  }

  void writeFile(const std::string& windowsPath, std::string_view bytes, platform::FileTime date) {
    machine.writeFile(windowsPath, bytes);
    ASSERT_EQ(machine.platform().files().setTimes(windowsPath, std::nullopt, std::nullopt, date),
              platform::kErrorSuccess);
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

  bool exists(std::string_view windowsPath) { return sys.FileExists(windowsPath); }
  std::string read(std::string_view windowsPath) {
    std::ifstream in(machine.host(windowsPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> cabsFiles() {
    std::vector<std::string> names;
    for (const auto& f : machine.platform().files().listFiles(std::string(kWindows) + kCabsFolder, "*.*"))
      names.push_back(f.name);
    return names;
  }

  // The questions up to the listing, for a source path the user confirms as offered.
  void expectQuestionsUpToListing(const std::string& answer = kSource) {
    dialogs.expectMessage(rebootAdvice(), ui::kYesNo, ui::MsgResult::No);
    dialogs.expectMessage(explanation(), ui::kOkCancel, ui::MsgResult::Ok);
    dialogs.expectInput(kVerifyPrompt, answer);
    dialogs.expectMessage(closingAdvice(false), ui::kOkOnly, ui::MsgResult::Ok);
  }
  void expectFinished() { dialogs.expectMessage(finished(), ui::kOkOnly, ui::MsgResult::Ok); }

  // The texts, as the collection shows them.
  static constexpr const char* kVerifyPrompt =
      "Verify the path to your Windows installation files, these are the Windows installation files.";
  static std::string rebootAdvice() {
    return "Before proceeding it is recommended that you reboot and close all programs except the Explorer "
           "and NT "
           "Corvalis. Would you like to reboot now.";
  }
  static std::string explanation() {
    return "NT Corvalis needs to collect information about your Windows installation files before being able "
           "to "
           "Check System Files. Please have your Windows CD inserted into the CDRom, if you do not have them "
           "already on your hard drive. When you are ready click OK.\r\rThis process will take about 5 to 30 "
           "minutes (depending on the speed of your computer). This process only needs to be done once.";
  }
  static std::string closingAdvice(bool cdRom) {
    return std::string(cdRom ? "Place the Windows Installation CD in your CD_ROM.\r\r" : "") +
           "Close all other programs, so that nothing is in your System Tray or on the Taskbar except NT "
           "Corvalis "
           "and then click OK.\r\rNT Corvalis will need 100% usage of the CPU";
  }
  static std::string finished() {
    return "NT Corvalis has finished collecting the needed information. Please reboot. Then you may use "
           "Check "
           "System Files.";
  }
};

}  // namespace corvalis::database::testing
