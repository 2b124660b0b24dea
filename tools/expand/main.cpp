// Expand.exe SOURCE DEST | Expand.exe [-r] SOURCE [FOLDER]: expands one compressed installation file
// (SZDD, KWAJ or a single-file cabinet; any other file is copied). When the destination is a folder,
// or with -r and no destination, the file is named as the compressed file remembers it.
#include <optional>
#include <string>
#include <vector>

#include "tools/cabinet/cabinet_entry.h"
#include "tools/cabinet/expand_file.h"
#include "tools/cabinet/machine_files.h"
#include "tools/common/tool_run.h"

namespace {

namespace cabinet = corvalis::cabinet;
using corvalis::tools::ToolRun;

struct ExpandArguments {
  bool rename = false;
  std::vector<std::string> paths;
  std::string unknownOption;
};

ExpandArguments parseArguments(const std::vector<std::string>& args) {
  ExpandArguments parsed;
  for (const std::string& arg : args) {
    if (arg.size() == 2 && (arg[0] == '-' || arg[0] == '/')) {
      if (arg[1] == 'r' || arg[1] == 'R')
        parsed.rename = true;
      else if (parsed.unknownOption.empty())
        parsed.unknownOption = arg;
      continue;
    }
    parsed.paths.push_back(arg);
  }
  return parsed;
}

int expand(ToolRun& run) {
  const ExpandArguments args = parseArguments(run.args());
  if (!args.unknownOption.empty()) return run.fail("unknown option " + args.unknownOption);
  if (args.paths.empty() || args.paths.size() > 2)
    return run.fail("usage: Expand.exe [-r] SOURCE DESTINATION");
  if (args.paths.size() == 1 && !args.rename) return run.fail("no destination given for " + args.paths[0]);
  auto& files = run.files();
  std::string why;
  const auto source = cabinet::sourceFile(files, args.paths[0], why);
  if (!source) return run.fail(why);

  std::string destPath =
      args.paths.size() == 2 ? args.paths[1] : cabinet::folderOf(files, source->windowsPath);
  const std::string sourceName = cabinet::bareEntryName(source->windowsPath);
  // The destination is looked up once: in a folder of thousands that a collection has just written to,
  // each look-up of a new name reads the folder's names.
  auto dest = cabinet::machineFile(files, destPath, why);
  if (dest && dest->exists && dest->isFolder) {
    destPath = corvalis::tools::joinWindowsPath(dest->windowsPath,
                                                cabinet::expandedNameOf(source->host, sourceName));
    dest = cabinet::machineFile(files, destPath, why);
  }
  if (!dest || !cabinet::mayWrite(files, *dest, why)) return run.fail(why);

  if (!cabinet::expandFile(source->host, dest->host, why))
    return run.fail("cannot expand " + source->windowsPath + ": " + why);
  // The line only reports; the file is in place whether or not it can be printed.
  (void)corvalis::tools::printOut(source->windowsPath + " expanded to " + files.fullPathName(destPath) +
                                  "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto run = ToolRun::start(argc, argv, "Expand.exe");
  if (!run) return 1;
  return expand(*run);
}
