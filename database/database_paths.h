#pragma once
// The files, folders and settings values the System Version Checker and the Quick Scan keep. Each
// file and folder name begins with "\" so that it joins to a folder value, which carries none
// (AppFolder + kOfdataSfc).
namespace corvalis::database {

// ---- Files in AppFolder -----------------------------------------------------------------------
inline constexpr const char* kOfdataSfc = "\\Ofdata.sfc";      // the original snapshot
inline constexpr const char* kOfdataTmp = "\\Ofdata.tmp";      // Ofdata.sfc while it is collected
inline constexpr const char* kLodataSfc = "\\Lodata.sfc";      // the last-save snapshot
inline constexpr const char* kLodataCab = "\\Lodata.cab";      // also in SaveFolder
inline constexpr const char* kLongfileSfc = "\\Longfile.sfc";  // the long-name snapshot
inline constexpr const char* kSystemLog = "\\System.log";      // the Quick Scan's file list
inline constexpr const char* kActionLog = "\\Action.log";
inline constexpr const char* kOriginalOnlyTmp = "\\~of636.tmp";  // the save's original-only records
inline constexpr const char* kReadingFileTmp = "\\~256.txt";     // the Quick Scan's last file read
inline constexpr const char* kExpandExe = "\\Expand.exe";
inline constexpr const char* kBusyClip = "\\Load.cpx";

// ---- Files elsewhere --------------------------------------------------------------------------
inline constexpr const char* kFileReport = "\\File Report.txt";    // on the desktop
inline constexpr const char* kUpdateFiles = "\\Update Files.txt";  // on the desktop
inline constexpr const char* kWininitIni = "\\Wininit.ini";        // in WindowsFolder
// In the installation source folder, which ends in "\" and so takes the name without one.
inline constexpr const char* kWinnt32Exe = "Winnt32.exe";

// ---- Folders ----------------------------------------------------------------------------------
inline constexpr const char* kTempFolder = "\\Temp";          // in WindowsFolder and AppFolder
inline constexpr const char* kCabsFolder = "\\Temp\\Cabs";    // in WindowsFolder
inline constexpr const char* kSysbckupFolder = "\\sysbckup";  // in WindowsFolder
inline constexpr const char* kBckupdllFolder = "\\Bckupdll";  // in WindowsFolder

// ---- Listing masks ----------------------------------------------------------------------------
// The executable files of the installation source, compressed and not.
inline constexpr const char* kInstallSourceMask = "*.ex_;*.Dl_;*.oc_;*.vx_;*.sy_;*.dr_;*.exe;*.dll";
// The system folder's files that Lodata.sfc and System.log hold.
inline constexpr const char* kSystemFileMask = "*.exe;*.Dll;*.ocx;*.vxd;*.sys;*.drv;*.enu";
// The system folder's files that Longfile.sfc may hold.
inline constexpr const char* kLongNameMask = "*.dll; *.ocx";

// ---- Settings values (section, key) -----------------------------------------------------------
inline constexpr const char* kSectionControl = "Control";
inline constexpr const char* kSectionContent = "Content";
inline constexpr const char* kSectionFiles = "Files";
inline constexpr const char* kSectionProtect = "Protect";

inline constexpr const char* kKeySourcePath = "SourcePath";          // Control: ends in "\"
inline constexpr const char* kKeyShowDateChange = "ShowDateChange";  // Control: "0" or "1"
inline constexpr const char* kKeyWinVersion = "WinVersion";          // Control
inline constexpr const char* kKeyReboot = "Reboot";                  // Content: "1" or ""
inline constexpr const char* kKeyRan = "Ran";                        // Content: a tool is running
inline constexpr const char* kKeyFileCount = "FileCount";            // Content: lines of System.log
inline constexpr const char* kKeyAppPath = "AppPath";                // Content: short AppFolder
inline constexpr const char* kKeyCabinet = "Cabinet";                // Content: short Lodata.cab
inline constexpr const char* kKeyExplorer = "Explorer";              // Files: version of Explorer.exe
inline constexpr const char* kKeyWinSock = "WinSock";                // Files: version of Winsock.dll

// The "Ran" marker's values while a tool runs; a marker left set names the tool that died.
inline constexpr const char* kRanExpand = "1";
inline constexpr const char* kRanCsu = "2";
inline constexpr const char* kRanExtract = "3";

}  // namespace corvalis::database
