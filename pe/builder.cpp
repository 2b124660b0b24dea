/*
 * Builds PE images, plus minimal NE images, from a spec. layOut gives each section an aligned RVA
 * and fills it through writeCode, writeExports, writeImports and writeResources, which return or
 * set data directories. It then writes the DOS header, PE headers and section table, appends the
 * section bytes and patches the checksum. A zero-fill section splits the result into head, filler
 * count and tail: writeImage streams the zeros, while buildImage joins everything into one string.
 * imageChecksum recomputes the header checksum of any image, and makeVersionInfo fills a version
 * resource with a fixed set of strings.
 */
#include "pe/builder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace corvalis::pe {
namespace {

// Every RVA is rounded to kSectionAlignment and every raw size and file offset to kFileAlignment.
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kFileAlignment = 0x200;
// The PE signature starts here; writeDosHeader pads its header and stub up to this offset.
constexpr std::uint32_t kNewHeaderOffset = 0x80;
// CheckSum sits 64 bytes into the optional header, after the 4-byte signature and 20-byte file
// header, for both PE32 and PE32+: 0x80 + 88 = 0xD8.
constexpr std::uint32_t kCheckSumOffset = kNewHeaderOffset + 4 + 20 + 64;

constexpr std::uint32_t kCode = 0x60000020;       // code, execute, read
constexpr std::uint32_t kReadOnly = 0x40000040;   // initialised data, read
constexpr std::uint32_t kReadWrite = 0xC0000040;  // initialised data, read, write

// Rounds up to a multiple of a nonzero alignment, e.g. alignUp(0x201, 0x200) = 0x400; alignUp(0,
// 0x200) stays 0.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// These machines get the PE32+ optional header and 8-byte thunks; every other machine gets PE32.
bool is64BitMachine(std::uint16_t machine) {
  return machine == kMachineAmd64 || machine == kMachineIa64 || machine == kMachineArm64;
}

// Little-endian bytes with patching by offset.
class Bytes {
 public:
  std::size_t size() const { return data_.size(); }
  void u8(std::uint8_t v) { data_ += static_cast<char>(v); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  // Appends the string plus a terminating zero, the form export, import and DLL names need.
  void text(std::string_view s) {
    data_ += s;
    data_ += '\0';
  }
  void raw(std::string_view s) { data_ += s; }
  void zeros(std::size_t n) { data_.append(n, '\0'); }
  // Pads with zeros until the size is a multiple of a; nothing is added when already aligned.
  void alignTo(std::size_t a) { zeros(alignUp(data_.size(), a) - data_.size()); }
  // Overwrites bytes already in the buffer and never grows it, so the caller must have reserved at
  // + 4 bytes first.
  void patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void patch16(std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) data_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  // Mutable access lets layOut append section bytes straight into the header buffer and move the
  // string out.
  std::string& str() { return data_; }

 private:
  // Least significant byte first, so u16(0x5A4D) appends 4D then 5A.
  void put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) data_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::string data_;
};

struct SectionOut {
  std::string name;
  std::uint32_t rva = 0;
  std::uint32_t characteristics = 0;
  Bytes data;
  std::uint64_t zeroFill = 0;  // a section of zeros only: nothing in `data`
  // For a zero-fill section the size comes from zeroFill. The value feeds VirtualSize, raw size
  // and the next section's RVA.
  std::uint64_t contentSize() const { return zeroFill != 0 ? zeroFill : data.size(); }
};

struct Layout {
  std::string head;  // headers and every section before the filler
  // The number of zero bytes between head and tail, already rounded to the file alignment.
  std::uint64_t filler = 0;
  std::string tail;  // the sections after it
};

// The code section: the entry point, then one stub per export, each returning 0.
std::uint32_t exportStubOffset(std::size_t index) { return 16 + 4 * static_cast<std::uint32_t>(index); }

// Writes the entry code at offset 0 and pads it to 16 bytes, then one 4-byte stub per export, so
// stub i lies at 16 + 4i (export 2 at 24). Machines other than i386 and AMD64 get zeros only.
void writeCode(SectionOut& text, const ImageSpec& spec) {
  const bool x86 = spec.machine == kMachineI386 || spec.machine == kMachineAmd64;
  if (x86 && spec.dll) {
    // mov eax, 1 ; ret (12 bytes of arguments on i386): DllMain says yes.
    text.data.raw(spec.machine == kMachineI386 ? std::string_view("\xB8\x01\x00\x00\x00\xC2\x0C\x00", 8)
                                               : std::string_view("\xB8\x01\x00\x00\x00\xC3", 6));
  } else if (x86) {
    text.data.raw("\x31\xC0\xC3");  // xor eax, eax ; ret
  }
  // The entry code is at most 8 bytes, so the subtraction cannot underflow; for non-x86 machines
  // all 16 bytes are zeros.
  text.data.zeros(16 - text.data.size());
  // Each stub is exactly 4 bytes (a 3-byte sequence plus one pad byte on x86), which keeps
  // exportStubOffset correct.
  for (std::size_t i = 0; i < spec.exports.size(); ++i)
    text.data.raw(x86 ? "\x31\xC0\xC3\x90" : std::string(4, '\0'));
}

// The export directory with its tables, names and forwarder strings, all inside the directory's range.
DataDirectory writeExports(SectionOut& s, const ImageSpec& spec, std::uint32_t textRva) {
  // ordinals[i] pairs with spec.exports[i]. Explicit ordinals are reserved first so that automatic
  // ones skip them.
  std::vector<std::uint32_t> ordinals(spec.exports.size());
  std::set<std::uint32_t> used;
  for (std::size_t i = 0; i < spec.exports.size(); ++i)
    if (spec.exports[i].ordinal) used.insert(ordinals[i] = *spec.exports[i].ordinal);
  // Automatic ordinals take the lowest unused values from ordinalBase upward, in export order.
  // Example: base 1 with explicit {2} gives three automatic exports 1, 3 and 4.
  std::uint32_t next = spec.ordinalBase;
  for (std::size_t i = 0; i < spec.exports.size(); ++i) {
    if (spec.exports[i].ordinal) continue;
    while (used.count(next) != 0) ++next;
    used.insert(ordinals[i] = next);
  }
  // The base is the lower of ordinalBase and the lowest ordinal used, so an explicit ordinal below
  // ordinalBase still maps to a nonnegative index. Example: ordinalBase 10 with explicit 5 gives
  // base 5.
  const std::uint32_t base = std::min(spec.ordinalBase, used.empty() ? spec.ordinalBase : *used.begin());
  // The function table spans base through the highest ordinal, and gaps stay zero: base 5 with
  // highest 12 gives 8 entries.
  const std::uint32_t functionCount = used.empty() ? 0 : *used.rbegin() - base + 1;
  // The loader finds names by binary search: the name table is sorted by byte value.
  std::vector<std::size_t> named;
  // Only named exports enter the name tables; unnamed ones can be reached by ordinal only.
  for (std::size_t i = 0; i < spec.exports.size(); ++i)
    if (!spec.exports[i].name.empty()) named.push_back(i);
  // std::string's operator< compares through char_traits<char>, which orders characters as
  // unsigned char, so this is byte-value order.
  std::sort(named.begin(), named.end(),
            [&](std::size_t a, std::size_t b) { return spec.exports[a].name < spec.exports[b].name; });

  const std::uint32_t start = static_cast<std::uint32_t>(s.data.size());
  const auto rvaHere = [&] { return s.rva + static_cast<std::uint32_t>(s.data.size()); };
  // The 40-byte directory comes first, then 4 bytes per function, 4 per name pointer and 2 per
  // name ordinal, then strings. With 3 functions and 2 names: functions at 40, names at 52,
  // ordinals at 60, strings from 64.
  const std::uint32_t functionsAt = start + 40;
  const std::uint32_t namesAt = functionsAt + 4 * functionCount;
  const std::uint32_t ordinalsAt = namesAt + 4 * static_cast<std::uint32_t>(named.size());
  s.data.u32(0);  // characteristics
  s.data.u32(spec.timeDateStamp);
  s.data.u16(0);
  s.data.u16(0);
  // The DLL name's RVA is unknown until the strings are appended, so its field is remembered and
  // patched later.
  const std::size_t namePatch = s.data.size();
  s.data.u32(0);
  s.data.u32(base);
  s.data.u32(functionCount);
  s.data.u32(static_cast<std::uint32_t>(named.size()));
  // The table addresses are RVAs: section RVA plus offset.
  s.data.u32(s.rva + functionsAt);
  s.data.u32(s.rva + namesAt);
  s.data.u32(s.rva + ordinalsAt);
  // Reserves all three tables as zeros so that patch32 and patch16 can fill them in below.
  s.data.zeros(4 * functionCount + 4 * named.size() + 2 * named.size());
  // Each function slot, indexed by ordinal minus base, points at the export's stub in the code
  // section.
  for (std::size_t i = 0; i < spec.exports.size(); ++i)
    s.data.patch32(functionsAt + 4 * (ordinals[i] - base), textRva + exportStubOffset(i));
  s.data.patch32(namePatch, rvaHere());
  s.data.text(spec.exportName);
  // Name pointer j and name ordinal j must describe the same export. The ordinal table holds
  // ordinal minus base, not the ordinal itself.
  for (std::size_t j = 0; j < named.size(); ++j) {
    s.data.patch32(namesAt + 4 * static_cast<std::uint32_t>(j), rvaHere());
    s.data.patch16(ordinalsAt + 2 * static_cast<std::uint32_t>(j),
                   static_cast<std::uint16_t>(ordinals[named[j]] - base));
    s.data.text(spec.exports[named[j]].name);
  }
  // A forwarder overwrites its function slot with the RVA of its forwarder string. A function RVA
  // inside the export directory's range marks a forwarder, which is why the directory's size
  // covers every string.
  for (std::size_t i = 0; i < spec.exports.size(); ++i) {
    if (spec.exports[i].forwarder.empty()) continue;
    s.data.patch32(functionsAt + 4 * (ordinals[i] - base), rvaHere());
    s.data.text(spec.exports[i].forwarder);
  }
  // The size is taken before the alignment padding, so the range ends at the last string.
  const DataDirectory dir{s.rva + start, static_cast<std::uint32_t>(s.data.size()) - start};
  s.data.alignTo(4);
  return dir;
}

// Lookup tables, hint/name entries and DLL names of a set of imported modules; returns the RVAs of
// each module's name, lookup table and address table.
struct ImportRvas {
  std::uint32_t name = 0, lookup = 0, address = 0;
};

// Writes all lookup tables, each ending in a zero thunk, then all address tables contiguously,
// then the hint/name entries, then the DLL names. iatStart and iatEnd bracket the address tables.
std::vector<ImportRvas> writeThunks(SectionOut& s, const std::vector<ImportSpec>& modules, bool plus,
                                    std::uint32_t& iatStart, std::uint32_t& iatEnd) {
  const std::uint32_t thunk = plus ? 8 : 4;
  const auto rvaHere = [&] { return s.rva + static_cast<std::uint32_t>(s.data.size()); };
  std::vector<ImportRvas> rvas(modules.size());
  // For module m, the first functions.size() offsets are lookup entries and the next
  // functions.size() are address entries, hence slots[m][functions.size() + f] below.
  std::vector<std::vector<std::size_t>> slots(modules.size());  // offsets of both tables' entries
  for (int table = 0; table < 2; ++table) {
    // The address tables begin where the second pass starts.
    if (table == 1) iatStart = rvaHere();
    for (std::size_t m = 0; m < modules.size(); ++m) {
      (table == 0 ? rvas[m].lookup : rvas[m].address) = rvaHere();
      for (std::size_t f = 0; f < modules[m].functions.size(); ++f) {
        slots[m].push_back(s.data.size());
        s.data.zeros(thunk);
      }
      // Each module's table ends with a zero thunk.
      s.data.zeros(thunk);
    }
    if (table == 1) iatEnd = rvaHere();
  }
  for (std::size_t m = 0; m < modules.size(); ++m) {
    const auto& functions = modules[m].functions;
    for (std::size_t f = 0; f < functions.size(); ++f) {
      std::uint64_t value = 0;
      // An import by ordinal sets the top bit (bit 63 on PE32+, bit 31 otherwise) and needs no
      // hint/name entry: ordinal 5 on PE32 gives 0x80000005.
      if (functions[f].ordinal) {
        value = *functions[f].ordinal | (plus ? std::uint64_t{1} << 63 : std::uint64_t{1} << 31);
      } else {
        // Each hint/name entry starts on an even offset; the thunk holds that entry's RVA.
        s.data.alignTo(2);
        value = rvaHere();
        s.data.u16(functions[f].hint);
        s.data.text(functions[f].name);
      }
      // Both tables receive the same value; the loader later overwrites only the address table.
      for (std::size_t at : {slots[m][f], slots[m][functions.size() + f]}) {
        s.data.patch32(at, static_cast<std::uint32_t>(value));
        if (plus) s.data.patch32(at + 4, static_cast<std::uint32_t>(value >> 32));
      }
    }
  }
  for (std::size_t m = 0; m < modules.size(); ++m) {
    rvas[m].name = rvaHere();
    s.data.text(modules[m].dll);
  }
  // Leaves the section offset 8-aligned for whatever is written next.
  s.data.alignTo(8);
  return rvas;
}

// The import section: descriptors, then delay-load descriptors, then their tables and names.
void writeImports(SectionOut& s, const ImageSpec& spec, bool plus, std::uint64_t imageBase,
                  std::uint32_t entryRva, std::array<DataDirectory, kDirectoryCount>& dirs) {
  // The descriptor arrays are reserved before any thunk so that they lead the section. Each has a
  // zero terminator: 20 bytes per import descriptor and 32 per delay descriptor, so 2 imports take
  // 60 bytes.
  const std::size_t importAt = s.data.size();
  if (!spec.imports.empty()) s.data.zeros(20 * (spec.imports.size() + 1));
  const std::size_t delayAt = s.data.size();
  if (!spec.delayImports.empty()) s.data.zeros(32 * (spec.delayImports.size() + 1));

  if (!spec.imports.empty()) {
    std::uint32_t iatStart = 0, iatEnd = 0;
    const auto rvas = writeThunks(s, spec.imports, plus, iatStart, iatEnd);
    for (std::size_t m = 0; m < rvas.size(); ++m) {
      // Descriptor fields: +0 lookup table, +12 DLL name, +16 address table. The time stamp and
      // forwarder chain at +4 and +8 stay zero.
      const std::size_t d = importAt + 20 * m;
      s.data.patch32(d + 0, rvas[m].lookup);
      s.data.patch32(d + 12, rvas[m].name);
      s.data.patch32(d + 16, rvas[m].address);
    }
    // The Import directory covers the descriptors including the terminator; the Iat directory
    // covers the address tables returned by writeThunks.
    dirs[static_cast<std::size_t>(Directory::Import)] = {
        s.rva + static_cast<std::uint32_t>(importAt),
        static_cast<std::uint32_t>(20 * (spec.imports.size() + 1))};
    dirs[static_cast<std::size_t>(Directory::Iat)] = {iatStart, iatEnd - iatStart};
  }
  if (!spec.delayImports.empty()) {
    std::uint32_t iatStart = 0, iatEnd = 0;
    const auto rvas = writeThunks(s, spec.delayImports, plus, iatStart, iatEnd);
    // Before the first call a delay-load slot points at code: the entry stub stands in for the helper.
    for (std::size_t m = 0; m < rvas.size(); ++m) {
      for (std::size_t f = 0; f < spec.delayImports[m].functions.size(); ++f) {
        // rvas[m].address is an RVA, so subtracting s.rva gives its offset inside the section; f
        // selects the slot.
        const std::size_t at = rvas[m].address - s.rva + f * (plus ? 8 : 4);
        // The slot holds an absolute address, not an RVA: image base 0x400000 with entry RVA
        // 0x1000 gives 0x401000.
        const std::uint64_t va = imageBase + entryRva;
        s.data.patch32(at, static_cast<std::uint32_t>(va));
        if (plus) s.data.patch32(at + 4, static_cast<std::uint32_t>(va >> 32));
      }
    }
    // Each delay module gets one zeroed module-handle slot, in module order.
    const std::uint32_t handles = s.rva + static_cast<std::uint32_t>(s.data.size());
    s.data.zeros((plus ? 8 : 4) * spec.delayImports.size());
    for (std::size_t m = 0; m < rvas.size(); ++m) {
      // Delay descriptor fields: +0 attributes, +4 DLL name, +8 module handle, +12 address table,
      // +16 name table. The remaining fields stay zero.
      const std::size_t d = delayAt + 32 * m;
      s.data.patch32(d + 0, 1);  // RVAs, not addresses
      s.data.patch32(d + 4, rvas[m].name);
      s.data.patch32(d + 8, handles + static_cast<std::uint32_t>((plus ? 8 : 4) * m));
      s.data.patch32(d + 12, rvas[m].address);
      s.data.patch32(d + 16, rvas[m].lookup);
    }
    dirs[static_cast<std::size_t>(Directory::DelayImport)] = {
        s.rva + static_cast<std::uint32_t>(delayAt),
        static_cast<std::uint32_t>(32 * (spec.delayImports.size() + 1))};
  }
}

// The resource tree: type, id and language directories (ids ascending), data entries, then the data.
DataDirectory writeResources(SectionOut& s, const std::vector<ResourceSpec>& resources) {
  // The nested ordered maps sort types, ids and languages ascending. A repeated (type, id,
  // language) keeps the last resource given.
  std::map<std::uint16_t, std::map<std::uint16_t, std::map<std::uint16_t, const ResourceSpec*>>> tree;
  for (const ResourceSpec& r : resources) tree[r.type][r.id][r.language] = &r;

  // Appends a 16-byte directory header with the id-entry count at +14 and zeroed 8-byte entries,
  // and returns the header's offset. The named-entry count at +12 stays zero.
  const auto directory = [&](std::size_t entries) {
    const std::size_t at = s.data.size();
    s.data.zeros(16);
    s.data.patch16(at + 14, static_cast<std::uint16_t>(entries));
    s.data.zeros(8 * entries);
    return at;
  };
  struct Leaf {
    std::size_t entry;  // the language entry that points at the data entry
    const ResourceSpec* resource;
  };
  // Entry `index` of the directory at `dir` gets `id` and a new directory of `count` entries.
  const auto branch = [&](std::size_t dir, std::size_t index, std::uint32_t id, std::size_t count) {
    const std::size_t entry = dir + 16 + 8 * index;
    s.data.patch32(entry, id);
    const std::size_t sub = directory(count);
    // The high bit marks a subdirectory. The offset is measured from the start of s.data, which
    // here begins with the root.
    s.data.patch32(entry + 4, 0x80000000u | static_cast<std::uint32_t>(sub));
    return sub;
  };
  std::vector<Leaf> leaves;
  // Each subdirectory is appended right after it is referenced, so the tree is laid out depth
  // first.
  const std::size_t root = directory(tree.size());
  std::size_t t = 0;
  for (const auto& [type, ids] : tree) {
    const std::size_t idDir = branch(root, t++, type, ids.size());
    std::size_t i = 0;
    for (const auto& [id, languages] : ids) {
      const std::size_t languageDir = branch(idDir, i++, id, languages.size());
      std::size_t l = 0;
      for (const auto& [language, resource] : languages) {
        const std::size_t languageEntry = languageDir + 16 + 8 * l++;
        s.data.patch32(languageEntry, language);
        leaves.push_back({languageEntry, resource});
      }
    }
  }
  std::vector<std::size_t> dataEntries;
  // All data entries come after every directory, 16 bytes each. A language entry points at its
  // data entry without the high bit.
  for (const Leaf& leaf : leaves) {
    dataEntries.push_back(s.data.size());
    s.data.patch32(leaf.entry + 4, static_cast<std::uint32_t>(s.data.size()));
    s.data.zeros(16);
  }
  // Data is 8-aligned. Its data entry gets the data's RVA (not an offset) at +0, the size at +4
  // and the code page at +8; +12 stays zero.
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    s.data.alignTo(8);
    s.data.patch32(dataEntries[k], s.rva + static_cast<std::uint32_t>(s.data.size()));
    s.data.patch32(dataEntries[k] + 4, static_cast<std::uint32_t>(leaves[k].resource->data.size()));
    s.data.patch32(dataEntries[k] + 8, leaves[k].resource->codePage);
    s.data.raw(leaves[k].resource->data);
  }
  // The resource directory spans the whole section, since the section holds only this tree.
  return {s.rva, static_cast<std::uint32_t>(s.data.size())};
}

// Writes the 64-byte DOS header, whose field at 0x3C points to the PE header at 0x80, then the DOS
// stub, then zeros up to 0x80.
void writeDosHeader(Bytes& out) {
  out.u16(0x5A4D);  // "MZ"
  out.u16(0x90);    // bytes on the last page
  out.u16(3);       // pages
  out.u16(0);       // relocations
  out.u16(4);       // header paragraphs
  out.u16(0);
  out.u16(0xFFFF);
  out.u16(0);
  out.u16(0xB8);  // sp
  out.u16(0);
  out.u16(0);
  out.u16(0);
  out.u16(0x40);  // relocation table
  // Zero-fills the remaining header fields up to 0x3C.
  out.zeros(0x3C - out.size());
  out.u32(kNewHeaderOffset);
  // A DOS program that says so and ends.
  out.raw(std::string_view("\x0E\x1F\xBA\x0E\x00\xB4\x09\xCD\x21\xB8\x01\x4C\xCD\x21", 14));
  out.raw("This program cannot be run in DOS mode.\r\r\n$");
  // The stub and message take 57 bytes after the 64-byte header, leaving 7 bytes of padding before
  // 0x80.
  out.zeros(kNewHeaderOffset - out.size());
}

class Checksum {
 public:
  // Pairs bytes into little-endian 16-bit words. low_ carries an odd byte over to the next call,
  // so callers may split input at any byte.
  void add(std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (!low_) {
        low_ = byte;
        continue;
      }
      addWord(*low_ | (std::uint32_t{byte} << 8));
      low_.reset();
    }
  }
  std::uint32_t finish(std::uint64_t length) {
    if (low_) addWord(*low_);  // an odd last byte counts as a word of its own
    low_.reset();
    // Folds once more and adds the file length. Example: words 0xFFFF and 0x0002 fold to 0x0002,
    // plus length 4 gives 6.
    return static_cast<std::uint32_t>(((sum_ & 0xFFFF) + (sum_ >> 16)) + length);
  }

 private:
  void addWord(std::uint32_t word) {
    sum_ += word;
    // Folds the carry back in after every word, keeping sum_ within 17 bits.
    sum_ = (sum_ & 0xFFFF) + (sum_ >> 16);
  }
  std::uint64_t sum_ = 0;
  std::optional<std::uint8_t> low_;
};

Layout layOut(const ImageSpec& spec) {
  const bool plus = is64BitMachine(spec.machine);
  // When the spec gives no image base, the default depends on bitness and on whether the image is
  // a DLL.
  const std::uint64_t imageBase = spec.imageBase.value_or(plus ? (spec.dll ? 0x180000000ull : 0x140000000ull)
                                                               : (spec.dll ? 0x10000000ull : 0x400000ull));

  std::vector<SectionOut> sections;
  // .text always comes first, so sections[0] is the code section that later code refers to.
  sections.push_back({".text", 0, kCode, {}, 0});
  if (!spec.exports.empty()) sections.push_back({".rdata", 0, kReadOnly, {}, 0});
  if (!spec.imports.empty() || !spec.delayImports.empty())
    sections.push_back({".idata", 0, kReadWrite, {}, 0});
  // The filler section holds only zeros and no bytes in memory.
  if (spec.fillerSize != 0) sections.push_back({".data", 0, kReadWrite, {}, spec.fillerSize});
  std::vector<ResourceSpec> resources = spec.resources;
  // The version resource is added as id 1, language 0x0409, beside any given resources.
  if (spec.version) resources.push_back({kResourceVersion, 1, 0x0409, encodeVersionInfo(*spec.version), 0});
  if (!resources.empty()) sections.push_back({".rsrc", 0, kReadOnly, {}, 0});

  const std::uint32_t optionalSize = plus ? 240 : 224;
  // Example for PE32 with 5 sections: 0x80 + 24 + 224 + 200 = 576 bytes, rounded to 0x400.
  const std::uint32_t sizeOfHeaders = static_cast<std::uint32_t>(
      alignUp(kNewHeaderOffset + 4 + 20 + optionalSize + 40 * sections.size(), kFileAlignment));

  std::array<DataDirectory, kDirectoryCount> dirs{};
  // The first section starts one alignment unit in, above the headers.
  std::uint32_t rva = kSectionAlignment;
  const auto place = [&](SectionOut& s) { s.rva = rva; };
  // The next RVA follows the content, rounded to the section alignment; max with 1 makes an empty
  // section still take one unit. Example: RVA 0x1000 with 0x1234 bytes gives 0x3000.
  const auto advance = [&](const SectionOut& s) {
    rva = static_cast<std::uint32_t>(
        alignUp(s.rva + std::max<std::uint64_t>(s.contentSize(), 1), kSectionAlignment));
  };
  // Sections are written in order, so sections[0].rva is already known when exports and imports
  // need the stub addresses.
  for (SectionOut& s : sections) {
    place(s);
    if (s.name == ".text") writeCode(s, spec);
    if (s.name == ".rdata")
      dirs[static_cast<std::size_t>(Directory::Export)] = writeExports(s, spec, sections[0].rva);
    if (s.name == ".idata") writeImports(s, spec, plus, imageBase, sections[0].rva, dirs);
    if (s.name == ".rsrc") dirs[static_cast<std::size_t>(Directory::Resource)] = writeResources(s, resources);
    advance(s);
  }
  const std::uint32_t sizeOfImage = rva;

  Bytes head;
  writeDosHeader(head);
  head.u32(0x00004550);  // "PE\0\0"
  head.u16(spec.machine);
  head.u16(static_cast<std::uint16_t>(sections.size()));
  head.u32(spec.timeDateStamp);
  // Symbol table pointer and symbol count are zero.
  head.u32(0);
  head.u32(0);
  head.u16(static_cast<std::uint16_t>(optionalSize));
  std::uint16_t characteristics =
      kFileExecutableImage | 0x0004 | 0x0008;  // line numbers and symbols stripped
  characteristics |= plus ? kFileLargeAddressAware : kFile32BitMachine;
  // An EXE is marked as having no relocations, since no relocation section is written; a DLL gets
  // the DLL flag instead.
  characteristics |= spec.dll ? kFileDll : kFileRelocsStripped;
  head.u16(characteristics);

  // Sizes are raw sizes rounded to the file alignment. Only sections flagged exactly kCode count
  // as code; the rest count as data.
  std::uint32_t sizeOfCode = 0, sizeOfData = 0;
  for (const SectionOut& s : sections)
    (s.characteristics == kCode ? sizeOfCode : sizeOfData) +=
        static_cast<std::uint32_t>(alignUp(s.contentSize(), kFileAlignment));
  head.u16(plus ? 0x20B : 0x10B);
  head.u8(6);  // linker version
  head.u8(0);
  head.u32(sizeOfCode);
  head.u32(sizeOfData);
  head.u32(0);
  head.u32(sections[0].rva);  // entry point: the first stub
  head.u32(sections[0].rva);  // base of code
  if (plus) {
    head.u64(imageBase);
  } else {
    // PE32 alone has BaseOfData: the second section's RVA, or 0 when there is none.
    head.u32(sections.size() > 1 ? sections[1].rva : 0);  // base of data
    head.u32(static_cast<std::uint32_t>(imageBase));
  }
  head.u32(kSectionAlignment);
  head.u32(kFileAlignment);
  head.u16(spec.osMajor);
  head.u16(spec.osMinor);
  head.u16(spec.imageMajor);
  head.u16(spec.imageMinor);
  head.u16(spec.subsystemMajor);
  head.u16(spec.subsystemMinor);
  head.u32(0);  // Win32VersionValue
  head.u32(sizeOfImage);
  head.u32(sizeOfHeaders);
  head.u32(0);  // checksum, patched below
  head.u16(spec.subsystem);
  head.u16(0);  // DLL characteristics
  // Stack reserve/commit and heap reserve/commit, 8 bytes each on PE32+ and 4 otherwise.
  for (std::uint64_t size : {0x100000ull, 0x1000ull, 0x100000ull, 0x1000ull})
    plus ? head.u64(size) : head.u32(static_cast<std::uint32_t>(size));
  head.u32(0);  // loader flags
  head.u32(kDirectoryCount);
  for (const DataDirectory& d : dirs) {
    head.u32(d.rva);
    head.u32(d.size);
  }

  // Each section's raw data follows the previous one, starting after the headers; the filler also
  // gets its own file range here.
  std::uint64_t fileOffset = sizeOfHeaders;
  for (const SectionOut& s : sections) {
    Bytes name;
    name.raw(s.name);
    // Names are zero-padded to 8 bytes, and every name used fits.
    name.zeros(8 - s.name.size());
    head.raw(name.str());
    const std::uint64_t raw = alignUp(s.contentSize(), kFileAlignment);
    head.u32(static_cast<std::uint32_t>(s.contentSize()));
    head.u32(s.rva);
    head.u32(static_cast<std::uint32_t>(raw));
    // A section with no raw data gets a raw pointer of 0.
    head.u32(static_cast<std::uint32_t>(raw == 0 ? 0 : fileOffset));
    head.zeros(12);
    head.u32(s.characteristics);
    fileOffset += raw;
  }
  // Padding to sizeOfHeaders puts the first section at its PointerToRawData.
  head.zeros(sizeOfHeaders - head.size());

  Layout layout;
  bool afterFiller = false;
  for (SectionOut& s : sections) {
    if (s.zeroFill != 0) {
      layout.filler = alignUp(s.zeroFill, kFileAlignment);
      afterFiller = true;
      continue;
    }
    // Padding each section to the file alignment matches the raw size written in the section
    // table.
    s.data.alignTo(kFileAlignment);
    (afterFiller ? layout.tail : head.str()) += s.data.str();
  }
  layout.head = std::move(head.str());

  // Zeros add nothing to the checksum, and the filler keeps the tail's words in step: both are
  // multiples of the file alignment.
  Checksum sum;
  // The sum is taken while the CheckSum field is still zero, then written into the head.
  sum.add(layout.head);
  sum.add(layout.tail);
  const std::uint32_t checksum = sum.finish(layout.head.size() + layout.filler + layout.tail.size());
  for (int i = 0; i < 4; ++i)
    layout.head[kCheckSumOffset + i] = static_cast<char>((checksum >> (8 * i)) & 0xFF);
  return layout;
}

// Writes head, filler and tail. The zeros go out from a reused 1 MiB buffer so a large filler is
// never held in memory. The loop stops early once the stream fails, and the result is the stream
// state after close.
bool writeLayout(const Layout& layout, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(layout.head.data(), static_cast<std::streamsize>(layout.head.size()));
  const std::string zeros(1 << 20, '\0');
  for (std::uint64_t left = layout.filler; left != 0 && out;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
    out.write(zeros.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  out.write(layout.tail.data(), static_cast<std::streamsize>(layout.tail.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string buildImage(const ImageSpec& spec) {
  Layout layout = layOut(spec);
  // Unlike writeImage, this holds the whole filler in memory.
  layout.head.append(layout.filler, '\0');
  layout.head += layout.tail;
  return std::move(layout.head);
}

bool writeImage(const ImageSpec& spec, const std::filesystem::path& path) {
  return writeLayout(layOut(spec), path);
}

// Writes the DOS header, then reserves a 64-byte NE header that is patched once the offsets of the
// tables that follow are known. The image has no segments; a version resource is added only when
// the spec has one.
std::string buildNeImage(const NeSpec& spec) {
  // Resource offsets and lengths are stored in 16-byte units (1 << 4).
  constexpr std::uint16_t kShift = 4;  // resources aligned to 16 bytes
  const std::string version = spec.version ? encodeVersionInfo(*spec.version, VersionLayout::Ansi) : "";
  Bytes out;
  writeDosHeader(out);
  const std::size_t ne = out.size();
  // The NE header starts as zeros; fields that are never patched stay zero.
  out.zeros(0x40);
  // The resource table: the version resource alone, or no type at all.
  const std::size_t resourceTable = out.size();
  // The resource table opens with its alignment shift.
  out.u16(kShift);
  std::size_t dataPatch = 0;
  if (spec.version) {
    // The high bit marks an integer type id. One resource follows, then 4 reserved bytes.
    out.u16(0x8000 | kResourceVersion);
    out.u16(1);
    out.u32(0);
    dataPatch = out.size();
    out.u16(0);  // offset, patched below
    // The length is in 16-byte units: 300 bytes rounds to 304, giving 19.
    out.u16(static_cast<std::uint16_t>(alignUp(version.size(), 1 << kShift) >> kShift));
    out.u16(0x0030);  // moveable, pure
    out.u16(0x8001);  // id 1
    out.u32(0);
  }
  // A zero type ends the types, and a zero byte ends the empty list of resource names.
  out.u16(0);  // end of types
  out.u8(0);   // no resource names
  // The resident names hold the length-prefixed module name with ordinal 0, then a zero
  // terminator.
  const std::size_t residentNames = out.size();
  out.u8(static_cast<std::uint8_t>(spec.moduleName.size()));
  out.raw(spec.moduleName);
  out.u16(0);
  out.u8(0);
  const std::size_t importedNames = out.size();
  out.u8(0);
  const std::size_t entryTable = out.size();
  out.u16(0);
  const std::size_t nonResidentNames = out.size();
  out.u8(static_cast<std::uint8_t>(spec.moduleName.size()));
  out.raw(spec.moduleName);
  out.u16(0);
  out.u8(0);
  const std::size_t nonResidentSize = out.size() - nonResidentNames;
  if (spec.version) {
    // The data starts 16-aligned and its offset is stored shifted: data at 0x120 is recorded as
    // 0x12.
    out.alignTo(1 << kShift);
    out.patch16(dataPatch, static_cast<std::uint16_t>(out.size() >> kShift));
    out.raw(version);
    out.alignTo(1 << kShift);
  }

  // Most NE table offsets are relative to the NE header. The non-resident table at +0x2C takes an
  // absolute file offset, so relative is not applied there.
  const auto relative = [&](std::size_t at) { return static_cast<std::uint16_t>(at - ne); };
  out.patch16(ne + 0x00, 0x454E);  // "NE"
  out.patch16(ne + 0x02, 0x0005);  // linker 5.0
  out.patch16(ne + 0x04, relative(entryTable));
  out.patch16(ne + 0x06, 2);
  out.patch16(ne + 0x0C, spec.library ? 0x8001 : 0x0002);  // library with single data, or a program
  out.patch16(ne + 0x20, static_cast<std::uint16_t>(nonResidentSize));
  out.patch16(ne + 0x22, relative(resourceTable));  // no segments: the segment table is empty
  out.patch16(ne + 0x24, relative(resourceTable));
  out.patch16(ne + 0x26, relative(residentNames));
  out.patch16(ne + 0x28, relative(importedNames));  // no module references
  out.patch16(ne + 0x2A, relative(importedNames));
  out.patch32(ne + 0x2C, static_cast<std::uint32_t>(nonResidentNames));
  out.patch16(ne + 0x32, 9);  // segments aligned to 512 bytes
  out.patch16(ne + 0x34, spec.version ? 1 : 0);
  out.str()[ne + 0x36] = 2;        // Windows
  out.patch16(ne + 0x3E, 0x030A);  // Windows 3.10
  return std::move(out.str());
}

// Reuses writeLayout with no filler and an empty tail.
bool writeNeImage(const NeSpec& spec, const std::filesystem::path& path) {
  return writeLayout(Layout{buildNeImage(spec), 0, ""}, path);
}

// Computes the checksum as layOut does, counting the 4-byte CheckSum field as zero, so an image
// from layOut yields its stored value. An image too small to hold the field is summed whole.
std::uint32_t imageChecksum(std::string_view image) {
  Checksum sum;
  if (image.size() < kCheckSumOffset + 4) {
    sum.add(image);
    return sum.finish(image.size());
  }
  // The CheckSum field is where a known image puts it; for another layout use the image's own offset.
  const MemorySource source(image);
  // The field sits 88 bytes past the offset stored at 0x3C; if those 4 bytes cannot be read, 0 is
  // used.
  const std::uint64_t field = source.u32(0x3C).value_or(0) + std::uint64_t{4 + 20 + 64};
  if (field + 4 > image.size()) {
    sum.add(image);
    return sum.finish(image.size());
  }
  const std::size_t at = static_cast<std::size_t>(field);
  sum.add(image.substr(0, at));
  // Feeding 4 zeros in place of the stored field keeps the byte pairing of the rest of the image
  // unchanged.
  sum.add(std::string_view("\0\0\0\0", 4));
  sum.add(image.substr(at + 4));
  return sum.finish(image.size());
}

VersionInfo makeVersionInfo(FixedFileInfo::Parts version, std::uint32_t fileType,
                            std::string_view companyName, std::string_view description,
                            std::string_view originalFilename) {
  VersionInfo info;
  // File and product version are set to the same parts.
  info.fixed->setFileVersion(version);
  info.fixed->setProductVersion(version);
  info.fixed->type = fileType;
  const std::string text = std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                           std::to_string(version[2]) + "." + std::to_string(version[3]);
  // Drops the last extension: "tool.exe" gives "tool". A name without a dot stays whole, since
  // substr takes npos as the whole length.
  std::string internal(originalFilename.substr(0, originalFilename.rfind('.')));
  info.stringTables.push_back({StringTable::keyFor({0x0409, 1200}),
                               {{"CompanyName", std::string(companyName)},
                                {"FileDescription", std::string(description)},
                                {"FileVersion", text},
                                {"InternalName", internal},
                                {"LegalCopyright", "Copyright (C) " + std::string(companyName)},
                                {"OriginalFilename", std::string(originalFilename)},
                                {"ProductName", std::string(companyName) + " Windows"},
                                {"ProductVersion", text}}});
  // The translation repeats the string table's language and code page.
  info.translations = std::vector<Translation>{{0x0409, 1200}};
  return info;
}

}  // namespace corvalis::pe
