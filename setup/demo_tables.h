#pragma once
// What the demo machine holds, as tables: each row names a file (or registry value, or process) and
// says what it is there to show. demo_files.cpp, demo_registry.cpp and demo_machine.cpp turn the rows
// into the machine; docs/DEMO_MACHINE.md walks through them.
#include <cstdint>
#include <span>

#include "platform/registry.h"
#include "setup/machine_writer.h"

namespace corvalis::setup::demo {

// How D:\I386 holds a file.
enum class SourceForm {
  None,     // not on the installation source: a file added later
  Cabinet,  // "_" name, a cabinet holding the one file (the Windows 2000 form)
  Szdd,     // "_" name, the older "compress" form
  Plain,    // the uncompressed file under its own name
  Broken,   // "_" name, a cabinet cut short: its expansion fails
};

enum class FileKind {
  Library,  // a PE DLL (also ocx, drv, sys, vxd: what the name says)
  Program,  // a PE program (exe, scr)
  NotPe,    // a 16-bit style file: an old executable header, no PE image
  Empty,    // zero bytes
  Text,     // a few lines of text
};

// The day the installation source was made, and the files' install time on it.
inline constexpr Stamp kSourceDay{1999, 12, 7, 4, 0, 0};
constexpr Stamp installed(int minute) { return Stamp{1999, 12, 7, 5, minute, 0}; }

// A file of the system folder, with its original on the installation source when it has one.
struct SystemFile {
  const char* name;  // as the system folder spells it
  FileKind kind;
  SourceForm source;
  const char* original;  // the source copy's version; "" without a version resource
  const char* current;   // the system folder copy's version; nullptr: same as the original
  Stamp date;            // the system folder copy's last-write time
  std::uint32_t attributes;
  bool inSystemFolder;  // false: an original that is missing from the system folder
  const char* imports;  // DLLs it imports, comma separated, lower case
  const char* why;
};

// Other entries of D:\I386 (setup files, the second copy of one file).
struct SourceFile {
  const char* name;  // the installed name; a compressed form ends in "_" on the source
  FileKind kind;
  SourceForm form;
  const char* version;
  const char* why;
};

// A file anywhere else on C:.
struct OtherFile {
  const char* folder;  // Windows folder; "$WIN", "$SYS", "$PF", "$DOCS" stand for the machine's folders
  const char* name;
  FileKind kind;
  const char* version;  // for PE kinds
  Stamp date;
  const char* imports;
  const char* why;
};

// A registry value; "$APP", "$WIN", "$SYS", "$PF" in data stand for the machine's folders.
struct RegValueRow {
  platform::HKey root;
  const char* key;
  const char* name;  // "" the default value
  std::uint32_t type;
  const char* data;  // text; REG_DWORD as decimal text
};

// A running program and the modules it has loaded (comma separated file names or paths).
struct ProcessRow {
  std::uint32_t id;
  const char* executable;
  const char* modules;
  bool openable;
};

std::span<const SystemFile> systemFiles();
std::span<const SourceFile> sourceFiles();
std::span<const OtherFile> otherFiles();
std::span<const RegValueRow> registryValues();
std::span<const ProcessRow> processes();

}  // namespace corvalis::setup::demo
