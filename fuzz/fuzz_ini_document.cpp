// Bytes as an INI file read by the profile functions (any line ends, a byte-order mark or none): no
// crash, every look-up answers, and the text written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using corvalis::platform::IniDocument;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::parse(bytes);
  for (const std::string& section : doc.sectionNames()) {
    for (const auto& entry : doc.entries(section)) {
      if (!doc.get(section, entry.key)) std::abort();  // a listed key is found
    }
  }
  const IniDocument again = IniDocument::parse(doc.fileBytes());
  if (again.text() != doc.text() || again.encoding() != doc.encoding()) std::abort();

  doc.set("Rename", "NUL", "C:\\WINNT\\x.tmp");
  doc.clearSection("Rename");
  if (!doc.entries("Rename").empty()) std::abort();
  return 0;
}
