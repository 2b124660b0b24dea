#include "tools/pewalk/import_list.h"

#include <set>

#include "codepage/codepage.h"

namespace corvalis::pewalk {

std::string importListText(const pe::Image* image) {
  if (image == nullptr) return "NO PE\r\n";
  std::string text;
  std::set<std::string> seen;
  for (const pe::ImportTable& table : {image->imports(), image->delayImports()}) {
    for (const pe::ImportedModule& module : table.modules) {
      // The reader splits items at line ends and commas; a name holding either is not a DLL name.
      if (module.name.empty() || module.name.find_first_of("\r\n,\"") != std::string::npos) continue;
      std::string name = codepage::ansiLower(module.name);
      if (seen.insert(name).second) text += name + "\r\n";
    }
  }
  return text;
}

}  // namespace corvalis::pewalk
