// The demo machine's registry values and running programs, from the tables.
#include "platform/process_table.h"
#include "setup/demo_files.h"
#include "setup/demo_machine.h"

namespace corvalis::setup::demo {

namespace {

// The stored bytes of a table value: strings with their terminator as Windows keeps them, a DWORD as
// four little-endian bytes.
std::string valueBytes(const RegValueRow& row, const platform::MachineDescription& d) {
  // A DWORD row's data is decimal text, stored low byte first: "1" gives the bytes 01 00 00 00.
  // std::stoul throws on text that is not a number.
  if (row.type == platform::kRegDword) {
    const auto v = static_cast<std::uint32_t>(std::stoul(row.data));
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  }
  // REG_SZ and REG_EXPAND_SZ rows alike take this path. The pushed '\0' makes the stored size
  // count the terminator, so empty data becomes one byte.
  std::string text = expandFolders(row.data, d);
  text.push_back('\0');
  return text;
}

// A module containing a backslash is a path and is expanded. A bare name such as "NTDLL.DLL" is
// placed in the system folder.
std::string modulePath(const std::string& module, const platform::MachineDescription& d) {
  if (module.find('\\') != std::string::npos) return expandFolders(module, d);
  return d.systemFolder + "\\" + module;
}

}  // namespace

// Stops at the first row that fails, leaving rows already written in place, and names that row's
// key or value in error.
bool writeRegistry(platform::Registry& registry, const platform::MachineDescription& d, std::string& error) {
  for (const auto& row : registryValues()) {
    platform::HKey key = 0;
    if (registry.createKey(row.root, row.key, key) != platform::kErrorSuccess) {
      error = std::string("cannot create registry key ") + row.key;
      return false;
    }
    // The handle takes the new key for the rest of this iteration, including the early return
    // after a failed setValue.
    platform::RegKeyHandle handle(registry, key);
    if (registry.setValue(key, row.name, row.type, valueBytes(row, d)) != platform::kErrorSuccess) {
      error = std::string("cannot write registry value ") + row.key + "\\" + row.name;
      return false;
    }
  }
  return true;
}

bool writeProcesses(const platform::Machine& machine, std::string& error) {
  const auto& d = machine.description();
  platform::ProcessTable table;
  for (const auto& row : processes()) {
    platform::MachineProcess p;
    p.id = row.id;
    p.executable = expandFolders(row.executable, d);
    p.openable = row.openable;
    // The executable's own path is always the first module, ahead of the listed ones.
    p.modules.push_back(p.executable);
    std::string_view list = row.modules;
    // find gives npos after the last comma and is clamped to the size, so the last name is taken
    // whole. remove_prefix is clamped too, so that name empties the view. "A,B" yields "A" and
    // then "B"; an empty list adds nothing.
    while (!list.empty()) {
      const auto comma = std::min(list.find(','), list.size());
      p.modules.push_back(modulePath(std::string(list.substr(0, comma)), d));
      list.remove_prefix(std::min(comma + 1, list.size()));
    }
    table.add(std::move(p));
  }
  // The table is saved once, after every row has been added.
  if (!table.save(machine.processesPath())) {
    error = "cannot write " + machine.processesPath().string();
    return false;
  }
  return true;
}

}  // namespace corvalis::setup::demo
