// Extract.exe [/Y] [/A] [/E] [/L folder] CABINET [FILE]: takes one file (FILE may hold wildcards), or
// every file, out of a cabinet into a folder of the machine (the current folder unless /L names one).
// /A follows the chain of cabinets, /Y replaces existing files, which are otherwise kept. Stored names
// never lead outside the folder: drive letters and leading "\" are dropped, names that climb refused.
#include <optional>
#include <string>
#include <vector>

#include "platform/wildcard.h"
#include "tools/cabinet/cabinet_entry.h"
#include "tools/cabinet/cabinet_extract.h"
#include "tools/cabinet/machine_files.h"
#include "tools/common/tool_run.h"

namespace {

namespace cabinet = corvalis::cabinet;
using corvalis::tools::joinWindowsPath;
using corvalis::tools::ToolRun;

struct ExtractArguments {
  bool overwrite = false;
  bool followChain = false;
  std::optional<std::string> targetFolder;
  std::string cabinet;
  std::optional<std::string> file;
  std::string problem;
};

ExtractArguments parseArguments(const std::vector<std::string>& args) {
  ExtractArguments parsed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() != 2 || (arg[0] != '/' && arg[0] != '-')) {
      positional.push_back(arg);
      continue;
    }
    switch (arg[1]) {
      case 'y':
      case 'Y':
        parsed.overwrite = true;
        break;
      case 'a':
      case 'A':
        parsed.followChain = true;
        break;
      case 'e':
      case 'E':
        break;  // every file: what no FILE means anyway
      case 'l':
      case 'L':
        if (i + 1 == args.size()) {
          parsed.problem = "/L needs a folder";
          return parsed;
        }
        parsed.targetFolder = args[++i];
        break;
      default:
        parsed.problem = "unknown option " + arg;
        return parsed;
    }
  }
  if (positional.empty() || positional.size() > 2) {
    parsed.problem = "usage: Extract.exe [/Y] [/A] [/L folder] CABINET [FILE]";
    return parsed;
  }
  parsed.cabinet = positional[0];
  if (positional.size() == 2) parsed.file = positional[1];
  return parsed;
}

// Where a confined name goes below the target folder, its subfolders made on the way.
cabinet::CabinetExtraction extraction(const ExtractArguments& args, corvalis::platform::FileSystem& files,
                                      const std::string& target, const std::string& cabinetFolder) {
  cabinet::CabinetExtraction how;
  how.overwrite = args.overwrite;
  how.followChain = args.followChain;
  if (args.file) {
    how.wanted = [pattern = *args.file](const std::string& name) {
      return corvalis::platform::matchesPattern(cabinet::bareEntryName(name), pattern) ||
             corvalis::platform::matchesPattern(name, pattern);
    };
  }
  how.place = [&files, target](const std::string& name,
                               std::string& why) -> std::optional<cabinet::EntryTarget> {
    const std::string path = joinWindowsPath(target, name);
    if (name.find('\\') != std::string::npos && !files.makeSureDirectoryPathExists(path)) {
      why = "cannot make the folders of " + path;
      return std::nullopt;
    }
    const auto file = cabinet::fileToWrite(files, path, why);
    if (!file) return std::nullopt;
    return cabinet::EntryTarget{file->host, file->exists};
  };
  how.findCabinet = [&files, cabinetFolder](const std::string& name) -> std::optional<std::filesystem::path> {
    const auto confined = cabinet::confinedEntryName(name);
    if (!confined) return std::nullopt;
    std::string why;
    const auto next =
        cabinet::sourceFile(files, joinWindowsPath(cabinetFolder, cabinet::bareEntryName(*confined)), why);
    if (!next) return std::nullopt;
    return next->host;
  };
  return how;
}

int extract(ToolRun& run) {
  const ExtractArguments args = parseArguments(run.args());
  if (!args.problem.empty()) return run.fail(args.problem);
  auto& files = run.files();
  std::string why;
  const auto target = cabinet::existingFolder(files, args.targetFolder.value_or(files.currentFolder()), why);
  if (!target) return run.fail(why);
  const auto cab = cabinet::sourceFile(files, args.cabinet, why);
  if (!cab) return run.fail(why);

  cabinet::ExtractionReport report;
  const auto how = extraction(args, files, target->windowsPath, cabinet::folderOf(files, cab->windowsPath));
  if (!cabinet::extractCabinet(cab->host, how, report, why))
    return run.fail("cannot read " + cab->windowsPath + ": " + why);

  std::string lines;
  for (const std::string& name : report.written)
    lines += "extracted " + joinWindowsPath(target->windowsPath, name) + '\n';
  for (const std::string& name : report.kept)
    lines += "kept the existing " + joinWindowsPath(target->windowsPath, name) + '\n';
  // The lines only report; the files are in place whether or not they can be printed.
  (void)corvalis::tools::printOut(lines);
  int exitCode = 0;
  for (const std::string& name : report.refused)
    exitCode = run.fail("refused " + name + ": it would be written outside " + target->windowsPath);
  for (const std::string& failure : report.failed) exitCode = run.fail(failure);
  if (args.file && report.matched == 0)
    exitCode = run.fail(cab->windowsPath + " holds no file named " + *args.file);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  auto run = ToolRun::start(argc, argv, "Extract.exe");
  if (!run) return 1;
  return extract(*run);
}
