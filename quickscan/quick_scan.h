#pragma once
// The Quick Scan's passes over the listed files without the rest of the scan (no questions, no file
// list, no pause at the end), as benchmarks measure them: the versions, the zero-byte files and the
// read-only files, their lines added to Form3's List1 and the main window's List5(0).
#include "quickscan/form3.h"

namespace corvalis::quickscan {

ScanFindings RunFilePasses(Form3& form);

}  // namespace corvalis::quickscan
