/*
 * Holds everything the demo machine is built from as five constant tables: system-folder files
 * with their installation-source originals, further source entries, files elsewhere on C:,
 * registry values and running programs. File rows end in a why text naming the case each one is
 * there to show. The builders walk the rows in table order through the five accessors at the end.
 * Each accessor returns a span over a static array, so the spans stay valid for the whole run.
 * Dates come from the Stamp constants and from installed(), which gives a time on the source day
 * at 05:minute.
 */
#include "setup/demo_tables.h"

namespace corvalis::setup::demo {
namespace {

using platform::kAttrArchive;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kAttrSystem;
using platform::kHKeyClassesRoot;
using platform::kHKeyCurrentUser;
using platform::kHKeyLocalMachine;
using platform::kRegDword;
using platform::kRegExpandSz;
using platform::kRegSz;

// In time order: kNineX, kOld, kSourceDay, every installed(n) (05:00 to 05:42 that day),
// kServicePack, kAddedLater, kUpdate. The fields are year, month, day, hour, minute and second, as
// installed() fills them. A system file dated with one of these stamps instead of installed(n)
// stands apart from the unchanged originals. COMDLG32.DLL keeps the original version with
// kServicePack, which makes it the date-only change.
constexpr Stamp kServicePack{2000, 8, 14, 10, 0, 0};
// The latest stamp. Only SHELL32.DLL, the copy newer than its original, carries it.
constexpr Stamp kUpdate{2001, 6, 20, 9, 30, 0};
// Dates the copies older than the source day: COMCTL32.DLL and MAPI32.DLL, whose versions are
// below their originals, TINYFONT.DLL, the three text files and the older shlwapi.dll in Program
// Files.
constexpr Stamp kOld{1998, 5, 11, 8, 0, 0};
// Carried by the Windows 9x-era files RICHED32.DLL, OLDSOUND.DLL, COMMDLG.DLL and SUPERVGA.DRV.
constexpr Stamp kNineX{1996, 7, 11, 9, 50, 0};
// Dates most files added after installation. TINYFONT.DLL and the text files take kOld instead,
// and KSTAMP.DLL takes installed(0), the very time Kernel32.dll has.
constexpr Stamp kAddedLater{2001, 2, 3, 14, 10, 0};

// One-letter aliases keep each row on one line. A, the archive attribute alone, is the attribute
// of every system file except TAPI32.DLL, OEMINFO.INI, LICENSE.TXT and desktop.ini, which spell
// theirs out.
constexpr auto A = kAttrArchive;
// L, a cabinet original, is the form most system files use.
constexpr auto L = SourceForm::Cabinet;
// Z marks the SZDD originals: COMCTL32.DLL, Winsock.dll, WININET.DLL, COMMDLG.DLL and COMPOBJ.DLL,
// plus SETUP.INF among the source files.
constexpr auto Z = SourceForm::Szdd;
// P, uncompressed under its own name: NTDLL.DLL among the system files, and WINNT32.EXE,
// COMPOBJ.DLL, LAYOUT.INF and TXTSETUP.SIF among the source files.
constexpr auto P = SourceForm::Plain;
// Only HTMLHELP.DLL uses B, the original whose expansion fails.
constexpr auto B = SourceForm::Broken;
// Every N row gives "" as its original version; the version of such a file, when it has one, is in
// the current field.
constexpr auto N = SourceForm::None;
// Library also covers the .OCX, .DRV, .SYS and .VXD rows; Empty, NotPe and Text are written out in
// full where used.
constexpr auto Dll = FileKind::Library;
// Program covers CALC.EXE, SERVICES.EXE and STARFALL.SCR among the system files.
constexpr auto Exe = FileKind::Program;

// The version most originals share. A row that gives it with current left nullptr has a system
// copy of the same version. USER32.DLL is such a row, matching its original in everything.
// MAPI32.DLL pairs it with a current version of 1.0.2536.0, older than 5.0 and so in need of
// updating.
constexpr const char* kWin2000 = "5.0.2195.1";

// clang-format off
const SystemFile kSystemFiles[] = {
  // name, kind, source form, original version, current version, date, attributes, present, imports, why
  {"Kernel32.dll", Dll, L, kWin2000, nullptr, installed(0), A, true, "ntdll.dll",
   "the time stamp the unused-DLL search compares with; the CRC tool's sample file"},
  {"USER32.DLL", Dll, L, kWin2000, nullptr, installed(1), A, true, "kernel32.dll,gdi32.dll,ntdll.dll", "unchanged original"},
  {"GDI32.DLL", Dll, L, kWin2000, nullptr, installed(2), A, true, "kernel32.dll,ntdll.dll", "unchanged original"},
  {"ADVAPI32.DLL", Dll, L, kWin2000, nullptr, installed(3), A, true, "kernel32.dll,ntdll.dll", "unchanged original"},
  {"NTDLL.DLL", Dll, P, kWin2000, nullptr, installed(4), A, true, "", "uncompressed dll on the source"},
  {"SHELL32.DLL", Dll, L, kWin2000, "5.0.3103.1000", kUpdate, A, true, "kernel32.dll,user32.dll,shlwapi.dll",
   "newer than the original"},
  {"COMCTL32.DLL", Dll, Z, "5.81.2195.1", "5.80.2014.1", kOld, A, true, "kernel32.dll,user32.dll,gdi32.dll",
   "older than the original: needs updating; an SZDD original"},
  {"COMDLG32.DLL", Dll, L, kWin2000, nullptr, kServicePack, A, true, "kernel32.dll,user32.dll,comctl32.dll",
   "same version, another date: a date-only change"},
  {"OLE32.DLL", Dll, L, kWin2000, nullptr, installed(5), A, true, "kernel32.dll,advapi32.dll", "unchanged original"},
  {"OLEAUT32.DLL", Dll, L, "2.40.4514.1", nullptr, installed(6), A, true, "kernel32.dll,ole32.dll", "unchanged original"},
  {"MSVCRT.DLL", Dll, L, "6.1.8637.0", nullptr, installed(7), A, true, "kernel32.dll",
   "has a duplicate of the same version in Program Files"},
  {"MAPI32.DLL", Dll, L, kWin2000, "1.0.2536.0", kOld, A, true, "kernel32.dll",
   "a mail program's MAPI32.DLL of version 1.x; restoring it asks first"},
  {"SHLWAPI.DLL", Dll, L, "5.0.2920.0", nullptr, installed(8), A, true, "kernel32.dll,user32.dll",
   "shared helper with an older copy in Program Files"},
  {"WSOCK32.DLL", Dll, L, kWin2000, nullptr, installed(9), A, true, "kernel32.dll", "unchanged original"},
  {"Winsock.dll", Dll, Z, "3.10.0.103", nullptr, installed(10), A, true, "", "the Quick Scan watches its version"},
  {"WININET.DLL", Dll, Z, "5.0.2920.0", nullptr, installed(11), A, true, "kernel32.dll,shlwapi.dll", "an SZDD original"},
  {"RASAPI32.DLL", Dll, L, kWin2000, nullptr, installed(12), A, false, "kernel32.dll", "an original missing from the system folder"},
  {"RICHED32.DLL", Dll, L, kWin2000, "4.0.0.950", kNineX, A, true, "kernel32.dll,user32.dll",
   "a Windows 95 version (4.00.0950) the source does not have"},
  {"OLDSOUND.DLL", Dll, N, "", "4.0.0.1998", kNineX, A, true, "kernel32.dll", "an added Windows 98 version (4.00.1998)"},
  {"DSOUND.DLL", Dll, L, "4.0.0.1998", nullptr, installed(13), A, true, "kernel32.dll",
   "4.00.1998 on the source too: not reported"},
  {"COMMDLG.DLL", Dll, Z, "3.10.0.103", "4.0.0.950", kNineX, A, true, "", "a 9x version the Quick Scan never reports by name"},
  {"SUPERVGA.DRV", Dll, N, "", "4.0.0.950", kNineX, A, true, "", "a 9x driver the Quick Scan never reports by name"},
  {"VMM32.VXD", Dll, L, "4.0.0.950", nullptr, installed(14), A, true, "", "the file the checks always leave out"},
  {"TCPIP.SYS", Dll, L, kWin2000, nullptr, installed(15), A, true, "ntoskrnl.exe", "a driver (.sy_ on the source)"},
  {"WDMAUD.DRV", Dll, L, kWin2000, nullptr, installed(16), A, true, "kernel32.dll,winmm.dll", "a .dr_ original"},
  {"WINMM.DLL", Dll, L, kWin2000, nullptr, installed(17), A, true, "kernel32.dll", "unchanged original"},
  {"MSCOMCTL.OCX", Dll, L, "6.0.81.69", "6.0.88.62", kServicePack, A, true, "kernel32.dll,oleaut32.dll",
   "a control newer than its .oc_ original"},
  {"COMPOBJ.DLL", Dll, Z, "2.10.35.35", nullptr, installed(18), A, true, "",
   "on the source both compressed and uncompressed: two records"},
  {"HTMLHELP.DLL", Dll, B, "4.74.8702.0", nullptr, installed(19), A, true, "kernel32.dll",
   "its source file cannot be expanded; the installed copy has the source's date"},
  {"TAPI32.DLL", Dll, L, kWin2000, nullptr, installed(20), kAttrReadOnly, true, "kernel32.dll", "read-only alone"},
  {"MODEMUI.DLL", FileKind::Empty, L, kWin2000, nullptr, installed(21), A, true, "", "zero bytes long"},
  {"SFC.DLL", Dll, L, kWin2000, nullptr, installed(22), A, true, "kernel32.dll", "always counted as used"},
  {"CALC.EXE", Exe, L, kWin2000, nullptr, installed(23), A, true, "kernel32.dll,user32.dll,shell32.dll,msvcrt.dll",
   "a program of the system folder importing system DLLs"},
  {"SERVICES.EXE", Exe, L, kWin2000, nullptr, installed(24), A, true, "kernel32.dll,advapi32.dll,ntdll.dll",
   "a running program that cannot be opened"},
  // Files added after the installation.
  {"VIEWKIT.DLL", Dll, N, "", "2.1.0.4", kAddedLater, A, true, "kernel32.dll,user32.dll,gdi32.dll",
   "added; a program in Program Files imports it"},
  {"ODDLIB.DLL", Dll, N, "", "1.0.0.7", kAddedLater, A, true, "kernel32.dll", "added; nothing uses it"},
  {"TINYFONT.DLL", FileKind::NotPe, N, "", "", kOld, A, true, "", "a 16-bit DLL"},
  {"KSTAMP.DLL", Dll, N, "", "1.0.0.1", installed(0), A, true, "kernel32.dll", "carries Kernel32.dll's exact time"},
  {"STARFALL.SCR", Exe, N, "", "1.2.0.0", kAddedLater, A, true, "kernel32.dll,user32.dll,gdi32.dll", "a screen saver"},
  {"STARFALL.DLL", Dll, N, "", "1.2.0.0", kAddedLater, A, true, "kernel32.dll", "the screen saver's DLL"},
  {"TRAYHELP.DLL", Dll, N, "", "3.0.1.2", kAddedLater, A, true, "kernel32.dll,user32.dll", "loaded by a running program"},
  {"MSGTOOLS.DLL", Dll, N, "", "1.1.0.0", kAddedLater, A, true, "kernel32.dll", "a name the unused search always keeps"},
  {"GRIDVIEW.OCX", Dll, N, "", "3.0.0.12", kAddedLater, A, true, "kernel32.dll,oleaut32.dll", "an added control"},
  {"Fennel Spelling Engine.dll", Dll, N, "", "2.0.0.31", kAddedLater, A, true, "kernel32.dll", "a long-named dll"},
  {"ChartControlLibrary.ocx", Dll, N, "", "1.5.0.2", kAddedLater, A, true, "kernel32.dll,oleaut32.dll", "a long-named ocx"},
  {"OEMINFO.INI", FileKind::Text, N, "", "", kOld, kAttrReadOnly | kAttrHidden | kAttrSystem, true, "",
   "read-only, hidden and system"},
  {"LICENSE.TXT", FileKind::Text, N, "", "", kOld, kAttrReadOnly | kAttrArchive, true, "", "read-only with archive: not reported"},
  {"desktop.ini", FileKind::Text, N, "", "", kOld, kAttrReadOnly | kAttrHidden | kAttrSystem, true, "",
   "read-only, but a name the Quick Scan never reports"},
};

// Source entries beyond the system files' originals. COMPOBJ.DLL here is a plain copy beside the
// Z-form original named in the system-file table, so the source holds that file in two forms.
// SETUP.INF and README.HLP are compressed text rows with "" as version. NOTEPAD.EXE is a cabinet
// whose why text places it in the Windows folder.
const SourceFile kSourceFiles[] = {
  {"WINNT32.EXE", Exe, P, kWin2000, "the file that marks an installation source"},
  {"COMPOBJ.DLL", Dll, P, "2.10.35.35", "the uncompressed copy of COMPOBJ.DL_"},
  {"SETUP.INF", FileKind::Text, Z, "", "SETUP.IN_: a compressed file of a kind that yields no record"},
  {"LAYOUT.INF", FileKind::Text, P, "", "setup information"},
  {"TXTSETUP.SIF", FileKind::Text, P, "", "setup information"},
  {"README.HLP", FileKind::Text, L, "", "README.HL_: compressed help, no record"},
  {"NOTEPAD.EXE", Exe, L, kWin2000, "NOTEPAD.EX_: a compressed program of the Windows folder"},
};

// Files elsewhere, by folder mark ("$WIN", "$SYS", "$PF", "$DOCS") or by a literal path such as
// "C:\\i386". Several names repeat a system file in another case (msvcrt.dll, shlwapi.dll,
// riched32.dll), so pairing them with the system files needs a case-blind comparison. Versions
// compare field by field. The Program Files COMCTL32.DLL at 5.81.4704.1100 is above the original's
// 5.81.2195.1, and the dllcache copy equals that original yet stands above the system copy's
// 5.80.2014.1.
const OtherFile kOtherFiles[] = {
  {"$WIN", "Explorer.exe", Exe, "5.0.3315.1", installed(30), "kernel32.dll,user32.dll,shell32.dll,shlwapi.dll,comctl32.dll",
   "the shell; the Quick Scan watches its version"},
  // Duplicates and newer copies of system DLLs.
  {"$PF\\Fennel Paint", "fpaint.exe", Exe, "3.2.0.1", kAddedLater, "kernel32.dll,user32.dll,viewkit.dll,comctl32.dll,msvcrt.dll",
   "a program importing system DLLs"},
  {"$PF\\Fennel Paint", "fptray.exe", Exe, "3.2.0.1", kAddedLater, "kernel32.dll,trayhelp.dll", "the running tray program"},
  {"$PF\\Fennel Paint", "COMCTL32.DLL", Dll, "5.81.4704.1100", kAddedLater, "kernel32.dll", "newer than the system copy"},
  {"$PF\\Fennel Paint", "msvcrt.dll", Dll, "6.1.8637.0", kAddedLater, "kernel32.dll", "a duplicate of the same version"},
  {"$PF\\Fennel Paint", "shlwapi.dll", Dll, "5.0.2614.3500", kOld, "kernel32.dll", "an older duplicate"},
  {"$PF\\Fennel Paint", "fpstart.bat", FileKind::Text, "", kAddedLater, "", "started from the Run key"},
  {"$PF\\Harbor Mail", "hmail.exe", Exe, "4.1.0.77", kAddedLater, "kernel32.dll,mapi32.dll,wsock32.dll,riched32.dll",
   "a mail program"},
  {"$PF\\Harbor Mail", "MAPI32.DLL", Dll, "5.5.3165.0", kAddedLater, "kernel32.dll", "newer than the system's 1.x copy"},
  {"$PF\\Harbor Mail", "riched32.dll", Dll, "5.0.2195.1", kAddedLater, "kernel32.dll", "newer than the system's 9x copy"},
  {"$PF\\Common Files\\Shared Ink", "inkcore.dll", Dll, "1.0.0.3", kAddedLater, "kernel32.dll,oleaut32.dll,odbc32.dll",
   "a shared DLL importing a DLL the system folder lacks"},
  {"$PF\\Common Files\\Shared Ink", "OLEAUT32.DLL", Dll, "2.40.4514.1", kAddedLater, "kernel32.dll", "a duplicate"},
  {"$SYS\\dllcache", "comctl32.dll", Dll, "5.81.2195.1", installed(40), "kernel32.dll",
   "newer copy below the system folder: found only by the newer search"},
  {"$WIN\\system", "commdlg.dll", Dll, "3.10.0.103", installed(41), "", "the 16-bit system folder's copy"},
  {"$WIN\\sysbckup", "comdlg32.dll", Dll, "5.0.2195.1", installed(42), "kernel32.dll", "backups are never listed"},
  {"$WIN\\VCM", "mapi32.dll", Dll, "5.5.3165.0", kAddedLater, "kernel32.dll", "a file Windows moved out of the system folder"},
  {"C:\\i386", "shell32.dll", Dll, "5.0.2195.1", kSourceDay, "kernel32.dll", "an i386 copy: never examined"},
  {"C:\\i386\\lang", "user32.dll", Dll, "5.0.2195.1", kSourceDay, "kernel32.dll", "below an i386 folder: examined"},
  // Files for the extension search.
  {"$DOCS", "letter.txt", FileKind::Text, "", kAddedLater, "", ".txt"},
  {"$DOCS", "notes.txt", FileKind::Text, "", kAddedLater, "", ".txt"},
  {"$DOCS", "harbour.fnl", FileKind::Text, "", kAddedLater, "", ".fnl, a Fennel Paint picture"},
  {"$DOCS", "sunset.fnl", FileKind::Text, "", kAddedLater, "", ".fnl"},
  {"$DOCS\\Mail", "inbox.hml", FileKind::Text, "", kAddedLater, "", ".hml, a Harbor Mail message"},
  {"$DOCS\\Mail", "sent.hml", FileKind::Text, "", kAddedLater, "", ".hml"},
  {"$PF\\Fennel Paint", "readme.txt", FileKind::Text, "", kAddedLater, "", ".txt"},
  {"$PF\\Fennel Paint", "setup.log", FileKind::Text, "", kAddedLater, "", ".log, sharing txtfile with .txt"},
  {"C:\\", "boot.ini", FileKind::Text, "", kSourceDay, "", ".ini"},
};

// A key path repeated by several rows below, under the root each row names.
constexpr const char* kCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// The App Paths entry that makes the help browser the machine's browser; its default value and
// Path both point into $APP.
constexpr const char* kAppPathsBrowser = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
// Regional settings, written under the current user's root.
constexpr const char* kInternational = "Control Panel\\International";

// The values writeRegistry stores, in order. createKey runs for every row, so rows of one key need
// not be adjacent. REG_SZ and REG_EXPAND_SZ rows both pass through folder expansion; the one
// REG_DWORD row, ProtectionMode, holds "1" and is stored as four bytes. ".cpx" maps to an empty
// class name, ".old" maps to a class with no key of its own, and the class of ".fnlx" has only a
// default value. The CLSID value of FennelPaint.Picture matches the first CLSID key below, whose
// server is VIEWKIT.DLL.
const RegValueRow kRegistryValues[] = {
  {kHKeyLocalMachine, kAppPathsBrowser, "", kRegSz, "$APP\\Mainhelp.exe"},
  {kHKeyLocalMachine, kAppPathsBrowser, "Path", kRegSz, "$APP;"},
  {kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fpaint.exe", "", kRegSz,
   "$PF\\Fennel Paint\\fpaint.exe"},
  {kHKeyLocalMachine, kCurrentVersion, "ProgramFilesDir", kRegSz, "$PF"},
  {kHKeyLocalMachine, kCurrentVersion, "CommonFilesDir", kRegSz, "$PF\\Common Files"},
  {kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup", "SourcePath", kRegSz, "D:\\"},
  {kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot", kRegSz, "$WIN"},
  {kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "CurrentBuildNumber", kRegSz, "2195"},
  {kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "FennelTray", kRegSz,
   "$PF\\Fennel Paint\\fpstart.bat"},
  {kHKeyCurrentUser, kInternational, "sCountry", kRegSz, "United States"},
  {kHKeyCurrentUser, kInternational, "iCountry", kRegSz, "1"},
  {kHKeyCurrentUser, kInternational, "sLanguage", kRegSz, "ENU"},
  {kHKeyCurrentUser, kInternational, "sDate", kRegSz, "/"},
  {kHKeyCurrentUser, kInternational, "sTime", kRegSz, ":"},
  {kHKeyLocalMachine, "Config\\0001\\Display\\Settings", "Resolution", kRegSz, "800,600"},
  // Extensions, their main keys, icons and open commands.
  {kHKeyClassesRoot, ".txt", "", kRegSz, "txtfile"},
  {kHKeyClassesRoot, ".txt", "Content Type", kRegSz, "text/plain"},
  {kHKeyClassesRoot, ".log", "", kRegSz, "txtfile"},
  {kHKeyClassesRoot, "txtfile", "", kRegSz, "Text Document"},
  {kHKeyClassesRoot, "txtfile\\DefaultIcon", "", kRegExpandSz, "%SystemRoot%\\system32\\shell32.dll,-152"},
  {kHKeyClassesRoot, "txtfile\\Shell\\Open\\Command", "", kRegExpandSz, "%SystemRoot%\\Notepad.exe %1"},
  {kHKeyClassesRoot, ".ini", "", kRegSz, "inifile"},
  {kHKeyClassesRoot, "inifile", "", kRegSz, "Configuration Settings"},
  {kHKeyClassesRoot, "inifile\\DefaultIcon", "", kRegExpandSz, "%SystemRoot%\\system32\\shell32.dll,-151"},
  {kHKeyClassesRoot, "inifile\\Shell\\Open\\Command", "", kRegSz, "$WIN\\Notepad.exe %1"},
  {kHKeyClassesRoot, ".fnl", "", kRegSz, "FennelPaint.Picture"},
  {kHKeyClassesRoot, "FennelPaint.Picture", "", kRegSz, "Fennel Paint Picture"},
  {kHKeyClassesRoot, "FennelPaint.Picture\\DefaultIcon", "", kRegSz, "$PF\\Fennel Paint\\fpaint.exe,1"},
  {kHKeyClassesRoot, "FennelPaint.Picture\\Shell\\Open\\Command", "", kRegSz, "\"$PF\\Fennel Paint\\fpaint.exe\" \"%1\""},
  {kHKeyClassesRoot, "FennelPaint.Picture\\CLSID", "", kRegSz, "{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}"},
  {kHKeyClassesRoot, ".fnlx", "", kRegSz, "FennelPaint.ExtendedPictureDocument.2"},
  {kHKeyClassesRoot, "FennelPaint.ExtendedPictureDocument.2", "", kRegSz, "Fennel Paint Extended Picture"},
  {kHKeyClassesRoot, ".hml", "", kRegSz, "HarborMail.Message"},
  {kHKeyClassesRoot, "HarborMail.Message", "", kRegSz, "Harbor Mail Message"},
  {kHKeyClassesRoot, "HarborMail.Message\\DefaultIcon", "", kRegSz, "$PF\\Harbor Mail\\hmail.exe,0"},
  {kHKeyClassesRoot, "HarborMail.Message\\Shell\\Open\\Command", "", kRegSz, "\"$PF\\Harbor Mail\\hmail.exe\" /open \"%1\""},
  {kHKeyClassesRoot, ".dll", "", kRegSz, "dllfile"},
  {kHKeyClassesRoot, ".ocx", "", kRegSz, "dllfile"},
  {kHKeyClassesRoot, "dllfile", "", kRegSz, "Application Extension"},
  {kHKeyClassesRoot, "dllfile\\DefaultIcon", "", kRegExpandSz, "%SystemRoot%\\system32\\shell32.dll,-154"},
  {kHKeyClassesRoot, ".exe", "", kRegSz, "exefile"},
  {kHKeyClassesRoot, "exefile", "", kRegSz, "Application"},
  {kHKeyClassesRoot, "exefile\\DefaultIcon", "", kRegSz, "%1"},
  {kHKeyClassesRoot, "exefile\\Shell\\Open\\Command", "", kRegSz, "\"%1\" %*"},
  {kHKeyClassesRoot, ".cpx", "", kRegSz, ""},
  {kHKeyClassesRoot, ".old", "", kRegSz, "oldfile.removed"},
  // Class, interface and type library branches of a control.
  {kHKeyClassesRoot, "CLSID\\{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}", "", kRegSz, "Fennel Paint Picture"},
  {kHKeyClassesRoot, "CLSID\\{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}\\InprocServer32", "", kRegSz, "$SYS\\VIEWKIT.DLL"},
  {kHKeyClassesRoot, "CLSID\\{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}\\InprocServer32", "ThreadingModel", kRegSz, "Apartment"},
  {kHKeyClassesRoot, "CLSID\\{6B1C2E40-93F1-11D3-8A2C-00A0C9F3D201}\\ProgID", "", kRegSz, "FennelPaint.Picture"},
  {kHKeyClassesRoot, "CLSID\\{0A3F8C51-2E7B-4C90-9D18-5B6E7F204C11}", "", kRegSz, "Grid View Control"},
  {kHKeyClassesRoot, "CLSID\\{0A3F8C51-2E7B-4C90-9D18-5B6E7F204C11}\\InprocServer32", "", kRegSz, "$SYS\\GRIDVIEW.OCX"},
  {kHKeyClassesRoot, "Interface\\{0A3F8C52-2E7B-4C90-9D18-5B6E7F204C11}", "", kRegSz, "IGridView"},
  {kHKeyClassesRoot, "Interface\\{0A3F8C52-2E7B-4C90-9D18-5B6E7F204C11}\\TypeLib", "", kRegSz,
   "{0A3F8C53-2E7B-4C90-9D18-5B6E7F204C11}"},
  {kHKeyClassesRoot, "TypeLib\\{0A3F8C53-2E7B-4C90-9D18-5B6E7F204C11}\\1.0", "", kRegSz, "Grid View Library"},
  {kHKeyClassesRoot, "TypeLib\\{0A3F8C53-2E7B-4C90-9D18-5B6E7F204C11}\\1.0\\0\\win32", "", kRegSz, "$SYS\\GRIDVIEW.OCX"},
  {kHKeyClassesRoot, "TypeLib\\{0A3F8C53-2E7B-4C90-9D18-5B6E7F204C11}\\1.0\\FLAGS", "", kRegSz, "0"},
  {kHKeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", "ProtectionMode", kRegDword, "1"},
};

// Each row becomes one MachineProcess in writeProcesses, with the executable ahead of its modules.
// Bare module names go to the system folder in the system table's own spelling, such as
// "Kernel32.dll". hmail.exe instead names the Program Files riched32.dll by path, so it loads that
// copy rather than RICHED32.DLL. fptray.exe loads TRAYHELP.DLL and VIEWKIT.DLL, the added files
// described as in use. SERVICES.EXE is the only row with openable false.
const ProcessRow kProcesses[] = {
  {8, "$SYS\\SERVICES.EXE", "NTDLL.DLL,Kernel32.dll,ADVAPI32.DLL", false},
  {404, "$WIN\\Explorer.exe",
   "NTDLL.DLL,Kernel32.dll,USER32.DLL,GDI32.DLL,SHELL32.DLL,SHLWAPI.DLL,COMCTL32.DLL,OLE32.DLL", true},
  {512, "$PF\\Fennel Paint\\fptray.exe", "NTDLL.DLL,Kernel32.dll,USER32.DLL,TRAYHELP.DLL,VIEWKIT.DLL", true},
  {640, "$PF\\Harbor Mail\\hmail.exe", "NTDLL.DLL,Kernel32.dll,MAPI32.DLL,WSOCK32.DLL,$PF\\Harbor Mail\\riched32.dll", true},
};
// clang-format on

}  // namespace

// Each span is sized by its array, so row counts change only by editing a table, and callers see
// rows in declaration order.
std::span<const SystemFile> systemFiles() { return kSystemFiles; }
std::span<const SourceFile> sourceFiles() { return kSourceFiles; }
std::span<const OtherFile> otherFiles() { return kOtherFiles; }
// In demo_registry.cpp, registryValues feeds writeRegistry and processes feeds writeProcesses.
std::span<const RegValueRow> registryValues() { return kRegistryValues; }
std::span<const ProcessRow> processes() { return kProcesses; }

}  // namespace corvalis::setup::demo
