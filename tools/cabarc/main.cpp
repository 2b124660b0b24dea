// Cabarc.exe n CABINET FILES...: makes a new MSZIP cabinet of the files, each stored under its bare
// name. FILES may hold wildcards in their last part ("C:\PROGRA~1\CORVAL~1\Temp\*.*"); folders are
// left out, and so is the cabinet being made when the pattern names it too.
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/wildcard.h"
#include "tools/cabinet/cabinet_entry.h"
#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/host_files.h"
#include "tools/cabinet/machine_files.h"
#include "tools/common/tool_run.h"

namespace {

namespace cabinet = corvalis::cabinet;
namespace platform = corvalis::platform;
using corvalis::tools::joinWindowsPath;
using corvalis::tools::ToolRun;

// The files one argument names: a single file, or the files a pattern matches.
bool addMembers(const platform::FileSystem& files, const std::string& arg,
                const std::filesystem::path& cabinetHost, std::vector<cabinet::CabinetMember>& members,
                std::set<std::filesystem::path>& seen, std::string& why) {
  std::vector<std::string> paths;
  if (platform::hasWildcards(cabinet::bareEntryName(arg))) {
    const std::string folder = cabinet::folderOf(files, arg);
    const auto matches =
        files.find(files.fullPathName(arg), nullptr, platform::FileSystem::FindDetail::NamesOnly);
    for (const platform::FindData& found : matches)
      if (!(found.attributes & platform::kAttrDirectory))
        paths.push_back(joinWindowsPath(folder, found.name));
    if (paths.empty()) {
      why = "no file matches " + arg;
      return false;
    }
  } else {
    paths.push_back(arg);
  }
  for (const std::string& path : paths) {
    const auto file = cabinet::sourceFile(files, path, why);
    if (!file) return false;
    if (file->host == cabinetHost || !seen.insert(file->host).second) continue;
    members.push_back({file->host, cabinet::bareEntryName(file->windowsPath)});
  }
  return true;
}

int makeCabinet(ToolRun& run) {
  const auto& args = run.args();
  if (args.size() < 3 || (args[0] != "n" && args[0] != "N"))
    return run.fail("usage: Cabarc.exe n CABINET FILES... (only new cabinets are made)");
  auto& files = run.files();
  std::string why;
  const auto cab = cabinet::fileToWrite(files, args[1], why);
  if (!cab) return run.fail(why);

  std::vector<cabinet::CabinetMember> members;
  std::set<std::filesystem::path> seen;
  for (std::size_t i = 2; i < args.size(); ++i)
    if (!addMembers(files, args[i], cab->host, members, seen, why)) return run.fail(why);
  if (members.empty()) return run.fail("no files to store");

  if (!cabinet::writeCabinet(members, cab->host, why))
    return run.fail("cannot make " + cab->windowsPath + ": " + why);
  std::uint64_t bytesIn = 0;
  for (const auto& member : members) bytesIn += cabinet::hostFileSize(member.source).value_or(0);
  std::cout << cab->windowsPath << ": " << members.size() << " file(s), " << bytesIn << " bytes packed into "
            << cabinet::hostFileSize(cab->host).value_or(0) << " bytes" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto run = ToolRun::start(argc, argv, "Cabarc.exe");
  if (!run) return 1;
  return makeCabinet(*run);
}
