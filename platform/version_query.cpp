// VerQueryValue and VerLanguageName: reading a version block needs no file.
#include "pe/version_resource.h"
#include "platform/version_info.h"

namespace corvalis::platform {

bool verQueryValue(const std::string& block, std::string_view subBlock, std::string& value) {
  auto found = pe::queryVersionValue(block, subBlock);
  if (!found) return false;
  value = std::move(*found);
  return true;
}

std::string verLanguageName(std::uint32_t languageId) { return pe::languageName(languageId); }

}  // namespace corvalis::platform
