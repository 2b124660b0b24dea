#include "setup/install.h"

#include <algorithm>
#include <system_error>

#include "platform/launcher.h"
#include "setup/assets.h"

namespace corvalis::setup {
namespace fs = std::filesystem;

namespace {

// A placeholder for the program information file that tells Windows to close Extract.exe's window
// when it ends. Only its presence is checked; nothing reads its content.
constexpr std::string_view kExtractPif =
    "[Program]\r\nFile=Extract.exe\r\nCloseOnExit=1\r\nWindow=Minimized\r\n";

std::string join(const std::string& folder, const char* name) { return folder + "\\" + name; }

// Where a Windows path of the machine lives on the host, its folders created; an existing entry of
// any case is reported in `existing` so that it can be replaced under the name given.
bool hostPlace(platform::FileSystem& files, const std::string& windowsPath, fs::path& host,
               fs::path& existing, std::string& why) {
  const auto slash = windowsPath.rfind('\\');
  const std::string folder = windowsPath.substr(0, slash);
  if (!files.makeSureDirectoryPathExists(folder + "\\")) {
    why = "cannot create the folder " + folder;
    return false;
  }
  const auto resolvedFolder = files.resolve(folder);
  if (resolvedFolder.error != platform::kErrorSuccess || !resolvedFolder.exists) {
    why = "cannot reach the folder " + folder;
    return false;
  }
  host = resolvedFolder.host / windowsPath.substr(slash + 1);
  existing.clear();
  const auto resolved = files.resolve(windowsPath);
  if (resolved.error == platform::kErrorSuccess && resolved.exists) {
    if (resolved.isFolder) {
      why = "a folder has the program's name";
      return false;
    }
    existing = resolved.host;
  } else if (fs::is_symlink(host)) {
    existing = host;  // a dangling link the platform will not name
  }
  return true;
}

bool removeOld(const fs::path& existing, std::string& why) {
  if (existing.empty()) return true;
  std::error_code ec;
  fs::remove(existing, ec);  // a link goes, never the file it points to
  if (ec) why = "cannot replace " + existing.string() + ": " + ec.message();
  return !ec;
}

bool placeLink(platform::FileSystem& files, const std::string& windowsPath, const fs::path& target,
               std::string& why) {
  fs::path host, existing;
  if (!hostPlace(files, windowsPath, host, existing, why) || !removeOld(existing, why)) return false;
  std::error_code ec;
  fs::create_symlink(target, host, ec);
  if (ec) why = ec.message();
  return !ec;
}

bool placeFile(platform::FileSystem& files, const std::string& windowsPath, std::string_view bytes,
               std::string& why) {
  fs::path host, existing;
  if (!hostPlace(files, windowsPath, host, existing, why)) return false;
  // A link left by an older install must not have the data written through it into the build.
  if (!existing.empty() && fs::is_symlink(existing) && !removeOld(existing, why)) return false;
  const auto error = files.writeFile(windowsPath, bytes);
  if (error != platform::kErrorSuccess) why = "error " + std::to_string(error);
  return error == platform::kErrorSuccess;
}

}  // namespace

std::vector<ProgramPlace> programPlaces(const platform::MachineDescription& d) {
  const std::string& app = d.appFolder;
  const std::string& sys = d.systemFolder;
  const std::string& win = d.windowsFolder;
  return {
      {"corvant", join(app, "Corvant.exe"), false},
      {"protect", join(app, "Protect.exe"), false},
      {"expand", join(app, "Expand.exe")},
      {"extract", join(app, "Extract.exe")},
      {"cabarc", join(app, "Cabarc.exe")},
      {"csu", join(app, "Csu.exe")},
      {"pewalk", join(app, "pewalk.exe")},
      {"helpbrowser", helpBrowserPath(d)},
      {"dumpbin", join(sys, "Dumpbin.exe")},
      {"dumpbin", join(sys, "Link.exe")},  // the dumper is the linker started with /DUMP
      {"mspdb60.dll", join(sys, "mspdb60.dll")},
      {"expand", join(sys, "Expand.exe")},
      {"regedit", join(win, "Regedit.exe")},
      {"notepad", join(win, "Notepad.exe")},
  };
}

std::string helpBrowserPath(const platform::MachineDescription& d) {
  return join(d.appFolder, "Mainhelp.exe");
}

fs::path builtProgramsFolder() {
  // The batch runner is built with every tool; where it is, the others are.
  if (const auto runner = platform::findCompanionProgram("corvalis-batch")) return runner->parent_path();
  if (const auto expand = platform::findCompanionProgram("expand")) return expand->parent_path();
  return {};
}

std::vector<std::string> InstallReport::lines() const {
  std::vector<std::string> out;
  out.push_back("Installed " + std::to_string(installed.size()) + " files");
  auto list = [&out](const char* head, const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string line = head;
    for (std::size_t i = 0; i < names.size(); ++i) line += (i ? ", " : " ") + names[i];
    out.push_back(line);
  };
  list("Not built yet, left out:", missingLater);
  list("Missing from the build:", missingRequired);
  list("Failed:", failed);
  return out;
}

InstallReport installCorvalis(platform::Platform& platform, const fs::path& binFolder) {
  InstallReport report;
  const fs::path bin = binFolder.empty() ? builtProgramsFolder() : binFolder;
  auto& files = platform.files();
  const auto& d = platform.machine().description();
  for (const auto& place : programPlaces(d)) {
    const fs::path built = bin / place.builtName;
    std::error_code ec;
    if (bin.empty() || !fs::is_regular_file(built, ec)) {
      auto& missing = place.required ? report.missingRequired : report.missingLater;
      if (std::find(missing.begin(), missing.end(), place.builtName) == missing.end())
        missing.push_back(place.builtName);
      continue;
    }
    std::string why;
    if (placeLink(files, place.windowsPath, fs::absolute(built), why))
      report.installed.push_back(place.windowsPath);
    else
      report.failed.push_back(place.windowsPath + ": " + why);
  }
  const std::pair<std::string, std::string_view> data[] = {
      {join(d.appFolder, "Mainhelp.htm"), mainHelpPage()},
      {join(d.appFolder, "Load.cpx"), busyClip()},
      {join(d.appFolder, "extract.pif"), kExtractPif},
  };
  for (const auto& [path, bytes] : data) {
    std::string why;
    if (placeFile(files, path, bytes, why))
      report.installed.push_back(path);
    else
      report.failed.push_back(path + ": " + why);
  }
  return report;
}

}  // namespace corvalis::setup
