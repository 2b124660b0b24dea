// Bytes as a file handed to Dumpbin.exe: the PE reader, then every dump kind. The dump must keep its
// line structure whatever the names in the file hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pe/byte_source.h"
#include "pe/image.h"
#include "tools/dumpbin/dump_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const corvalis::pe::MemorySource source(bytes);
  const auto image = corvalis::pe::Image::open(source);
  using corvalis::dumpbin::DumpKind;
  for (const DumpKind kind : {DumpKind::Dependents, DumpKind::Exports, DumpKind::Imports}) {
    const std::string text = corvalis::dumpbin::writeDump(kind, image ? &*image : nullptr, "C:\\FUZZ.EXE");
    // Every CR is the start of a CR LF line end and every LF ends one.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) std::abort();
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) std::abort();
    }
  }
  return 0;
}
