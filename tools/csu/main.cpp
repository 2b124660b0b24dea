// Csu.exe: one line per file with its 8.3 name and CRC-24, in the columns the CRC checker reads.
#include "tools/common/tool_run.h"
#include "tools/csu/crc_listing.h"

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "Csu.exe");
  if (!run) return 1;
  const corvalis::csu::CsuArguments args = corvalis::csu::parseCsuArguments(run->args());
  if (args.paths.empty()) return run->fail("no file or pattern given");
  const corvalis::csu::CrcListing listing = corvalis::csu::listCrcs(run->files(), args.paths);
  int exitCode = 0;
  for (const std::string& problem : listing.problems) exitCode = run->fail(problem);
  if (!args.output)
    return corvalis::tools::printOut(listing.text) ? exitCode : run->fail("cannot write the list");
  // A redirection creates its file even when nothing is printed, and so does this.
  if (run->files().writeFile(*args.output, listing.text) != corvalis::platform::kErrorSuccess)
    return run->fail("cannot write " + *args.output);
  return exitCode;
}
