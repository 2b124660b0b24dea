#pragma once
// Corvant's main window over a temporary Windows 2000 machine with the CRC tab attached and the real
// Csu.exe installed in the program's folder, for the tests of the CRC checker.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "crc/crc_tab.h"
#include "pe/builder.h"
#include "testkit/run_program.h"
#include "testkit/window_machine.h"

namespace corvalis::crc::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kTemp = "C:\\WINNT\\Temp";

struct CrcMachine : testkit::WindowMachine<> {
  CrcTab tab{form};

  // With `startUpFiles` the stand-ins of the files start-up looks for are written too (corvalis runs
  // start-up), the real Csu.exe taking the place of its stand-in.
  explicit CrcMachine(bool startUpFiles = false) {
    if (startUpFiles) {
      testkit::writeStartUpFiles(machine);
      std::filesystem::remove(machine.host(std::string(kApp) + "\\Csu.exe"));
    }
    install("csu", std::string(kApp) + "\\Csu.exe");
    // Start-up stores the short form of the program's folder; Check A File starts Csu.exe from it.
    settings.SaveSetting("Content", "AppPath", sys.ShortPathOf(kApp));
  }

  std::string app(std::string_view name) const { return std::string(kApp) + "\\" + std::string(name); }
  std::string system(std::string_view name) const { return std::string(kSystem) + "\\" + std::string(name); }

  void writeSystemFile(std::string_view name, std::string_view bytes) {
    machine.writeFile(system(name), bytes);
  }
  // A real DLL of several megabytes, so that the CRC runs over more than one read buffer.
  void writeLargeSystemDll(std::string_view name) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.fillerSize = 3 * 1024 * 1024 + 123;
    ASSERT_TRUE(pe::writeImage(spec, machine.host(system(name))));
  }

  void click(int index) { form.Label8_Click(index); }
  void setCheck3(int value) {
    form.Check3.Value = value;
    form.Check3_Click();
  }
  std::string savedCrc(std::string_view name) { return sys.ReadIniString(app("CRC.sfc"), "System", name); }
  std::vector<std::string> rows() const { return form.List5[app::List5Index::kChangedFiles].Items(); }
  std::string status() const { return form.Label9.Caption.get(); }

  // corvalis on this machine; no answers script, so its own options answer.
  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    // A UTF-8 locale: arguments and output are converted at the command's edge.
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}, {"LC_ALL", "C.UTF-8"}});
  }
};

}  // namespace corvalis::crc::testing
