#pragma once
// Saving and restoring every file-extension association, the two commands below the extension list
// (Command3(0) and (1)). The save exports HKEY_CLASSES_ROOT with the registry editor
// (Regedit.exe /E), leaves out the COM class, interface and type-library branches, and keeps the rest
// as Extas.dat in the program's folder; the restore imports Extas.dat again with the editor, which
// asks its own questions and reports the import itself.
#include <string>
#include <string_view>

#include "app/form1.h"

namespace corvalis::extensions {

inline constexpr const char* kExtasDat = "\\Extas.dat";      // in AppFolder
inline constexpr const char* kClassesReg = "\\Classes.reg";  // the export, in WindowsFolder then AppFolder
inline constexpr const char* kRestoreReg = "Restore.reg";    // the import, in WindowsFolder

// The export's lines in order without the blocks of HKEY_CLASSES_ROOT\CLSID, \Interface and \TypeLib
// (and every key whose name begins so), each line ended by CR LF. `lineDone` runs before each line.
std::string FilterAssociations(std::string_view exported, const std::function<void()>& lineDone = {});

// How the last save or restore ended.
enum class AssociationsOutcome { NotRun, Declined, Saved, Failed, Restored };

// Command3(0) and (1).
AssociationsOutcome SaveAssociations(app::Form1& form);
AssociationsOutcome RestoreAssociations(app::Form1& form);

}  // namespace corvalis::extensions
