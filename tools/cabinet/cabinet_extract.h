#pragma once
// Taking files out of a cabinet, or out of a chain of cabinets (the next one named in each header).
// Where each file goes is the caller's decision; the names it is asked about are already confined
// (cabinet_entry.h), so a stored name can never reach outside the caller's target folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvalis::cabinet {

struct EntryTarget {
  std::filesystem::path host;  // where the file is written
  bool exists = false;         // a file of that name is there already
};

struct CabinetExtraction {
  bool followChain = false;
  bool overwrite = false;  // without it an existing file is kept
  // Which stored files to take, by their confined name; every file when empty.
  std::function<bool(const std::string& confinedName)> wanted;
  // The target of a confined name; nullopt (with why) when it cannot be written there.
  std::function<std::optional<EntryTarget>(const std::string& confinedName, std::string& why)> place;
  // The host file of a cabinet named as next in the chain; empty: the same host folder, exact name.
  std::function<std::optional<std::filesystem::path>(const std::string& cabinetName)> findCabinet;
};

struct ExtractionReport {
  std::vector<std::string> written;  // confined names
  std::vector<std::string> kept;     // existing files left alone
  std::vector<std::string> refused;  // stored names that would leave the target folder
  std::vector<std::string> failed;   // "name: reason"
  int matched = 0;                   // stored files that were wanted
};

// False with the reason when the first cabinet cannot be read; a later cabinet of the chain that is
// missing or damaged only fails the files that need it.
[[nodiscard]] bool extractCabinet(const std::filesystem::path& cabinet, const CabinetExtraction& how,
                                  ExtractionReport& report, std::string& error);

}  // namespace corvalis::cabinet
