// A second opinion on the reader: images that real Windows toolchains made (tests/toolchain, built by
// its make_images.sh), read by our reader and by binutils' objdump -p run now, and for what objdump
// does not show, by the readers make_images.sh recorded: llvm-readobj (delay-load imports) and
// windres (the version resource). Any difference fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pe/image.h"
#include "pe/version_resource.h"

namespace corvalis::pe {
namespace {

// The images and an expected folder of recorded reader output live under a folder fixed at build
// time; each name in kImages becomes one parameter of every TEST_P below, so all six images run
// every check.
const std::filesystem::path kFolder = CORVALIS_PE_TOOLCHAIN_IMAGES;
const char* const kImages[] = {"sample32.dll", "sample64.dll", "client32.exe",
                               "client64.exe", "delay32.exe",  "delay64.exe"};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// recorded-output parsers turn into no modules or tables, so the size and emptiness assertions
// then fail.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// LC_ALL=C keeps objdump's headings untranslated so the regexes in parseObjdump match them; stderr
// is folded into the text so SetUp can show why objdump failed. If popen fails the result is
// empty, and SetUp's "file format pei-" check reports it.
std::string objdump(const std::filesystem::path& image) {
  const std::string command = "LC_ALL=C objdump -p '" + image.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  // fread returns 0 at end of output or on error, which ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

// Splits on '\n' without keeping it; a last line with no newline is still kept, and a trailing
// newline adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// std::stoull stops at the first non-hex character, so "00004062 SAMPLE.dll" gives 0x4062 and
// "0x2102" gives 0x2102; text with no hex digits at its start throws, which gtest reports as a
// failure.
std::uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

// What objdump -p says of an image.
struct Objdump {
  std::map<std::string, std::string> fields;  // "SizeOfImage" -> "00007000"
  // One entry per "Entry N" line, in objdump's order, so the index is the data directory number.
  std::vector<DataDirectory> directories;
  // One per import descriptor row, filled in by the DLL Name and thunk lines that follow it.
  struct Module {
    std::string name;
    std::uint32_t timeDateStamp = 0, forwarderChain = 0;
    std::vector<ImportedFunction> functions;
  };
  std::vector<Module> imports;
  struct Export {
    std::uint32_t ordinal = 0, rva = 0;
    std::string forwarder;
  };
  // Set when the "The Export Tables" heading appears; images without exports never print it.
  bool hasExports = false;
  std::map<std::string, std::string> exportFields;  // "Name" -> "00004062 SAMPLE.dll"
  // Taken from the "Export Address Table -- Ordinal Base" heading; exportNames adds it to
  // objdump's bracketed index to get an ordinal.
  std::uint32_t ordinalBase = 0;
  std::vector<Export> exportAddresses;                             // entries that are not 0
  std::vector<std::pair<std::uint32_t, std::string>> exportNames;  // (ordinal, name) in table order
  // One per resource leaf, with type, name and language ids taken from the last directory entries
  // seen at each level.
  std::vector<ResourceData> resources;
};

// A line-driven state machine: headings switch the current part, and each part tries only its own
// regexes. The regexes are static, so they are compiled once for all six images.
Objdump parseObjdump(const std::string& text) {
  Objdump o;
  const std::vector<std::string> lines = linesOf(text);
  // A header line "Name value"; regex_match needs the whole line to fit, so heading lines with a
  // colon or a space in the name are left out.
  static const std::regex field(R"re(^([A-Za-z0-9/]+)\s+(\S.*)$)re");
  // regex_search, so text after the size column is ignored; the RVA column takes 8 to 16 hex
  // digits so that it fits both PE32 and PE32+ output.
  static const std::regex directory(R"re(^Entry ([0-9a-f]) ([0-9a-f]{8,16}) ([0-9a-f]{8}) )re");
  // An import descriptor row: a space, the row's address, a tab, then five 8-digit columns; the
  // third and fourth are used as time stamp and forwarder chain, and the fifth must be non-zero
  // for the row to start a module.
  static const std::regex descriptor(
      R"re(^ ([0-9a-f]{8})\t([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8})$)re");
  static const std::regex dllName(R"re(^\tDLL Name: (.*)$)re");
  static const std::regex thunk(R"re(^\t([0-9a-f]+)\t +([0-9]+)  (.*)$)re");
  // The label is matched lazily, so the spaces before the tabs stay out of the key, e.g.
  // "Time/Date stamp".
  static const std::regex exportField(R"re(^([A-Za-z/ ]+?)\s*\t+(.*)$)re");
  static const std::regex exportBase(R"re(^Export Address Table -- Ordinal Base ([0-9]+))re");
  // The second bracketed number is the ordinal; the optional text after "--" is a forwarder's
  // target.
  static const std::regex exportAddress(
      R"re(^\t\[ *([0-9]+)\] \+base\[ *([0-9]+)\] ([0-9a-f]+) (Export|Forwarder) RVA(?: -- (.*))?$)re");
  static const std::regex exportName(R"re(^\t\[ *([0-9]+)\] (.+)$)re");
  // The run of spaces after the three-digit offset encodes the entry's depth; resourceLeaf does
  // not capture it because a leaf always uses the ids of the entries above it.
  static const std::regex resourceEntry(
      R"re(^[0-9a-f]{3}( +)Entry: ID: 0x([0-9a-f]+), Value: 0x([0-9a-f]+)$)re");
  static const std::regex resourceLeaf(
      R"re(^[0-9a-f]{3} +Leaf: Addr: 0x([0-9a-f]+), Size: 0x([0-9a-f]+), Codepage: ([0-9]+)$)re");
  enum class Part { Headers, Imports, Exports, ExportAddresses, ExportNames, Resources, Other };
  Part part = Part::Headers;
  // Current type, name and language ids, indexed by level; they carry over until an entry at the
  // same level replaces them.
  std::uint32_t ids[3] = {};
  std::smatch m;
  for (const std::string& line : lines) {
    if (line.rfind("The Import Tables", 0) == 0) part = Part::Imports;
    // The comma operator sets both the part and hasExports in one statement.
    if (line.rfind("The Export Tables", 0) == 0) part = Part::Exports, o.hasExports = true;
    if (line.rfind("The .rsrc Resource Directory", 0) == 0) part = Part::Resources;
    // Ends resource parsing, so the relocation rows that follow are not matched as resource lines.
    if (line.rfind("PE File Base Relocations", 0) == 0) part = Part::Other;
    // This heading and the name-table heading are handled before the switch and skipped with
    // continue, so they are never parsed as fields of the part they end.
    if (std::regex_search(line, m, exportBase)) {
      part = Part::ExportAddresses;
      o.ordinalBase = static_cast<std::uint32_t>(std::stoul(m[1]));
      continue;
    }
    if (line.rfind("[Ordinal/Name Pointer] Table", 0) == 0) {
      part = Part::ExportNames;
      continue;
    }
    switch (part) {
      case Part::Headers:
        if (std::regex_search(line, m, directory)) {
          o.directories.push_back(
              {static_cast<std::uint32_t>(hex(m[2])), static_cast<std::uint32_t>(hex(m[3]))});
        } else if (std::regex_match(line, m, field)) {
          o.fields.emplace(m[1], m[2]);
        }
        break;
      case Part::Imports:
        // Rows with a zero in the fifth column, such as the null descriptor that ends the table,
        // start no module.
        if (std::regex_match(line, m, descriptor) && hex(m[5]) != 0) {
          o.imports.push_back(
              {"", static_cast<std::uint32_t>(hex(m[3])), static_cast<std::uint32_t>(hex(m[4])), {}});
        } else if (std::regex_match(line, m, dllName) && !o.imports.empty()) {
          o.imports.back().name = m[1];
        } else if (std::regex_match(line, m, thunk) && !o.imports.empty()) {
          ImportedFunction f;
          const auto number = static_cast<std::uint16_t>(std::stoul(m[2]));
          // A named import stores the number as its hint; an ordinal import stores it as its
          // ordinal and leaves name empty.
          if (m[3] == "<none>") {
            f.ordinal = number;
          } else {
            f.hint = number;
            f.name = m[3];
          }
          o.imports.back().functions.push_back(f);
        }
        break;
      case Part::Exports:
        // emplace keeps the first value for a label; a later line with the same label does not
        // overwrite it.
        if (std::regex_match(line, m, exportField)) o.exportFields.emplace(m[1], m[2]);
        break;
      case Part::ExportAddresses:
        if (std::regex_match(line, m, exportAddress)) {
          // An "Export RVA" line has no "--" part, so its forwarder is the empty string; this
          // matches what the reader stores for an export that is not forwarded.
          o.exportAddresses.push_back({static_cast<std::uint32_t>(std::stoul(m[2])),
                                       static_cast<std::uint32_t>(hex(m[3])),
                                       m[5].matched ? m[5].str() : ""});
        }
        break;
      case Part::ExportNames:
        if (std::regex_match(line, m, exportName)) {
          // objdump's index counts from 0 within the table; adding the base gives the ordinal,
          // e.g. base 1 and index [ 2] give ordinal 3.
          o.exportNames.emplace_back(o.ordinalBase + static_cast<std::uint32_t>(std::stoul(m[1])), m[2]);
        }
        break;
      case Part::Resources:
        if (std::regex_match(line, m, resourceEntry)) {
          // Three levels, each indented two more: type, name, language.
          const std::size_t level = (m[1].length() - 3) / 2;
          if (level < 3) ids[level] = static_cast<std::uint32_t>(hex(m[2]));
        } else if (std::regex_match(line, m, resourceLeaf)) {
          // Each leaf becomes one ResourceData; the ids are cut to 16 bits, so a name or type
          // given as a string offset would not survive.
          o.resources.push_back({static_cast<std::uint16_t>(ids[0]), static_cast<std::uint16_t>(ids[1]),
                                 static_cast<std::uint16_t>(ids[2]), static_cast<std::uint32_t>(hex(m[1])),
                                 static_cast<std::uint32_t>(hex(m[2])),
                                 static_cast<std::uint32_t>(std::stoul(m[3]))});
        }
        break;
      case Part::Other:
        break;
    }
  }
  return o;
}

// source is declared before image, so it is built first and destroyed last; Image::open is handed
// the source by reference. If the file cannot be opened, image keeps its initial value and SetUp's
// assertion reports the source.
struct Opened {
  std::unique_ptr<FileSource> source;
  Result<Image> image{Error::None};
  explicit Opened(const std::filesystem::path& path) : source(FileSource::open(path)) {
    if (source) image = Image::open(*source);
  }
};

// Parameterized by an image file name from kImages; every test gets a freshly opened image and its
// own parse of objdump's output.
class ToolchainImages : public ::testing::TestWithParam<const char*> {
 protected:
  // The order matters: the image is opened and checked before objdump runs, and a failed ASSERT
  // ends the test before dump_ is filled. The "file format pei-" check catches a missing objdump
  // or an image it cannot read, rather than letting every comparison fail against an empty dump.
  void SetUp() override {
    path_ = kFolder / GetParam();
    opened_ = std::make_unique<Opened>(path_);
    ASSERT_TRUE(opened_->source) << path_;
    ASSERT_TRUE(opened_->image) << errorText(opened_->image.error());
    const std::string text = objdump(path_);
    ASSERT_NE(text.find("file format pei-"), std::string::npos) << "objdump -p failed:\n" << text;
    dump_ = parseObjdump(text);
  }
  // Valid only after SetUp's assertions have passed.
  const Image& image() const { return *opened_->image; }

  std::filesystem::path path_;
  std::unique_ptr<Opened> opened_;
  Objdump dump_;
};

TEST_P(ToolchainImages, HeadersAgreeWithObjdump) {
  const Headers& h = image().headers();
  // Compares a header field by the hex number before the first space or tab, e.g. "010b\t(PE32)"
  // gives 0x10b. A missing field returns all ones, so the EXPECT_EQ that uses it fails too.
  const auto field = [&](const std::string& name) {
    const auto it = dump_.fields.find(name);
    EXPECT_NE(it, dump_.fields.end()) << name;
    return it == dump_.fields.end() ? ~std::uint64_t{0}
                                    : hex(it->second.substr(0, it->second.find_first_of(" \t")));
  };
  // Version fields are printed in decimal, e.g. "14", so they are parsed in base 10.
  const auto decimal = [&](const std::string& name) {
    const auto it = dump_.fields.find(name);
    EXPECT_NE(it, dump_.fields.end()) << name;
    return it == dump_.fields.end() ? ~std::uint64_t{0} : std::stoull(it->second);
  };
  EXPECT_EQ(h.characteristics, field("Characteristics"));
  EXPECT_EQ(h.magic, field("Magic"));
  EXPECT_EQ(h.linkerMajor, decimal("MajorLinkerVersion"));
  EXPECT_EQ(h.linkerMinor, decimal("MinorLinkerVersion"));
  EXPECT_EQ(h.sizeOfCode, field("SizeOfCode"));
  EXPECT_EQ(h.sizeOfInitializedData, field("SizeOfInitializedData"));
  EXPECT_EQ(h.sizeOfUninitializedData, field("SizeOfUninitializedData"));
  EXPECT_EQ(h.entryPoint, field("AddressOfEntryPoint"));
  EXPECT_EQ(h.baseOfCode, field("BaseOfCode"));
  EXPECT_EQ(h.imageBase, field("ImageBase"));
  EXPECT_EQ(h.sectionAlignment, field("SectionAlignment"));
  EXPECT_EQ(h.fileAlignment, field("FileAlignment"));
  EXPECT_EQ(h.osMajor, decimal("MajorOSystemVersion"));
  EXPECT_EQ(h.osMinor, decimal("MinorOSystemVersion"));
  EXPECT_EQ(h.imageMajor, decimal("MajorImageVersion"));
  EXPECT_EQ(h.imageMinor, decimal("MinorImageVersion"));
  EXPECT_EQ(h.subsystemMajor, decimal("MajorSubsystemVersion"));
  EXPECT_EQ(h.subsystemMinor, decimal("MinorSubsystemVersion"));
  EXPECT_EQ(h.sizeOfImage, field("SizeOfImage"));
  EXPECT_EQ(h.sizeOfHeaders, field("SizeOfHeaders"));
  EXPECT_EQ(h.checkSum, field("CheckSum"));
  EXPECT_EQ(h.subsystem, field("Subsystem"));
  EXPECT_EQ(h.dllCharacteristics, field("DllCharacteristics"));
  EXPECT_EQ(h.numberOfRvaAndSizes, field("NumberOfRvaAndSizes"));
  // ASSERT, not EXPECT, because the loop below indexes dump_.directories up to kDirectoryCount.
  ASSERT_EQ(dump_.directories.size(), kDirectoryCount);
  for (std::size_t i = 0; i < kDirectoryCount; ++i) {
    EXPECT_EQ(h.directories[i].rva, dump_.directories[i].rva) << "directory " << i;
    EXPECT_EQ(h.directories[i].size, dump_.directories[i].size) << "directory " << i;
  }
}

// Modules are compared by position, so the reader must list them in descriptor order, as objdump
// does.
TEST_P(ToolchainImages, ImportsAgreeWithObjdump) {
  const ImportTable table = image().imports();
  EXPECT_EQ(table.error, Error::None);
  // All six images import from KERNEL32.dll at load time, so an empty dump means the parser missed
  // the table.
  ASSERT_FALSE(dump_.imports.empty());
  ASSERT_EQ(table.modules.size(), dump_.imports.size());
  for (std::size_t i = 0; i < table.modules.size(); ++i) {
    const ImportedModule& ours = table.modules[i];
    const Objdump::Module& theirs = dump_.imports[i];
    EXPECT_EQ(ours.name, theirs.name);
    EXPECT_EQ(ours.timeDateStamp, theirs.timeDateStamp) << ours.name;
    EXPECT_EQ(ours.forwarderChain, theirs.forwarderChain) << ours.name;
    EXPECT_EQ(ours.functions, theirs.functions) << ours.name;
  }
}

TEST_P(ToolchainImages, ExportsAgreeWithObjdump) {
  const ExportTable table = image().exports();
  EXPECT_EQ(table.present, dump_.hasExports);
  // Images without an export table stop here, once present agrees with objdump.
  if (!dump_.hasExports) return;
  EXPECT_EQ(table.error, Error::None);
  const auto exportField = [&](const std::string& name) {
    const auto it = dump_.exportFields.find(name);
    EXPECT_NE(it, dump_.exportFields.end()) << name;
    return it == dump_.exportFields.end() ? std::string() : it->second;
  };
  EXPECT_EQ(table.characteristics, hex(exportField("Export Flags")));
  EXPECT_EQ(table.timeDateStamp, hex(exportField("Time/Date stamp")));
  // objdump prints the version as "major/minor" in decimal, so the reader's numbers are compared
  // as that text, e.g. "0/0".
  EXPECT_EQ(std::to_string(table.majorVersion) + "/" + std::to_string(table.minorVersion),
            exportField("Major/Minor"));
  // The Name field holds the RVA and then the name, e.g. "00004062 SAMPLE.dll"; the text after the
  // first space is compared.
  EXPECT_EQ(exportField("Name").substr(exportField("Name").find(' ') + 1), table.moduleName);
  EXPECT_EQ(table.ordinalBase, std::stoul(exportField("Ordinal Base")));
  EXPECT_EQ(table.ordinalBase, dump_.ordinalBase);

  // The named entries in the name table's order, then the others in ordinal order.
  std::vector<std::pair<std::uint32_t, std::string>> ourNames;
  // Keyed by ordinal; emplace keeps the first of two functions with the same ordinal, so a
  // duplicate would leave the map short and fail the size assertion below.
  std::map<std::uint32_t, const ExportedFunction*> byOrdinal;
  for (const ExportedFunction& f : table.functions) {
    if (!f.name.empty()) ourNames.emplace_back(f.ordinal, f.name);
    byOrdinal.emplace(f.ordinal, &f);
  }
  EXPECT_EQ(ourNames, dump_.exportNames);
  // objdump lists only non-zero address entries, so the reader's function list must hold exactly
  // those ordinals.
  ASSERT_EQ(byOrdinal.size(), dump_.exportAddresses.size());
  for (const Objdump::Export& e : dump_.exportAddresses) {
    const auto it = byOrdinal.find(e.ordinal);
    ASSERT_NE(it, byOrdinal.end()) << e.ordinal;
    EXPECT_EQ(it->second->rva, e.rva) << e.ordinal;
    EXPECT_EQ(it->second->forwarder, e.forwarder) << e.ordinal;
  }
}

// If objdump lists several version leaves, the last one is kept. findResource with std::nullopt
// asks for a version resource of any name.
TEST_P(ToolchainImages, VersionResourceLiesWhereObjdumpFindsIt) {
  std::optional<ResourceData> theirs;
  for (const ResourceData& r : dump_.resources)
    if (r.type == kResourceVersion) theirs = r;
  ASSERT_TRUE(theirs);
  const auto ours = image().findResource(kResourceVersion, std::nullopt);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->id, theirs->id);
  EXPECT_EQ(ours->language, theirs->language);
  EXPECT_EQ(ours->rva, theirs->rva);
  EXPECT_EQ(ours->size, theirs->size);
  EXPECT_EQ(ours->codePage, theirs->codePage);
  const auto block = image().versionResource();
  ASSERT_TRUE(block);
  // The block versionResource returns must be the whole leaf, no more and no less.
  EXPECT_EQ(block->size(), theirs->size);
}

// The delay-load imports as llvm-readobj read them when the images were made.
struct DelayModule {
  std::string name;
  std::uint32_t attributes = 0;
  std::vector<ImportedFunction> functions;
};
// Only lines inside a "DelayImport {" block count; a top-level "Import {" or "}" closes it, and
// the inner lines are indented, so they never equal "}".
std::vector<DelayModule> recordedDelayImports(const std::string& text) {
  std::vector<DelayModule> modules;
  static const std::regex name(R"re(^  Name: (.*)$)re");
  static const std::regex attributes(R"re(^  Attributes: 0x([0-9A-F]+)$)re");
  // "    Symbol: Name (hint)"; an empty name before the parenthesis marks an import by ordinal,
  // and the number is then the ordinal.
  static const std::regex symbol(R"re(^    Symbol: (.*) \(([0-9]+)\)$)re");
  bool inDelay = false;
  std::smatch m;
  for (const std::string& line : linesOf(text)) {
    if (line == "DelayImport {") {
      inDelay = true;
      modules.emplace_back();
    } else if (line == "Import {" || line == "}") {  // a block of the load-time table, or the end of one
      inDelay = false;
    } else if (inDelay && std::regex_match(line, m, name)) {
      modules.back().name = m[1];
    } else if (inDelay && std::regex_match(line, m, attributes)) {
      modules.back().attributes = static_cast<std::uint32_t>(hex(m[1]));
    } else if (inDelay && std::regex_match(line, m, symbol)) {
      ImportedFunction f;
      const auto number = static_cast<std::uint16_t>(std::stoul(m[2]));
      if (m[1].length() == 0) {
        f.ordinal = number;
      } else {
        f.name = m[1];
        f.hint = number;
      }
      modules.back().functions.push_back(f);
    }
  }
  return modules;
}

// Attributes are recorded but not compared; only module names and functions are.
TEST_P(ToolchainImages, DelayImportsAgreeWithLlvmReadobj) {
  const auto recorded =
      recordedDelayImports(readText(kFolder / "expected" / (std::string(GetParam()) + ".readobj.txt")));
  const ImportTable table = image().delayImports();
  EXPECT_EQ(table.error, Error::None);
  // Only the delay*.exe images should have delay-load imports; an image whose name does not start
  // with "delay" must have none.
  EXPECT_EQ(table.modules.empty(), std::string(GetParam()).rfind("delay", 0) != 0);
  ASSERT_EQ(table.modules.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(table.modules[i].name, recorded[i].name);
    EXPECT_EQ(table.modules[i].functions, recorded[i].functions) << recorded[i].name;
  }
}

// The version resource as windres decompiled it from the image when the images were made.
struct RecordedVersion {
  std::uint16_t language = 0;
  // FILEVERSION and PRODUCTVERSION become two entries each, with MS and LS added to the name.
  std::map<std::string, std::uint32_t> numbers;  // "FILEOS" -> 0x40004; FILEVERSION as two words
  std::vector<StringTable> tables;
  std::vector<Translation> translations;
};

// An .rc string literal's characters (escapes \ooo, \\, \", \n) as Windows-1252 text.
std::string rcString(const std::string& literal) {
  std::string out;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    // A backslash as the last character is kept as it is.
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    const char c = literal[++i];
    if (c >= '0' && c <= '7') {
      // Up to three octal digits, so "\251" gives byte 0xA9; i is left on the last digit for the
      // loop's ++i.
      std::size_t end = i;
      while (end < literal.size() && end < i + 3 && literal[end] >= '0' && literal[end] <= '7') ++end;
      out += static_cast<char>(std::stoi(literal.substr(i, end - i), nullptr, 8));
      i = end - 1;
    } else {
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
  }
  return out;
}

RecordedVersion recordedVersion(const std::string& text) {
  RecordedVersion v;
  // The regexes expect windres's layout, where indentation tells statements, blocks and values
  // apart.
  static const std::regex language(R"re(^LANGUAGE ([0-9]+), ([0-9]+)$)re");
  static const std::regex version(
      R"re(^ (FILEVERSION|PRODUCTVERSION) ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)$)re");
  static const std::regex number(
      R"re(^ (FILEFLAGSMASK|FILEFLAGS|FILEOS|FILETYPE|FILESUBTYPE) 0x([0-9a-f]+)$)re");
  static const std::regex table(R"re(^    BLOCK "([0-9A-Fa-f]{8})"$)re");
  static const std::regex value(R"re(^      VALUE "([^"]*)", L?"((?:[^"\\]|\\.)*)"$)re");
  static const std::regex translation(R"re(^    VALUE "Translation", (.*)$)re");
  std::smatch m;
  for (const std::string& line : linesOf(text)) {
    if (std::regex_match(line, m, language)) {
      // Builds a language id as primary | sub << 10, e.g. "LANGUAGE 9, 1" gives 0x0409.
      v.language = static_cast<std::uint16_t>(std::stoul(m[1]) | (std::stoul(m[2]) << 10));
    } else if (std::regex_match(line, m, version)) {
      // Packs two parts into each word, e.g. "FILEVERSION 6, 0, 2800, 1106" gives MS 0x00060000
      // and LS 0x0AF00452.
      v.numbers[m[1].str() + "MS"] = static_cast<std::uint32_t>((std::stoul(m[2]) << 16) | std::stoul(m[3]));
      v.numbers[m[1].str() + "LS"] = static_cast<std::uint32_t>((std::stoul(m[4]) << 16) | std::stoul(m[5]));
    } else if (std::regex_match(line, m, number)) {
      v.numbers[m[1]] = static_cast<std::uint32_t>(hex(m[2]));
    } else if (std::regex_match(line, m, table)) {
      // Each BLOCK line with an 8-hex-digit key opens a string table; later VALUE lines go into
      // the newest one.
      v.tables.push_back({m[1], {}});
    } else if (std::regex_match(line, m, value) && !v.tables.empty()) {
      v.tables.back().strings.emplace_back(m[1], rcString(m[2]));
    } else if (std::regex_match(line, m, translation)) {
      // Commas become spaces so the words read in pairs; base 0 accepts both "0x409" and "1200". A
      // last word without a partner is dropped.
      std::istringstream words(std::regex_replace(m[1].str(), std::regex(","), " "));
      for (std::string languageWord, codePageWord; words >> languageWord >> codePageWord;) {
        v.translations.push_back({static_cast<std::uint16_t>(std::stoul(languageWord, nullptr, 0)),
                                  static_cast<std::uint16_t>(std::stoul(codePageWord, nullptr, 0))});
      }
    }
  }
  return v;
}

// Compares the reader's parse of the image's version block with what windres recorded, field by
// field, then the string tables and translations as wholes.
TEST_P(ToolchainImages, VersionFieldsAgreeWithWindres) {
  const RecordedVersion theirs =
      recordedVersion(readText(kFolder / "expected" / (std::string(GetParam()) + ".rc")));
  ASSERT_FALSE(theirs.tables.empty());
  const auto block = image().versionResource();
  ASSERT_TRUE(block);
  const auto info = parseVersionInfo(*block);
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->fixed);
  const FixedFileInfo& f = *info->fixed;
  const auto number = [&](const std::string& name) {
    const auto it = theirs.numbers.find(name);
    return it == theirs.numbers.end() ? 0u : it->second;  // windres leaves out what is 0
  };
  EXPECT_EQ(f.signature, kFixedFileInfoSignature);
  EXPECT_EQ(f.fileVersionMS, number("FILEVERSIONMS"));
  EXPECT_EQ(f.fileVersionLS, number("FILEVERSIONLS"));
  EXPECT_EQ(f.productVersionMS, number("PRODUCTVERSIONMS"));
  EXPECT_EQ(f.productVersionLS, number("PRODUCTVERSIONLS"));
  EXPECT_EQ(f.flagsMask, number("FILEFLAGSMASK"));
  EXPECT_EQ(f.flags, number("FILEFLAGS"));
  EXPECT_EQ(f.os, number("FILEOS"));
  EXPECT_EQ(f.type, number("FILETYPE"));
  EXPECT_EQ(f.subtype, number("FILESUBTYPE"));
  EXPECT_EQ(info->stringTables, theirs.tables);
  ASSERT_TRUE(info->translations);
  EXPECT_EQ(*info->translations, theirs.translations);
  // The resource directory's language must equal the LANGUAGE statement that windres wrote.
  EXPECT_EQ(image().findResource(kResourceVersion, std::nullopt)->language, theirs.language);

  // VerQueryValue's view of the same block.
  EXPECT_EQ(queryVersionValue(*block, "\\StringFileInfo\\040904B0\\LegalCopyright"),
            std::string("Copyright \xA9 2001-2008") + '\0');
}

// gtest names allow only letters, digits and underscores, so "sample32.dll" becomes
// "sample32_dll".
INSTANTIATE_TEST_SUITE_P(Images, ToolchainImages, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace corvalis::pe
