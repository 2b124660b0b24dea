#pragma once
// Corvant's main window over a temporary machine with Corvalis installed by its setup (the real
// Regedit.exe in the Windows folder), for the "Extension Association" tab: extensions and their main
// keys under HKEY_CLASSES_ROOT, and the corvalis command on the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/extensions_tab.h"
#include "setup/install.h"
#include "testkit/run_program.h"
#include "testkit/window_machine.h"

namespace corvalis::extensions::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";

struct ExtensionsMachine : testkit::WindowMachine<> {
  ExtensionsTab tab{form};

  explicit ExtensionsMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : WindowMachine(std::move(description)) {
    setup::installCorvalis(machine.platform());
    testkit::writeHelpBrowser(machine);
  }

  // A key of HKEY_CLASSES_ROOT with its default value (of the given type).
  void setDefault(const std::string& key, const std::string& value, std::uint32_t type = platform::kRegSz) {
    auto& registry = machine.platform().registry();
    platform::HKey handle = 0;
    ASSERT_EQ(registry.createKey(platform::kHKeyClassesRoot, key, handle), platform::kErrorSuccess) << key;
    platform::RegKeyHandle hold(registry, handle);
    ASSERT_EQ(registry.setValue(handle, "", type, value + '\0'), platform::kErrorSuccess) << key;
  }
  // An extension with its main key, the main key's description, icon and open command.
  void registerType(const std::string& ext, const std::string& mainKey, const std::string& description = "",
                    const std::string& icon = "", const std::string& command = "") {
    setDefault(ext, mainKey);
    if (mainKey.empty()) return;
    setDefault(mainKey, description);
    setDefault(mainKey + "\\DefaultIcon", icon);
    setDefault(mainKey + "\\Shell\\Open\\Command", command);
  }
  bool keyExists(const std::string& key) { return sys.RegKeyExists(support::kRootClassesRoot, key, ""); }
  std::string defaultOf(const std::string& key) {
    return sys.ReadRegValue(key, "", support::kRootClassesRoot).text();
  }

  std::vector<std::string> valueLines() const {
    std::vector<std::string> lines;
    for (int i = app::Label5Index::kExtensionValue; i <= app::Label5Index::kOpensWith; ++i)
      lines.push_back(form.Label5[i].Caption.get());
    return lines;
  }

  void load() { form.Label20[app::Label20Index::kLoadExtensions].Click(); }
  // Load Extensions, then a click on the extension's row.
  void select(const std::string& ext) {
    if (form.List2.ListCount() == 0) load();
    const auto& items = form.List2.Items();
    const auto row = std::find(items.begin(), items.end(), ext);
    ASSERT_NE(row, items.end()) << ext;
    form.List2.ListIndex = static_cast<int>(row - items.begin());
    form.List2.Click();
  }

  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}, {"LC_ALL", "C.UTF-8"}});
  }
};

}  // namespace corvalis::extensions::testing
