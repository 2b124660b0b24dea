#pragma once
// The system support routines both programs carry: registry, INI and file access, the Windows
// folders and version, drives, waits, processes and the restart. The state they leave for their
// callers (LastRegValue, DriveKindText, ...) lives in this object, which the program owns; a caller
// reads it right after the call that fills it.
//
// Messages go through the program's Dialogs and "let window events run" through its Events. The two
// routines that end the program (ShellFolderPath without its folder, RebootWindows) set
// ProgramEndRequested; the program stops at its next step and, after it has ended, calls
// RunRequestedRestart.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "support/reg_value.h"
#include "support/value_rendering.h"
#include "ui/dialogs.h"
#include "ui/events.h"

namespace corvalis::support {

// The title of every message box and the application name of the settings area.
inline constexpr const char* AppTitle = "NT Corvalis";

// Root codes of the registry routines.
inline constexpr int kRootClassesRoot = 1;
inline constexpr int kRootLocalMachine = 2;
inline constexpr int kRootCurrentUser = 3;
inline constexpr int kRootUsers = 4;
inline constexpr int kRootCurrentConfig = 5;
inline constexpr int kRootDynData = 6;

// Value types the program writes.
inline constexpr std::uint32_t kTypeString = 1;
inline constexpr std::uint32_t kTypeBinary = 3;

class System {
 public:
  System(platform::Platform& platform, ui::Dialogs& dialogs, ui::Events& events);
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  platform::Platform& platform() { return platform_; }
  ui::Dialogs& dialogs() { return dialogs_; }
  ui::Events& events() { return events_; }

  // ---- Folders and version -------------------------------------------------------------------
  std::string WindowsFolder;
  std::string SystemFolder;
  std::string OtherSystemFolder;  // system32 <-> system
  std::string WinVersion;         // "4.00", "5.00", "5.10"; empty until DetectWindowsVersion
  std::int32_t WinPlatform = 0;   // 2 = NT family
  std::int32_t WinMajor = 0;
  std::int32_t WinMinor = 0;
  std::int32_t WinBuild = 0;
  // The folder of the program file; programs named without a folder are looked for here first.
  std::string AppFolder;

  void LoadWindowsFolder();
  void LoadSystemFolder();
  void DetectWindowsVersion();

  // ---- Files and folders ---------------------------------------------------------------------
  bool FileExists(std::string_view path);
  bool FolderExists(std::string_view path);
  std::string ShortPathOf(std::string_view path);
  // The version in the program's notation ("5.00.2195.1"); "" without a version resource, and "" for
  // a file that cannot be read. FileVersionError tells the two apart: kErrorSuccess after a file that
  // was read (with or without a version), else why it could not be opened.
  std::string FileVersionString(std::string_view path);
  std::uint16_t FileVersionMajor = 0;
  platform::WinError FileVersionError = platform::kErrorSuccess;
  // Creates every missing folder of the path; non-zero on success.
  std::int16_t MakeFolderPath(std::string_view path);

  // ---- INI files -----------------------------------------------------------------------------
  std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key);
  void WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value);

  // ---- Registry ------------------------------------------------------------------------------
  RegValue LastRegValue;
  bool RegKeyOpened = false;
  bool RegValueFound = false;
  std::string RegBaseKey;
  std::string RegSubKey;
  std::string RegValueName;
  std::string EnumKeyName;
  std::string ShlwapiState;  // "", "OK" or "BAD"

  RegValue ReadRegValue(std::string_view key, std::string_view valueName, int rootCode,
                        std::string_view mode = "");
  // The value's rendering into `value`; `isString` (when given) tells whether it was REG_SZ or
  // REG_EXPAND_SZ, whose stored terminator the caller removes. 0 on success.
  [[nodiscard]] platform::WinError QueryValueData(platform::HKey key, std::string_view valueName,
                                                  RegValue& value, std::string_view mode = "",
                                                  bool* isString = nullptr);
  [[nodiscard]] platform::WinError WriteRegValue(std::string_view key, std::string_view valueName,
                                                 const RegValue& value, int rootCode, std::uint32_t type);
  [[nodiscard]] platform::WinError SetValueData(platform::HKey key, std::string_view valueName,
                                                std::uint32_t type, const RegValue& value);
  // With an empty key, RegBaseKey & RegSubKey and RegValueName are used, and the caller's value-name
  // variable receives RegValueName.
  bool RegKeyExists(int rootCode, std::string_view key, std::string& valueName);
  bool RegKeyExists(int rootCode, std::string_view key, std::string_view valueName);
  void EnumKeyAt(std::uint32_t index, platform::HKey key);
  void DeleteRegKey(std::string_view key, int rootCode);
  void DeleteRegValue(std::string_view key, std::string_view valueName, int rootCode);
  void DeleteRegTree(std::string_view key, int rootCode);
  void DeleteRegTreeNT(std::string_view key, int rootCode);
  // A shell folder ("programfiles", "commonfiles", "desktop", "appdata"). When the registry lacks it
  // the program ends (after a message unless quiet) and "" is returned.
  std::string ShellFolderPath(std::string_view name, bool quiet = false);

  // ---- Drives and waits ----------------------------------------------------------------------
  std::string DriveKindText;
  double DriveFreeBytes = 0;
  double DriveFreeKB = 0;
  std::string FileSystemName;

  void ReadDriveInfo(std::string_view drive);
  void ReadVolumeInfo(std::string_view drive);
  void WaitSeconds(int seconds);

  // ---- Processes and restart -----------------------------------------------------------------
  // Starts the command line and returns when the program has ended, letting window events run
  // meanwhile. A program that cannot be started gives its start error at once (2 when missing).
  // exitCode, when given, receives the program's exit code (left alone when it did not start).
  [[nodiscard]] platform::WinError RunAndWait(std::string_view commandLine, int windowStyle,
                                              std::uint32_t* exitCode = nullptr);
  bool ProcessIsRunning(std::uint32_t processId);
  void RebootWindows();
  void EnableShutdownPrivilege();

  // The program has been asked to end (it runs no further steps, not even its exit steps).
  bool ProgramEndRequested = false;
  // ExitWindowsEx accepted a restart; it runs once the program has ended.
  bool RestartRequested = false;
  // SeShutdownPrivilege is enabled in the program's token.
  bool ShutdownPrivilegeEnabled = false;
  // For the program's main after it has ended: restarts the machine when a restart was accepted.
  // True when it ran.
  bool RunRequestedRestart();

 private:
  // The registry root of a root code; 0 (no key) for any other code.
  static platform::HKey rootOf(int rootCode);
  // The ShellFolderPath for one folder variable of a REG_EXPAND_SZ value.
  std::string folderOfVariable(FolderVariable variable);
  void decideShlwapiState();
  void walkAndDelete(const std::string& key, platform::HKey root, int rootCode, int level);

  platform::Platform& platform_;
  ui::Dialogs& dialogs_;
  ui::Events& events_;
  // REG_EXPAND_SZ values that name their own folder would otherwise expand without end.
  int expansionDepth_ = 0;
};

}  // namespace corvalis::support
