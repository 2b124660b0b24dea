/*
 * Makes the bytes and files of the demo machine's drives from the demo tables. fileBytes turns a
 * file kind, version and import list into text, an old-style header or a PE image from
 * pe::buildImage. writeSourceFile stores such bytes on the installation source as they are,
 * SZDD-compressed, or as a one-file cabinet. The three write functions walk systemFiles,
 * sourceFiles and otherFiles through a MachineWriter and stop at the first failure with its reason
 * in `error`. Before writing, expandFolders replaces folder tokens such as $SYS from the machine
 * description.
 */
#include "setup/demo_files.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "codepage/codepage.h"
#include "pe/builder.h"
#include "tools/cabinet/cabinet_writer.h"
#include "tools/cabinet/szdd_writer.h"

namespace corvalis::setup::demo {
namespace fs = std::filesystem;

namespace {

// Splits on commas and drops empty pieces without trimming spaces: "a.dll,,b.dll" gives two names,
// "" gives none.
std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Missing fields stay zero and each is cut to 16 bits: "5.0.2195" gives 5, 0, 2195, 0.
pe::FixedFileInfo::Parts versionParts(std::string_view text) {
  pe::FixedFileInfo::Parts parts{};
  unsigned a = 0, b = 0, c = 0, d = 0;
  std::sscanf(std::string(text).c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
  parts = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c),
           static_cast<std::uint16_t>(d)};
  return parts;
}

bool endsWith(std::string_view text, std::string_view tail) {
  // Only the end of `text` is lowercased, so `tail` must already be lower case, as ".scr" and
  // ".bat" are.
  return text.size() >= tail.size() && codepage::ansiLower(text.substr(text.size() - tail.size())) == tail;
}

// Seconds since 1970 of a machine time: the link time a builder would have stamped.
std::uint32_t linkTime(const Stamp& when) {
  return static_cast<std::uint32_t>(when.fileTime() / 10000000ULL - 11644473600ULL);
}

// Every demo DLL offers the same three functions, and every importer takes two of them, so that a
// verification of imported calls finds them all.
const std::vector<pe::ExportSpec>& demoExports() {
  // Built once on first call and shared by every DLL image.
  static const std::vector<pe::ExportSpec> exports = {{"Close", {}, ""}, {"Open", {}, ""}, {"Query", {}, ""}};
  return exports;
}

// An old executable header without a PE image behind it, as 16-bit DLLs look to a PE reader.
std::string oldExecutable(std::string_view name) {
  // Only the two-letter signature is set in the 64-byte header; the rest stays zero, and the
  // readable line follows it.
  std::string bytes(64, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes += "16-bit library ";
  bytes += name;
  bytes += "\r\n";
  return bytes;
}

}  // namespace

std::string expandFolders(std::string_view text, const platform::MachineDescription& d) {
  // The drive is the first two characters of the Windows folder, e.g. "C:" from "C:\WINNT", so
  // "$PF\Tools" becomes "C:\Program Files\Tools".
  const std::string drive = d.windowsFolder.substr(0, 2);
  const std::pair<const char*, std::string> tokens[] = {
      {"$APP", d.appFolder},
      {"$SYS", d.systemFolder},
      {"$WIN", d.windowsFolder},
      {"$PF", drive + "\\Program Files"},
      {"$DOCS", drive + "\\Documents and Settings\\" + d.user + "\\My Documents"},
  };
  std::string out(text);
  for (const auto& [token, value] : tokens) {
    // The search resumes after the inserted value, so a value that itself contains its token is
    // not expanded again.
    for (auto at = out.find(token); at != std::string::npos; at = out.find(token, at + value.size()))
      out.replace(at, std::string_view(token).size(), value);
  }
  return out;
}

std::string fileBytes(FileKind kind, std::string_view name, std::string_view version,
                      std::string_view imports, const Stamp& when) {
  // Empty, text and old-header kinds return at once; only Library and Program go on to build a PE
  // image.
  switch (kind) {
    case FileKind::Empty:
      return {};
    case FileKind::Text:
      return "; " + std::string(name) + "\r\n; a file of the demo machine\r\n";
    case FileKind::NotPe:
      return oldExecutable(name);
    case FileKind::Library:
    case FileKind::Program:
      break;
  }
  pe::ImageSpec spec;
  spec.dll = kind == FileKind::Library;
  spec.timeDateStamp = linkTime(when);
  if (spec.dll) {
    spec.exportName = codepage::ansiUpper(name);
    spec.exports = demoExports();
  }
  // Each named DLL is imported for Open and Query, two of the three demoExports, so imports
  // between demo files resolve.
  for (const auto& dll : splitList(imports))
    spec.imports.push_back({dll, {{"Open", 0, std::nullopt}, {"Query", 2, std::nullopt}}});
  // Without a version string the image gets no version resource; a name ending in .scr only
  // changes the description text.
  if (!version.empty()) {
    const bool screenSaver = endsWith(name, ".scr");
    spec.version = pe::makeVersionInfo(versionParts(version), spec.dll ? pe::kFileTypeDll : pe::kFileTypeApp,
                                       "Corvalis Demo Files", screenSaver ? "Demo screen saver" : "Demo file",
                                       codepage::ansiUpper(name));
  }
  return pe::buildImage(spec);
}

std::string sourceName(std::string_view installedName, SourceForm form) {
  std::string name = codepage::ansiUpper(installedName);
  // Cabinet, Szdd and Broken take the compressed name; Plain and other forms keep the uppercased
  // name.
  if (form == SourceForm::Cabinet || form == SourceForm::Szdd || form == SourceForm::Broken)
    name.back() = '_';
  return name;
}

bool writeSourceFile(MachineWriter& writer, const std::string& folder, std::string_view installedName,
                     SourceForm form, std::string_view bytes, std::string& error) {
  const std::string name = sourceName(installedName, form);
  if (form == SourceForm::Plain) {
    if (writer.write(folder, name, bytes, kSourceDay)) return true;
    error = writer.error();
    return false;
  }
  if (form == SourceForm::Szdd) {
    // The replaced character goes to the SZDD writer so the full name can be restored:
    // "kernel32.dll" is stored as "KERNEL32.DL_" with 'L'.
    const char missing = codepage::ansiUpper(installedName.back());
    if (writer.write(folder, name, cabinet::compressSzdd(bytes, missing), kSourceDay)) return true;
    error = writer.error();
    return false;
  }
  // A cabinet is made from a host file, which carries the entry's date into the cabinet.
  const fs::path dest = writer.file(folder, name);
  // writer.file gives an empty path when the destination cannot be placed. The member is written
  // beside it first so that its date, the source day, goes into the cabinet.
  const fs::path member = writer.file(folder, name + ".member");
  if (dest.empty() || !writer.write(folder, name + ".member", bytes, kSourceDay)) {
    error = writer.error();
    return false;
  }
  const bool made = cabinet::writeSingleFileCabinet(member, dest, error, codepage::ansiLower(installedName));
  std::error_code ec;
  // The temporary member is removed whether or not the cabinet was made.
  fs::remove(member, ec);
  if (!made) return false;
  // A broken source is the real cabinet cut to half its size, so its data ends early.
  if (form == SourceForm::Broken) fs::resize_file(dest, fs::file_size(dest, ec) / 2, ec);
  // finish stamps the cabinet with the source day and the archive attribute, because the cabinet
  // writer, not writer.write, made it.
  if (ec || !writer.finish(dest, kSourceDay, platform::kAttrArchive)) {
    error = ec ? ec.message() : writer.error();
    return false;
  }
  return true;
}

bool writeSystemFolder(MachineWriter& writer, const platform::MachineDescription& d, std::string& error) {
  for (const auto& f : systemFiles()) {
    if (!f.inSystemFolder) continue;
    // The current version, when the table gives one, is what is installed; the original goes to
    // the source.
    const char* version = f.current ? f.current : f.original;
    if (!writer.write(d.systemFolder, f.name, fileBytes(f.kind, f.name, version, f.imports, f.date), f.date,
                      f.attributes)) {
      error = writer.error();
      return false;
    }
  }
  return true;
}

bool writeInstallationSource(MachineWriter& writer, std::string& error) {
  for (const auto& f : systemFiles()) {
    // Entries with no source form have nothing on D:\I386.
    if (f.source == SourceForm::None) continue;
    // The original of a file that is empty or broken in the system folder is a whole library.
    const FileKind kind = f.kind == FileKind::Empty || f.kind == FileKind::NotPe ? FileKind::Library : f.kind;
    if (!writeSourceFile(writer, kSourceFolder, f.name, f.source,
                         fileBytes(kind, f.name, f.original, f.imports, kSourceDay), error))
      return false;
  }
  for (const auto& f : sourceFiles()) {
    if (!writeSourceFile(writer, kSourceFolder, f.name, f.form,
                         fileBytes(f.kind, f.name, f.version, "kernel32.dll", kSourceDay), error))
      return false;
  }
  return true;
}

bool writeOtherFiles(MachineWriter& writer, const platform::MachineDescription& d, std::string& error) {
  for (const auto& f : otherFiles()) {
    const std::string folder = expandFolders(f.folder, d);
    std::string bytes = fileBytes(f.kind, f.name, f.version, f.imports, f.date);
    // Batch files get a fixed two-line script in place of the bytes fileBytes made.
    if (endsWith(f.name, ".bat")) bytes = "@ECHO OFF\r\ncls\r\n";
    if (!writer.write(folder, f.name, bytes, f.date)) {
      error = writer.error();
      return false;
    }
  }
  return true;
}

}  // namespace corvalis::setup::demo
