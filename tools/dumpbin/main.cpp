// Dumpbin.exe (also installed as Link.exe): text dumps of the dependencies, exports and imports of a
// PE file, in the layout the Find Dependencies tabs read.
#include <cstdlib>

#include "tools/common/tool_run.h"
#include "tools/dumpbin/dump_command.h"

int main(int argc, char** argv) {
  auto run = corvalis::tools::ToolRun::start(argc, argv, "Dumpbin.exe");
  if (!run) return 1;
  const char* module = std::getenv("CORVALIS_MODULE");
  return corvalis::dumpbin::runDumpbin(*run, module != nullptr && *module != '\0');
}
