#pragma once
// The demo machine's files: the system folder, the installation source D:\I386, the other files of
// C: from the tables, and the bulk of the large size.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "setup/demo_tables.h"
#include "setup/machine_writer.h"

namespace corvalis::setup::demo {

// The machine's folders that the tables name by "$WIN", "$SYS", "$PF", "$DOCS" and "$APP".
std::string expandFolders(std::string_view text, const platform::MachineDescription& machine);

// The bytes of a file of a kind: a PE image with a version resource (when `version` is not empty),
// the imports named and a few exports; a 16-bit style header; nothing; or a few lines of text.
std::string fileBytes(FileKind kind, std::string_view name, std::string_view version,
                      std::string_view imports, const Stamp& when);

// The installation source's name of an installed file: its last character replaced by "_" when the
// form is compressed ("KERNEL32.DLL" gives "KERNEL32.DL_").
std::string sourceName(std::string_view installedName, SourceForm form);

// Writes one file onto D:\I386 in its form (the time of the source day); false with error.
[[nodiscard]] bool writeSourceFile(MachineWriter& writer, const std::string& sourceFolder,
                                   std::string_view installedName, SourceForm form, std::string_view bytes,
                                   std::string& error);

[[nodiscard]] bool writeSystemFolder(MachineWriter& writer, const platform::MachineDescription& machine,
                                     std::string& error);
[[nodiscard]] bool writeInstallationSource(MachineWriter& writer, std::string& error);
[[nodiscard]] bool writeOtherFiles(MachineWriter& writer, const platform::MachineDescription& machine,
                                   std::string& error);

// How many files the bulk of the large size adds; the full size is the default.
struct BulkCounts {
  std::size_t systemFiles = 3000;   // in the system folder, each with its original on D:\I386
  std::size_t sourceExtras = 3000;  // further entries of D:\I386 (setup, help and text files)
  std::size_t driveFiles = 100000;  // spread over folders of C:
  static BulkCounts scaled(double factor);
};
[[nodiscard]] bool writeBulk(MachineWriter& writer, const platform::MachineDescription& machine,
                             const BulkCounts& counts, std::string& error);

// D:\I386, the installation source folder.
inline constexpr const char* kSourceFolder = "D:\\I386";

}  // namespace corvalis::setup::demo
