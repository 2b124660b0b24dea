#pragma once
// What pewalk.exe leaves in ~eds.tmp for the unused-DLL search: the DLLs a file imports (its import
// and delay-load tables), each once, in lower case, one a line; "NO PE" for a file that is not a PE
// image; nothing for a file that cannot be read.
#include <string>

#include "pe/image.h"

namespace corvalis::pewalk {

// `image` nullptr: the file is no PE image.
std::string importListText(const pe::Image* image);

}  // namespace corvalis::pewalk
