#pragma once
// The file name a row of the changed-files list List5(0) begins with.
#include <string>
#include <string_view>

namespace corvalis::database {

// The row from its start up to and including the three characters after its first "."; a row
// without a "." gives its first three characters.
std::string RowFileName(std::string_view row);

}  // namespace corvalis::database
