// corvalis-batch BATCHFILE: runs a batch file of the machine named by CORVALIS_MACHINE, from the
// Windows current folder in CORVALIS_CURRENT_FOLDER, as the launcher starts it for a ".bat" program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/machine.h"
#include "tools/batch/batch_runner.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: corvalis-batch BATCHFILE\n");
    return 1;
  }
  try {
    namespace platform = corvalis::platform;
    std::string error;
    auto machine = platform::Platform::open(platform::Machine::folderInUse(), error,
                                            platform::Platform::RegistryUse::None);
    if (!machine) {
      std::fprintf(stderr, "corvalis-batch: %s\n", error.c_str());
      return 1;
    }
    if (const char* folder = std::getenv("CORVALIS_CURRENT_FOLDER"); folder && *folder)
      machine->files().setCurrentFolder(folder);
    const char* style = std::getenv("CORVALIS_WINDOW_STYLE");
    corvalis::batch::BatchRunner runner(*machine, style ? std::atoi(style) : platform::kSwNormal,
                                        STDOUT_FILENO, STDERR_FILENO);
    return runner.runFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvalis-batch: %s\n", e.what());
    return 1;
  }
}
