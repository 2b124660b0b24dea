#pragma once
// The name an installation source file is installed under. A compressed file's extension ends in
// "_", which stands for the letter the expanded file's extension ends in.
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::database {

enum class SourceKind {
  Compressed,    // one of the six compressed kinds (.ex_ .dl_ .oc_ .vx_ .sy_ .dr_)
  Uncompressed,  // .exe or .dll
  Other,         // anything else (.inf, .hl_, ...): yields no record
};

// By the last three characters of the name, in lower case.
SourceKind ClassifySourceName(std::string_view name);

// The installed name of a compressed file of the six kinds (VMM32.VX_ gives VMM32.VXd, the case of
// the name kept and the letter in lower case); nullopt for any other name.
std::optional<std::string> InstalledNameOf(std::string_view compressedName);

}  // namespace corvalis::database
