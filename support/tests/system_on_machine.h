#pragma once
// A support context over a temporary machine, with dialogs that expect each message and events that
// count how often they ran.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "support/system.h"
#include "support/tests/counting_events.h"
#include "testkit/expecting_dialogs.h"
#include "testkit/temp_machine.h"

namespace corvalis::support::test {

struct SystemOnMachine {
  explicit SystemOnMachine(testkit::TempMachineOptions options = {}) : machine(std::move(options)) {
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
    sys.DetectWindowsVersion();
  }

  // Stores a value's raw bytes, creating its key.
  void setRaw(platform::HKey root, std::string_view key, std::string_view name, std::uint32_t type,
              std::string_view data) {
    auto& reg = machine.platform().registry();
    platform::HKey h = 0;
    ASSERT_EQ(reg.createKey(root, key, h), platform::kErrorSuccess);
    platform::RegKeyHandle handle(reg, h);
    ASSERT_EQ(reg.setValue(h, name, type, data), platform::kErrorSuccess);
  }
  void createKey(platform::HKey root, std::string_view key) {
    platform::HKey h = 0;
    ASSERT_EQ(machine.platform().registry().createKey(root, key, h), platform::kErrorSuccess);
    machine.platform().registry().closeKey(h);
  }
  bool keyExists(platform::HKey root, std::string_view key) {
    platform::HKey h = 0;
    if (machine.platform().registry().openKey(root, key, h) != platform::kErrorSuccess) return false;
    machine.platform().registry().closeKey(h);
    return true;
  }

  testkit::TempMachine machine;
  testkit::ExpectingDialogs dialogs;
  CountingEvents events;
  System sys{machine.platform(), dialogs, events};
};

// Writes a DLL whose version resource carries these four numbers.
void writeVersionedFile(testkit::TempMachine& machine, std::string_view windowsPath,
                        std::array<std::uint16_t, 4> version);

}  // namespace corvalis::support::test
