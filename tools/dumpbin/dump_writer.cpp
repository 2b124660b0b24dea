#include "tools/dumpbin/dump_writer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace corvalis::dumpbin {
namespace {

constexpr std::string_view kEol = "\r\n";

// Names come from the file: a CR or LF inside one would split it into lines the readers take for
// something else, so every control character shows as "?".
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

class Dump {
 public:
  void line(std::string_view text = {}) {
    out_ += text;
    out_ += kEol;
  }
  template <typename... Args>
  void format(const char* pattern, Args... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    if (n > 0) out_.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
  }
  void append(std::string_view text) { out_ += text; }
  void end() { out_ += kEol; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

void writeTitle(Dump& dump, const pe::Image* image, std::string_view moduleName) {
  dump.line();
  dump.line("Dump of file " + printable(moduleName));
  dump.line();
  if (image == nullptr) return;
  dump.line(image->headers().isDll() ? "File Type: DLL" : "File Type: EXECUTABLE IMAGE");
}

void writeModuleList(Dump& dump, std::string_view heading, const pe::ImportTable& table) {
  if (table.modules.empty()) return;
  dump.line();
  dump.line(heading);
  dump.line();
  for (const pe::ImportedModule& module : table.modules) dump.line("    " + printable(module.name));
}

void writeDependents(Dump& dump, const pe::Image& image) {
  writeModuleList(dump, "  Image has the following dependencies:", image.imports());
  writeModuleList(dump, "  Image has the following delay load dependencies:", image.delayImports());
}

void writeExports(Dump& dump, const pe::Image& image) {
  const pe::ExportTable table = image.exports();
  if (!table.present) return;
  dump.line();
  dump.line("  Section contains the following exports for " + printable(table.moduleName));
  dump.line();
  dump.format("    %08X characteristics", table.characteristics);
  dump.end();
  dump.format("    %08X time date stamp", table.timeDateStamp);
  dump.end();
  dump.format("    %5u.%02u version", table.majorVersion, table.minorVersion);
  dump.end();
  dump.format("    %8u ordinal base", table.ordinalBase);
  dump.end();
  dump.format("    %8u number of functions", table.numberOfFunctions);
  dump.end();
  dump.format("    %8u number of names", table.numberOfNames);
  dump.end();
  dump.line();
  dump.line("    ordinal hint RVA      name");
  dump.line();
  for (const pe::ExportedFunction& f : table.functions) {
    dump.format("    %7u ", f.ordinal);
    if (f.hint)
      dump.format("%4X ", *f.hint);
    else
      dump.append("     ");
    // The reader takes the last word of the line as the exported name, so a forwarder stands before it.
    if (!f.forwarder.empty())
      dump.append("(forwarded to " + printable(f.forwarder) + ") ");
    else
      dump.format("%08X ", f.rva);
    dump.line(f.name.empty() ? std::string("[NONAME]") : printable(f.name));
  }
  dump.line();
}

void writeImportList(Dump& dump, const pe::ImportTable& table, std::string_view kind) {
  for (const pe::ImportedModule& module : table.modules) {
    dump.line("    " + printable(module.name));
    dump.format("    %17zu functions", module.functions.size());
    dump.line(kind);
    dump.format("    %17X time date stamp", module.timeDateStamp);
    dump.end();
    dump.format("    %17X index of first forwarder reference", module.forwarderChain);
    dump.end();
    dump.line("                      names as hint and name, ordinals by number");
    // The blank line holds one blank: a reader that drops empty lines before counting the five lines
    // after the DLL's name still counts it, so the first function is never taken for a header.
    dump.line(" ");
    for (const pe::ImportedFunction& f : module.functions) {
      if (f.ordinal)
        dump.format("                     Ordinal %5u", *f.ordinal);
      else {
        dump.format("    %17X ", f.hint);
        dump.append(printable(f.name));
      }
      dump.end();
    }
    dump.line();
  }
}

void writeImports(Dump& dump, const pe::Image& image) {
  const pe::ImportTable imports = image.imports();
  const pe::ImportTable delayed = image.delayImports();
  if (imports.modules.empty() && delayed.modules.empty()) return;
  dump.line();
  dump.line("  Section contains the following imports:");
  dump.line();
  // Delay-load DLLs follow in the same list and shape: a heading between them would be read as a
  // function of the DLL before it.
  writeImportList(dump, imports, "");
  writeImportList(dump, delayed, " (delay load)");
}

void writeSummary(Dump& dump, const pe::Image& image) {
  dump.line();
  dump.line("  Summary");
  dump.line();
  for (const pe::Section& s : image.sections()) {
    dump.format("    %8X ", s.virtualSize != 0 ? s.virtualSize : s.sizeOfRawData);
    dump.line(printable(s.name));
  }
}

}  // namespace

std::string writeDump(DumpKind kind, const pe::Image* image, std::string_view moduleName) {
  Dump dump;
  writeTitle(dump, image, moduleName);
  if (image == nullptr) {
    // Four lines and no more before "  Summary": that is how the dependency listing knows the file
    // for one that is not a PE image.
    dump.line("File Type: UNKNOWN (no PE signature found)");
    dump.line("  Summary");
    return dump.take();
  }
  switch (kind) {
    case DumpKind::Dependents:
      writeDependents(dump, *image);
      break;
    case DumpKind::Exports:
      writeExports(dump, *image);
      break;
    case DumpKind::Imports:
      writeImports(dump, *image);
      break;
  }
  writeSummary(dump, *image);
  return dump.take();
}

}  // namespace corvalis::dumpbin
