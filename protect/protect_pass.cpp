/*
 * Makes one pass over the protected files at logon, and only when the command line is exactly
 * "protect". Run loads the Windows and system folders, then reads the values of the "Protect"
 * section one index at a time and hands each name and stored text to check. check compares the
 * system file's last-write time with the stored one and, on a mismatch, asks whether to repair.
 * repair restores from the sysbckup copy, which is used only while it still carries the stored
 * time. When the copy cannot be made, stageForRestart stages the backup. Every step uses the
 * folders that Run loaded first and the regional settings read at construction.
 */
#include "protect/protect_pass.h"

#include <optional>
#include <vector>

#include "platform/file_time.h"
#include "protect/file_date_time.h"
#include "protect/protect_section.h"
#include "support/run_time_errors.h"

namespace corvalis::protect {
namespace {

// A value's name as the older settings code left it: blanks around it trimmed and a terminating NUL
// dropped.
std::string trimmedName(std::string name) {
  while (!name.empty() && name.back() == '\0') name.pop_back();
  // For example, "  a.dll \0" becomes "a.dll", and a name made only of blanks or NULs becomes "".
  const auto first = name.find_first_not_of(' ');
  const auto last = name.find_last_not_of(' ');
  return first == std::string::npos ? "" : name.substr(first, last - first + 1);
}

// Only trailing NULs are dropped and inner blanks stay, so "5/3/2001 12:00:00 PM\0" reaches
// ReadDateTime as "5/3/2001 12:00:00 PM".
std::string textOf(std::string data) {
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

}  // namespace

// The regional settings are read once and used to read every stored text, so a text written under
// other settings does not read and counts as no stored time.
ProtectPass::ProtectPass(support::System& sys)
    : sys_(sys), regional_(platform::RegionalSettings::read(sys.platform().registry())) {}

ui::MsgResult ProtectPass::show(const std::string& text, int style) {
  return sys_.dialogs().messageBox(text, style, kProtectTitle);
}

void ProtectPass::Run(std::string_view commandLine) {
  sys_.LoadWindowsFolder();
  sys_.LoadSystemFolder();
  // The folders are loaded before this test. Any other command line, "protect now" among them,
  // ends the pass with nothing checked.
  if (commandLine != kProtectArgument) return;
  auto& files = sys_.platform().files();
  const std::string temp = sys_.WindowsFolder + "\\temp";
  if (sys_.FolderExists(temp)) (void)files.removeDirectory(temp);  // only an empty folder goes

  auto& registry = sys_.platform().registry();
  platform::HKey key = 0;
  // With no "Protect" key under HKEY_CURRENT_USER there is nothing to check, and the pass ends
  // without a message.
  if (registry.openKey(platform::kHKeyCurrentUser, ProtectKey(), key) != platform::kErrorSuccess) return;
  const platform::RegKeyHandle open(registry, key);
  // The pass ends at the first index that enumValue refuses, or when a file has to be staged;
  // files after that wait for the next logon.
  for (std::uint32_t index = 0;; ++index) {
    std::string name;
    std::string data;
    std::uint32_t type = 0;
    if (registry.enumValue(key, index, name, &type, &data) != platform::kErrorSuccess) return;
    if (check(trimmedName(name), textOf(data)) == Next::EndPass) return;
  }
}

std::optional<platform::SystemTime> ProtectPass::lastWrite(const std::string& path) const {
  const auto data = sys_.platform().files().stat(path);
  if (!data) return std::nullopt;
  return platform::localTimeOf(data->lastWriteTime);
}

// stored is empty when the text does not read. A present file then never matches and is always
// reported as changed.
ProtectPass::Next ProtectPass::check(const std::string& name, const std::string& storedText) {
  const std::optional<platform::SystemTime> stored = ReadDateTime(storedText, regional_);
  const std::string path = sys_.SystemFolder + "\\" + name;
  ui::MsgResult answer;
  if (sys_.FileExists(path)) {
    const auto present = lastWrite(path);
    // A file that matches only gets its attributes reset to kArchiveOnly, and the pass goes on
    // with no question.
    if (stored && present && SameSecond(*present, *stored)) {
      (void)sys_.platform().files().setAttributes(path, kArchiveOnly);
      return Next::NextFile;
    }
    answer = show(
        "The file " + sys_.SystemFolder + "\\" + name + " has been changed. Do you want to repair this file?",
        ui::kYesNo | ui::kExclamation);
  } else {
    answer =
        show("The file " + sys_.SystemFolder + "\\" + name + " has been deleted. Do you want to replace it?",
             ui::kYesNo);
  }
  // Any answer but Yes leaves the file as it is and goes on to the next value.
  if (answer != ui::MsgResult::Yes) return Next::NextFile;
  return repair(name, stored);
}

ProtectPass::Next ProtectPass::repair(const std::string& name,
                                      const std::optional<platform::SystemTime>& stored) {
  auto& files = sys_.platform().files();
  const std::string backup = sys_.WindowsFolder + kSysbckupFolder + "\\" + name;
  const std::string target = sys_.SystemFolder + "\\" + name;
  if (!sys_.FileExists(backup)) {
    show(sys_.WindowsFolder + "\\sysbckup\\" + name + " does not exist. Unable to make repairs.");
    return Next::NextFile;
  }
  const auto backupTime = lastWrite(backup);
  // With no stored time, no readable backup time, or a backup written since the file was
  // protected, the backup is refused.
  if (!stored || !backupTime || !SameSecond(*backupTime, *stored)) {
    show("The backup file has also changed. Unable to restore the file.");
    return Next::NextFile;
  }
  (void)files.setAttributes(backup, kArchiveOnly);
  (void)files.setAttributes(target, kArchiveOnly);
  if (files.copyFile(backup, target) == platform::kErrorSuccess) {
    show(sys_.SystemFolder + "\\" + name + " has been repaired.");
    return Next::NextFile;
  }
  // A failed copy while the backup still exists is taken as a target in use. Only a backup that
  // has vanished is reported here instead.
  if (!sys_.FileExists(backup)) {
    show("The backup file " + sys_.WindowsFolder + "\\sysbckup\\" + name +
         " is missing. Repairs cannot be made. Remove the file from the protected files list.");
    return Next::NextFile;
  }
  return stageForRestart(name, backup);
}

// The file is in use: the backup goes to WindowsFolder\temp first, and only a staged copy that is
// there is named in Wininit.ini for the restart to move into place.
ProtectPass::Next ProtectPass::stageForRestart(const std::string& name, const std::string& backup) {
  auto& files = sys_.platform().files();
  const std::string temp = sys_.WindowsFolder + "\\temp";
  const std::string staged = temp + "\\" + name;
  // Made when missing; without it the staging copy fails, and that is reported.
  if (!sys_.FolderExists(temp)) (void)files.createDirectory(temp);
  const platform::WinError copied = files.copyFile(backup, staged);
  // If the copy reports success but the staged file is absent, the message describes
  // kErrorFileNotFound.
  if (copied != platform::kErrorSuccess || !sys_.FileExists(staged)) {
    show("Unable to copy " + backup + " to " + staged + ": " +
         support::ErrorDescriptionOf(copied != platform::kErrorSuccess ? copied
                                                                       : platform::kErrorFileNotFound) +
         ". " + name + " cannot be updated at the next restart.");
    // A failed staging ends the pass as well, and no Wininit.ini entry is written.
    return Next::EndPass;
  }
  // The entry's key is the system path and its value is the staged copy in the temp folder.
  sys_.WriteIniString(sys_.WindowsFolder + "\\Wininit.ini", "Rename", sys_.SystemFolder + "\\" + name,
                      staged);
  show(name + " is in use. You must reboot your computer so that the file can be updated.");
  return Next::EndPass;
}

}  // namespace corvalis::protect
