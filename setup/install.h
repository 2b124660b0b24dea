#pragma once
// Putting Corvalis on a machine as its setup would: the programs in AppFolder, the system folder and
// the Windows folder, the help page and the busy clip in AppFolder.
//
// Program files on the machine are host links to the built executables, so that a rebuild is seen at
// once; re-installing replaces the links (and any copies found under those names, whatever their
// case) and leaves every other file of the machine alone.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace corvalis::setup {

// One file of Corvalis and where it goes on a machine.
struct ProgramPlace {
  std::string builtName;    // the file in the build's bin folder ("expand", "mspdb60.dll")
  std::string windowsPath;  // where the machine gets it
  // False for the two programs built by later work (Corvant and Protect): a missing one is reported,
  // not a failure.
  bool required = true;
};

// Every program file of Corvalis on a machine of this description, in the order they are installed.
std::vector<ProgramPlace> programPlaces(const platform::MachineDescription& machine);

// AppFolder\Mainhelp.exe: the help browser, which App Paths names as the machine's web browser.
std::string helpBrowserPath(const platform::MachineDescription& machine);

struct InstallReport {
  std::vector<std::string> installed;        // Windows paths
  std::vector<std::string> missingRequired;  // built names not found in the bin folder
  std::vector<std::string> missingLater;     // Corvant and Protect, not built yet
  std::vector<std::string> failed;           // "path: reason"
  bool ok() const { return failed.empty() && missingRequired.empty(); }
  // What a person reads: one line for the count, one for each kind of gap.
  std::vector<std::string> lines() const;
};

// The folder the built programs are taken from: beside the running program (build/bin), else
// $CORVALIS_TOOLS_DIR, as the launcher finds its companions.
std::filesystem::path builtProgramsFolder();

// Installs every program place from binFolder (empty: builtProgramsFolder()), and writes the help
// page and the busy clip as files of their own (copies, never links: they belong to the machine).
InstallReport installCorvalis(platform::Platform& platform, const std::filesystem::path& binFolder = {});

}  // namespace corvalis::setup
