#pragma once
// What every CRC run shares: the files of the CRC checker, the check that Csu.exe is there, the batch
// file the one-file runs go through, and the crash marker "Ran" = "2" that stays set when Csu.exe never
// comes back (the next start reports it).
#include <string>
#include <string_view>

#include "app/form1.h"

namespace corvalis::crc {

// In the program's folder.
inline constexpr const char* kCrcSfc = "\\CRC.sfc";          // the saved CRCs, section "System"
inline constexpr const char* kCrcDat = "\\CRC.dat";          // the last system-folder run, name,crc
inline constexpr const char* kFileCrcLog = "\\FileCrc.log";  // Check A File's CRCs, section "FileList"
inline constexpr const char* kRunBat = "\\Run.bat";
inline constexpr const char* kSumTmp = "\\~sum.tmp";  // a one-system-file run's output
inline constexpr const char* kCsuExe = "\\Csu.exe";
inline constexpr const char* kLoadClip = "\\Load.cpx";
// In the Windows folder.
inline constexpr const char* kTempFolder = "\\Temp";
inline constexpr const char* kSchsumTmp = "\\Temp\\Schsum.tmp";

inline constexpr const char* kUnableToCreateCrc = "Unable to create CRC.";
inline constexpr const char* kUnableToGetCrc = "Unable to get CRC";

// False, after saying so, when the program's folder lacks Csu.exe.
bool CsuPresent(app::Form1& form);

// Creates WindowsFolder\Temp when it is missing.
void MakeTempFolder(support::System& sys);

// Writes AppFolder\Run.bat with the one command between "@ECHO OFF" and "cls"; false when it cannot.
bool WriteRunBat(support::System& sys, std::string_view command);

// Runs the command line to its end with "Ran" set to "2" meanwhile. Batch files are run from the
// program's folder, where their commands name Csu.exe and ~sum.tmp without a folder.
[[nodiscard]] platform::WinError RunCsu(app::Form1& form, std::string_view commandLine, int windowStyle);

// Shows a message with OK and the program's title.
void Tell(app::Form1& form, const std::string& prompt);

}  // namespace corvalis::crc
