#include "app/skip_lists.h"

#include <string_view>

namespace corvalis::app {

namespace {

// Readme.txt keeps everything in one section, written "Bypass" or "ByPass" by older versions.
constexpr const char* kReadmeSection = "Bypass";

std::string withTrailingBackslash(std::string value) {
  if (!value.empty() && value.back() != '\\') value += '\\';
  return value;
}

// Written whenever Readme.txt is migrated or Noload.ini is made. The folder is spelled "Bkupdll"
// here although the archive itself is "Bckupdll": existing Noload.ini files carry this spelling.
void writeDefaultBypassEntries(support::System& sys) {
  const std::string ini = NoloadIniPath(sys);
  for (const char* folder : {"\\Bkupdll\\", "\\Bkupdll\\16Bit\\", "\\Bkupdll\\32Bit\\", "\\Upgdlls\\"})
    sys.WriteIniString(ini, kBypassSection, sys.WindowsFolder + folder, "1");
}

void migrateReadme(support::System& sys) {
  const std::string readme = ReadmePath(sys);
  const std::string ini = NoloadIniPath(sys);
  const std::string doNotRead = withTrailingBackslash(sys.ReadIniString(readme, kReadmeSection, "DoNotRead"));
  const std::string doNotReadDrive =
      withTrailingBackslash(sys.ReadIniString(readme, kReadmeSection, "DoNotReadDrive"));
  const std::string savedFiles =
      withTrailingBackslash(sys.ReadIniString(readme, kReadmeSection, "SavedFiles"));

  // An empty value still lands as an empty key, as the old migration wrote it.
  sys.WriteIniString(ini, kBypassSection, doNotRead, "1");
  // The drive keeps its appended "\", so the two-character look-ups of the searches miss it.
  sys.WriteIniString(ini, kNoReadDriveSection, doNotReadDrive, "1");
  sys.WriteIniString(ini, kBypassSection, "SavedFiles", savedFiles);
  writeDefaultBypassEntries(sys);
  // A Readme.txt that cannot be deleted is moved again at the next start, to the same values.
  (void)sys.platform().files().deleteFile(readme);

  sys.dialogs().messageBox("Your settings in the file Readme.txt have been moved to the " + sys.AppFolder +
                               "\\Noload.ini. Please review this file, you may now choose more drives and "
                               "folders to skip",
                           ui::kOkOnly, support::AppTitle);
}

}  // namespace

std::string NoloadIniPath(const support::System& sys) { return sys.AppFolder + "\\Noload.ini"; }

std::string ReadmePath(const support::System& sys) { return sys.AppFolder + "\\Readme.txt"; }

void UpdateSkipLists(support::System& sys) {
  if (sys.FileExists(ReadmePath(sys))) {
    migrateReadme(sys);
  } else if (!sys.FileExists(NoloadIniPath(sys))) {
    writeDefaultBypassEntries(sys);
  }
}

}  // namespace corvalis::app
