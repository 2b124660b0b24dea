#pragma once
// What the Find Dependencies tabs share around Dumpbin.exe and the files they show: running the
// dumper on a module into a file of the Windows folder's Temp folder, reading a dump line by line,
// and the header line of a file.
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"

namespace corvalis::depends {

// Dumps in WindowsFolder\Temp.
inline constexpr const char* kDumpTmp = "\\Temp\\Dump.tmp";     // dependencies of the subject
inline constexpr const char* kSubDumpTmp = "\\Temp\\~Dum.tmp";  // dependencies of one module
inline constexpr const char* kExportsTmp = "\\Temp\\Dump1.tmp";
inline constexpr const char* kImportsTmp = "\\Temp\\Dump2.tmp";

// Runs SystemFolder\Dumpbin.exe /OUT:<dump> <option> <short path of module>, hidden, to its end. A
// dump left by an earlier run is removed first, so that a run that writes none is seen as such.
void RunDumpbin(app::Form1& form, const char* dump, std::string_view option, const std::string& module);

// The lines of a dump (CR LF or LF ends); empty when it was not written.
std::vector<std::string> ReadDump(app::Form1& form, const char* dump);
void DeleteDump(app::Form1& form, const char* dump);

// Label29's header line: the path, its version and its date and time.
std::string HeaderLine(app::Form1& form, const std::string& path);

// Text helpers of the listings, as the rows are told apart: case of the letters only where asked.
bool EndsWith(std::string_view text, std::string_view tail);
bool EndsWithModuleExtension(std::string_view lowerText);  // ".dll", ".drv" or ".ocx"
std::string WithoutLeadingBlanks(std::string_view text);
// The text from the last blank on (the blank included); the whole text without a blank.
std::string TailFromLastBlank(std::string_view text);

}  // namespace corvalis::depends
