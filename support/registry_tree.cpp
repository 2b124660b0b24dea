// Deleting a registry key with all its subkeys on the NT family, where RegDeleteKey refuses a key that
// still has subkeys. SHDeleteKey does the work when SHLWAPI.DLL is recent enough (4.72 and later);
// with an older one the program walks the tree itself, as it always has.
#include <cstdlib>
#include <optional>
#include <string>

#include "support/system.h"

namespace corvalis::support {

using namespace corvalis::platform;

namespace {

// The walk reaches this many levels below the key; deeper keys survive it.
constexpr int kWalkLevels = 6;
constexpr int kMaxWalks = 5;

// A text that reads as a whole number, blanks around it allowed; nullopt otherwise.
std::optional<long> numberIn(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(text.c_str() + first, &end, 10);
  if (end == text.c_str() + first) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return n;
}

}  // namespace

void System::decideShlwapiState() {
  if (!FileExists(SystemFolder + "\\SHLWAPI.DLL")) {
    ShlwapiState = "BAD";
    return;
  }
  const std::string v = FileVersionString(SystemFolder + "\\SHLWAPI.DLL");
  // A version text that cannot be read as numbers leaves the test undecided, which counts as "OK".
  if (v.empty()) {
    ShlwapiState = "OK";
    return;
  }
  std::optional<long> n;
  long least = 0;
  if (v.front() == '4') {
    n = numberIn(v.size() > 2 ? v.substr(2, 2) : std::string());
    least = 72;
  } else {
    n = numberIn(v.substr(0, 1));
    least = 5;
  }
  ShlwapiState = !n || *n >= least ? "OK" : "BAD";
}

void System::DeleteRegTreeNT(std::string_view key, int rootCode) {
  if (ShlwapiState.empty()) decideShlwapiState();
  const HKey root = rootOf(rootCode);
  if (ShlwapiState == "OK") {
    // The program's routine reports nothing: what cannot be deleted stays.
    (void)platform_.registry().deleteTree(root, key);
    return;
  }
  const std::string start(key);
  for (int walk = 0; walk < kMaxWalks; ++walk) {
    walkAndDelete(start, root, rootCode, 1);
    if (!RegKeyExists(rootCode, start, std::string_view())) break;
  }
}

// One level of the walk: every subkey found at index 0, 1, ... is walked in turn (or, at the last
// level, deleted), then the key itself. The index keeps counting after a deletion, so a subkey that
// moves down into a counted index is skipped; the walks repeat for that.
void System::walkAndDelete(const std::string& key, HKey root, int rootCode, int level) {
  auto& reg = platform_.registry();
  for (std::uint32_t index = 0;; ++index) {
    HKey hKey = 0;
    const WinError opened = reg.openKey(root, key, hKey);
    EnumKeyAt(index, opened == kErrorSuccess ? hKey : 0);
    if (opened == kErrorSuccess) reg.closeKey(hKey);
    events_.processEvents();
    if (EnumKeyName == "NO_MORE_KEYS" || EnumKeyName == "BAD_KEY") break;
    const std::string subKey = key + "\\" + EnumKeyName;
    if (level < kWalkLevels)
      walkAndDelete(subKey, root, rootCode, level + 1);
    else
      DeleteRegKey(subKey, rootCode);
  }
  DeleteRegKey(key, rootCode);
}

}  // namespace corvalis::support
