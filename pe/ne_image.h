#pragma once
// 16-bit Windows images (NE): the one thing the programs ask of them is the version resource, which
// Windows' version calls read from these files as from PE images.
#include <string>

#include "pe/byte_source.h"
#include "pe/image.h"

namespace corvalis::pe {

// The RT_VERSION resource of an NE image, in the 16-bit layout (at most 64 KB); NotPe when the source
// is no NE image either, Missing when it has no version resource.
Result<std::string> neVersionResource(const ByteSource& source);

}  // namespace corvalis::pe
