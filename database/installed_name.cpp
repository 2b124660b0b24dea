/*
 * Classifies installation source names and works out their installed names from the last three
 * characters alone, lowered through the code page helper. Both functions read one table of
 * compressed kinds. ClassifySourceName only asks whether the ending matches an entry.
 * InstalledNameOf uses the matching entry's letter to overwrite the final character.
 */
#include "database/installed_name.h"

#include <array>
#include <utility>

#include "codepage/codepage.h"

namespace corvalis::database {
namespace {

// Compressed extension (lower case) and the letter that takes the place of its "_".
constexpr std::array<std::pair<std::string_view, char>, 6> kCompressedKinds{{
    {"ex_", 'e'},
    {"dl_", 'l'},
    {"oc_", 'x'},
    {"vx_", 'd'},
    {"sy_", 's'},
    {"dr_", 'v'},
}};

// A name shorter than three characters is lowered whole, so it can never equal any three-letter
// ending.
std::string lastThreeLower(std::string_view name) {
  return codepage::ansiLower(name.size() < 3 ? name : name.substr(name.size() - 3));
}

}  // namespace

SourceKind ClassifySourceName(std::string_view name) {
  const std::string last = lastThreeLower(name);
  for (const auto& kind : kCompressedKinds)
    if (last == kind.first) return SourceKind::Compressed;
  if (last == "exe" || last == "dll") return SourceKind::Uncompressed;
  return SourceKind::Other;
}

std::optional<std::string> InstalledNameOf(std::string_view compressedName) {
  const std::string last = lastThreeLower(compressedName);
  for (const auto& kind : kCompressedKinds) {
    if (last != kind.first) continue;
    // The copy keeps the caller's case, and back() exists because a match needs at least three
    // characters.
    std::string installed(compressedName);
    installed.back() = kind.second;
    return installed;
  }
  return std::nullopt;
}

}  // namespace corvalis::database
