#pragma once
// The text dumps of Dumpbin.exe. The program's dependency and import/export listings read them by
// fixed rules, so the layout below is a contract, not decoration:
//  - every dump opens with a blank line, "Dump of file <module>", a blank line, the file-type line;
//  - /DEPENDENTS: a blank line, a heading, a blank line, one module a line indented by four blanks,
//    a blank line, then "  Summary"; an image that imports nothing has no heading at all, so that the
//    reader sees five lines before "  Summary";
//  - /EXPORTS: a heading beginning "    ordinal", a blank line, one entry a line whose last word is
//    the exported name ("[NONAME]" for an entry exported by ordinal only), a blank line;
//  - /IMPORTS: per DLL a line ending in its name, four header lines and a blank line, then one function
//    a line whose last word is its name (an ordinal import: its number), a blank line;
//  - a file that is no PE image gets a four-line dump followed by "  Summary".
// Lines end in CR LF as the Windows tool writes them.
#include <cstdint>
#include <string>
#include <string_view>

#include "pe/image.h"

namespace corvalis::dumpbin {

enum class DumpKind : std::uint8_t { Dependents, Exports, Imports };

// The dump of `image` (nullptr: the file is no PE image) under the module name the caller gave.
std::string writeDump(DumpKind kind, const pe::Image* image, std::string_view moduleName);

}  // namespace corvalis::dumpbin
