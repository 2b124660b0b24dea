/*
 * Holds the steps every CRC run shares: checking for Csu.exe, making the Temp folder, writing
 * Run.bat and running a command with the "Ran" marker set. RunCsu swaps the current folder for the
 * run and then restores it.
 */
#include "crc/crc_run.h"

#include "app/settings.h"

namespace corvalis::crc {

bool CsuPresent(app::Form1& form) {
  auto& sys = form.sys();
  if (sys.FileExists(sys.AppFolder + kCsuExe)) return true;
  Tell(form, "The file " + sys.AppFolder + "\\Csu.exe is missing.");
  return false;
}

void MakeTempFolder(support::System& sys) {
  const std::string temp = sys.WindowsFolder + kTempFolder;
  if (!sys.FolderExists(temp)) (void)sys.platform().files().createDirectory(temp);
}

bool WriteRunBat(support::System& sys, std::string_view command) {
  // Windows line ends keep each line a separate command for the batch interpreter.
  const std::string text = "@ECHO OFF\r\n" + std::string(command) + "\r\ncls\r\n";
  return sys.platform().files().writeFile(sys.AppFolder + kRunBat, text) == platform::kErrorSuccess;
}

[[nodiscard]] platform::WinError RunCsu(app::Form1& form, std::string_view commandLine, int windowStyle) {
  auto& sys = form.sys();
  app::Settings settings(sys.platform().registry());
  // The marker is set before the run, so it stays set if the program never comes back from it.
  settings.SaveSetting("Content", "Ran", "2");
  // A program started without a folder of its own starts in ours: the program's folder for this run.
  auto& files = sys.platform().files();
  const std::string ours = files.currentFolder();
  files.setCurrentFolder(sys.AppFolder);
  const platform::WinError error = sys.RunAndWait(commandLine, windowStyle);
  // The old folder comes back before the marker is cleared, so later file work sees the same
  // current folder as before.
  files.setCurrentFolder(ours);
  settings.SaveSetting("Content", "Ran", "");
  return error;
}

void Tell(app::Form1& form, const std::string& prompt) {
  form.dialogs().messageBox(prompt, ui::kOkOnly, support::AppTitle);
}

}  // namespace corvalis::crc
