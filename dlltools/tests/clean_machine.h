#pragma once
// Corvant's main window over a temporary Windows 2000 machine with the Clean System Folder tab
// attached, the real pewalk.exe in the program's folder and an Ofdata.sfc, for the tests of the
// unused-DLL search and the archive.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/skip_lists.h"
#include "dlltools/clean_system_folder_tab.h"
#include "pe/builder.h"
#include "testkit/run_program.h"
#include "testkit/window_machine.h"

namespace corvalis::dlltools::testing {

// The tests' vocabulary: a test file takes it whole with `using namespace testing;`.
using app::Command5Index;
using app::Label28Index;
using app::List4Index;
using app::List7Index;

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";

inline std::string imageImporting(const std::vector<std::string>& dlls, bool dll = true) {
  pe::ImageSpec spec;
  spec.dll = dll;
  for (const std::string& name : dlls) spec.imports.push_back({name, {{"Anything", 0, std::nullopt}}});
  return pe::buildImage(spec);
}

inline std::string sixteenBitDll() {
  pe::NeSpec spec;
  return pe::buildNeImage(spec);
}

template <class Events = ui::NoEvents>
struct CleanMachine : testkit::WindowMachine<testkit::ExpectingDialogs, Events> {
  using Base = testkit::WindowMachine<testkit::ExpectingDialogs, Events>;
  using Base::form;
  using Base::machine;
  using Base::sys;
  CleanSystemFolderTab tab{form};

  explicit CleanMachine(bool startUpFiles = false, platform::MachineDescription description =
                                                       testkit::TempMachineOptions::defaultDescription())
      : Base(std::move(description)) {
    if (startUpFiles) testkit::writeStartUpFiles(machine);
    this->install("pewalk", std::string(kApp) + "\\pewalk.exe");
    machine.writeFile(std::string(kApp) + "\\Ofdata.sfc", "kernel32.dll,5.0.2195.1,12/7/1999\r\n");
  }

  std::string system(std::string_view name) const { return std::string(kSystem) + "\\" + std::string(name); }
  void writeSystem(std::string_view name, std::string_view bytes) { machine.writeFile(system(name), bytes); }
  // Kernel32.dll of an older day than the files a test writes: a DLL with exactly its date and time
  // counts as part of Windows.
  void writeKernel() {
    writeSystem("kernel32.dll", imageImporting({}));
    this->setLastWrite(system("kernel32.dll"), testkit::noonOf(1999, 12, 7));
  }
  void setIni(const char* section, std::string_view key, std::string_view value) {
    sys.WriteIniString(app::NoloadIniPath(sys), section, key, value);
  }
  std::string ini(const char* section, std::string_view key) {
    return sys.ReadIniString(app::NoloadIniPath(sys), section, key);
  }

  void enterTab() {
    const int previous = form.SSTab1.Tab;
    form.SSTab1.Tab = app::kTabCleanSystemFolder;
    form.SSTab1_Click(previous);
  }
  std::vector<std::string> dlls32() const { return form.List4[app::List4Index::kDlls32].Items(); }
  std::vector<std::string> dlls16() const { return form.List7[app::List7Index::kDlls16].Items(); }

  // The search, expecting its completion message.
  void searchToTheEnd() {
    this->dialogs.expectMessage(
        "Search is completed. Review the lists, you may double click on any DLL file you do not wish to "
        "archive. "
        "Right click for properties.\r\rREAD the help file before achiving any files.",
        ui::kOkOnly, ui::MsgResult::Ok);
    form.Command4_Click();
  }

  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}, {"LC_ALL", "C.UTF-8"}});
  }
};

}  // namespace corvalis::dlltools::testing
