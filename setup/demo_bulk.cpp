// The bulk of the large demo machine: counts that make the folder walks, listings and comparisons do
// real work. Names are numbered so that every run makes the same machine.
#include <cstdio>

#include "setup/demo_files.h"

namespace corvalis::setup::demo {

namespace {

// Extensions cycle so that every mask of the tools matches some of the bulk.
constexpr const char* kSystemExtensions[] = {"DLL", "DLL", "DLL", "DLL", "EXE",
                                             "OCX", "SYS", "DRV", "DLL", "CPL"};
constexpr const char* kSourceExtras[] = {"INF", "HLP", "TXT", "NLS", "FON"};
constexpr const char* kDriveExtensions[] = {"txt", "dat", "log", "fnl", "hml",
                                            "ini", "bmp", "htm", "dll", "exe"};

std::string numbered(const char* prefix, std::size_t n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%05zu.%s", prefix, n, extension);
  return name;
}

// Dates of the bulk: most as installed, every seventh updated later, every thirteenth older.
Stamp bulkDate(std::size_t n) {
  if (n % 13 == 0) return Stamp{1998, 5, 11, 8, static_cast<int>(n % 60), 0};
  if (n % 7 == 0) return Stamp{2001, 6, 20, 9, static_cast<int>(n % 60), 0};
  return installed(static_cast<int>(n % 60));
}

}  // namespace

BulkCounts BulkCounts::scaled(double factor) {
  BulkCounts counts;
  counts.systemFiles = static_cast<std::size_t>(static_cast<double>(counts.systemFiles) * factor + 0.5);
  counts.sourceExtras = static_cast<std::size_t>(static_cast<double>(counts.sourceExtras) * factor + 0.5);
  counts.driveFiles = static_cast<std::size_t>(static_cast<double>(counts.driveFiles) * factor + 0.5);
  return counts;
}

bool writeBulk(MachineWriter& writer, const platform::MachineDescription& d, const BulkCounts& counts,
               std::string& error) {
  // System files with their originals; a later date carries a later version.
  for (std::size_t n = 0; n < counts.systemFiles; ++n) {
    const char* extension = kSystemExtensions[n % std::size(kSystemExtensions)];
    const std::string name = numbered("BLK", n, extension);
    const FileKind kind = extension[0] == 'E' ? FileKind::Program : FileKind::Library;
    const std::string original = "5.0.2195." + std::to_string(n % 50);
    const Stamp date = bulkDate(n);
    const std::string current = n % 7 == 0 ? "5.0.3000." + std::to_string(n % 50) : original;
    if (!writer.write(d.systemFolder, name, fileBytes(kind, name, current, "kernel32.dll", date), date)) {
      error = writer.error();
      return false;
    }
    const SourceForm form = n % 2 ? SourceForm::Szdd : SourceForm::Plain;
    if (!writeSourceFile(writer, kSourceFolder, name, form,
                         fileBytes(kind, name, original, "kernel32.dll", kSourceDay), error))
      return false;
  }
  for (std::size_t n = 0; n < counts.sourceExtras; ++n) {
    const std::string name = numbered("SUP", n, kSourceExtras[n % std::size(kSourceExtras)]);
    if (!writer.write(kSourceFolder, name, fileBytes(FileKind::Text, name, "", "", kSourceDay), kSourceDay)) {
      error = writer.error();
      return false;
    }
  }
  // C: files, a hundred to a folder, fifty folders to a set; every dll and exe is a small image, and
  // some dlls carry the names of system files (duplicates for the DLL searches).
  const std::string root = d.windowsFolder.substr(0, 2) + "\\Program Files\\Bulk";
  for (std::size_t n = 0; n < counts.driveFiles; ++n) {
    char folder[96];
    std::snprintf(folder, sizeof folder, "%s\\Set%02zu\\Folder%03zu", root.c_str(), n / 5000, (n / 100) % 50);
    const char* extension = kDriveExtensions[n % std::size(kDriveExtensions)];
    std::string name = numbered("item", n, extension);
    FileKind kind = FileKind::Text;
    if (extension[0] == 'd' && extension[1] == 'l') {
      kind = FileKind::Library;
      if (n % 200 == 8 && counts.systemFiles > 0)
        name = numbered("BLK", (n / 200) % counts.systemFiles, "DLL");
    } else if (extension[0] == 'e' && extension[1] == 'x') {
      kind = FileKind::Program;
    }
    const Stamp date = bulkDate(n);
    const std::string version = kind == FileKind::Text ? "" : "5.0.2195." + std::to_string(n % 100);
    if (!writer.write(folder, name, fileBytes(kind, name, version, "kernel32.dll", date), date)) {
      error = writer.error();
      return false;
    }
  }
  return true;
}

}  // namespace corvalis::setup::demo
