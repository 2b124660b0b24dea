// The PE reader and the version resource parser on arbitrary bytes: every question the programs ask
// of an image must answer without reading outside the data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pe/image.h"
#include "pe/ne_image.h"
#include "pe/version_resource.h"

using namespace corvalis::pe;

namespace {

void askVersion(std::string_view block) {
  (void)parseVersionInfo(block);
  for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\CompanyName",
                           "\\StringFileInfo\\040904E4\\FileVersion"})
    (void)queryVersionValue(block, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MemorySource source(bytes);
  (void)detectFormat(source);
  askVersion(bytes);
  if (const auto version = neVersionResource(source)) askVersion(*version);
  const auto image = Image::open(source);
  if (!image) return 0;
  (void)image->imports();
  (void)image->delayImports();
  (void)image->exports();
  (void)image->findResource(kResourceGroupIcon, std::nullopt);
  if (const auto version = image->versionResource()) askVersion(*version);
  return 0;
}
