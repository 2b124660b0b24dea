#pragma once
// libmspack's expansion of an SZDD file, whatever length its header promises: the reference our own
// decoder is held to.
#include <mspack.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tools/cabinet/mspack_io.h"
#include "tools/cabinet/tests/temp_folder.h"

namespace corvalis::cabinet::testing {

inline std::optional<std::string> libmspackExpansion(const std::filesystem::path& source,
                                                     const TempFolder& scratch) {
  MspackIo io;
  msszdd_decompressor* d = mspack_create_szdd_decompressor(io.system());
  if (!d) return std::nullopt;
  std::optional<std::string> result;
  if (msszddd_header* header = d->open(d, source.c_str())) {
    const auto out = scratch / "libmspack.out";
    if (d->extract(d, header, out.c_str()) == MSPACK_ERR_OK && !io.writeFailed()) result = readAll(out);
    d->close(d, header);
    std::filesystem::remove(out);
  }
  mspack_destroy_szdd_decompressor(d);
  return result;
}

}  // namespace corvalis::cabinet::testing
