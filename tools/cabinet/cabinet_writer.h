#pragma once
// Making cabinets: one MSZIP folder holding the given host files under the names chosen for them.
#include <filesystem>
#include <string>
#include <vector>

namespace corvalis::cabinet {

struct CabinetMember {
  std::filesystem::path source;  // host file
  std::string name;              // name stored in the cabinet
};

// Writes a new cabinet at dest (replacing what is there only when the whole cabinet is written).
// Each member keeps its last-write time as the cabinet's local date and time.
[[nodiscard]] bool writeCabinet(const std::vector<CabinetMember>& members, const std::filesystem::path& dest,
                                std::string& error);

// The form of a Windows 2000/XP installation file: a cabinet holding one file, by default under the
// source's own name.
[[nodiscard]] bool writeSingleFileCabinet(const std::filesystem::path& source,
                                          const std::filesystem::path& dest, std::string& error,
                                          const std::string& storedName = {});

}  // namespace corvalis::cabinet
