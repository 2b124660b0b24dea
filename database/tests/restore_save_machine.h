#pragma once
// A temporary machine for restoring and saving system files: Corvant's main window over a machine
// with Corvalis installed by its setup (the real Expand.exe, Extract.exe and Cabarc.exe in
// AppFolder), an installation source C:\I386 with Winnt32.exe named by the setting "SourcePath", and
// helpers for rows of the changed-files list, cabinets and the Action.log lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/action_log.h"
#include "database/file_date.h"
#include "database/tests/collect_machine.h"
#include "platform/restart.h"
#include "setup/install.h"
#include "tools/cabinet/cabinet_writer.h"

namespace corvalis::database::testing {

inline constexpr const char* kTemp = "C:\\WINNT\\Temp";
inline constexpr const char* kBckupdll = "C:\\WINNT\\Bckupdll";
// A DLL of about `bytes` bytes with a version resource, most of it a resource of random bytes that no
// compressor can shrink: a real-size system file, different for each seed.
inline std::string largeDll(std::size_t bytes, unsigned seed,
                            pe::FixedFileInfo::Parts version = {5, 0, 2195, 1}) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo(version, pe::kFileTypeDll, "Maker", "A library", "x.dll");
  std::mt19937 random(seed);
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(random());
  spec.resources.push_back({10, 1, 0x0409, std::move(data), 0});  // RT_RCDATA
  return pe::buildImage(spec);
}

inline constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

struct RestoreMachine : CollectMachine {
  explicit RestoreMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : CollectMachine(std::move(description)) {
    const setup::InstallReport report = setup::installCorvalis(machine.platform());
    for (const char* tool : {"\\Expand.exe", "\\Extract.exe", "\\Cabarc.exe"})
      EXPECT_TRUE(exists(std::string(kApp) + tool)) << tool;
    form.SaveFolder = kApp;
    settings.SaveSetting(kSectionControl, kKeySourcePath, kSource);
  }

  std::string system(const std::string& name) const { return std::string(kSystem) + "\\" + name; }
  std::string temp(const std::string& name) const { return std::string(kTemp) + "\\" + name; }

  // A row of the changed-files list as the check writes it, selected.
  void selectRow(const std::string& row) {
    form.List5[app::List5Index::kChangedFiles].ListIndex =
        form.List5[app::List5Index::kChangedFiles].AddItem(row);
  }

  // A cabinet of (name, content) members at a Windows path.
  void writeCabinet(const std::string& windowsPath,
                    const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<cabinet::CabinetMember> list;
    for (const auto& [name, content] : members)
      list.push_back({machine.writeFile(std::string(kApp) + "\\cabsource\\" + name, content), name});
    std::string error;
    std::filesystem::create_directories(machine.host(windowsPath).parent_path());
    ASSERT_TRUE(cabinet::writeCabinet(list, machine.host(windowsPath), error)) << error;
    std::filesystem::remove_all(machine.host(std::string(kApp) + "\\cabsource"));
  }

  void setReadOnly(const std::string& path, bool readOnly = true) {
    auto& files = machine.platform().files();
    const std::uint32_t attributes = files.attributes(path);
    ASSERT_EQ(files.setAttributes(path, readOnly ? attributes | platform::kAttrReadOnly
                                                 : attributes & ~platform::kAttrReadOnly),
              platform::kErrorSuccess)
        << path;
  }
  bool readOnly(const std::string& path) {
    return (machine.platform().files().attributes(path) & platform::kAttrReadOnly) != 0;
  }

  std::string actionLog() {
    return exists(std::string(kApp) + kActionLog) ? read(std::string(kApp) + kActionLog) : "";
  }
  std::string replacedLine(const std::string& name, ReplacedFrom from) {
    return ReplacedLine(FileDateReader(sys).Today(), kSystem, name, from) + "\r\n";
  }

  // Restarts the machine, which applies the delayed moves with no file in use.
  void restart() { EXPECT_EQ(platform::restartMachine(machine.platform()).failures, 0); }
};

}  // namespace corvalis::database::testing
