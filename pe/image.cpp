/*
 * Reads a PE image through a ByteSource: open parses the DOS header's pointer, the file header,
 * the optional header, its data directories and the section table once, and each later call walks
 * imports, exports or resources on demand, turning RVAs into file offsets with fileOffset. Those
 * calls read the source again, so it must outlive the Image. Walks are bounded by the limits below
 * and by rvaPlus and rvaFrom, and a failure is reported in the returned table's error or a Result.
 * readVersionResource joins it all for a path, falling back to the NE reader for 16-bit files.
 */
#include "pe/image.h"

#include <algorithm>
#include <limits>
#include <set>

#include "pe/ne_image.h"
#include "pe/pe_format.h"

namespace corvalis::pe {
namespace {

using namespace format;

// Limits that no real image comes near; past them a table is taken as malformed rather than read on.
constexpr std::size_t kMaxNameLength = 4096;
// Reaching 4096 descriptors or 65536 thunks ends the walk with Malformed instead of reading on.
constexpr std::size_t kMaxImportedModules = 4096;
constexpr std::size_t kMaxThunksPerModule = 65536;
constexpr std::uint32_t kMaxExportEntries = 65536;  // ordinals are 16-bit
constexpr std::uint32_t kMaxSections = 65535;

// Needs the MZ magic and a whole DOS header; the pointer itself is not checked, so reads at it
// simply fail when it lies outside the data.
std::optional<std::uint32_t> newHeaderOffset(const ByteSource& source) {
  Record<DosHeader> dos;
  if (!dos.load(source, 0) || dos[DosHeader::magic] != kDosSignature) return std::nullopt;
  return dos[DosHeader::newHeaderOffset];
}

// The RVA `offset` bytes past `rva`, computed so that it cannot wrap; nullopt past the 32-bit
// address space, where no part of an image lies.
std::optional<std::uint32_t> rvaPlus(std::uint64_t rva, std::uint64_t offset) {
  // Testing offset first keeps the sum from overflowing; rva 0xFFFFFF00 plus 0x200 passes
  // 0xFFFFFFFF and gives nullopt.
  if (offset > 0xFFFFFFFFu || rva + offset > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(rva + offset);
}

// An address a table holds, less the bias that turns it into an RVA; nullopt when the difference is
// no RVA at all (below the bias, or past the 32-bit address space).
std::optional<std::uint32_t> rvaFrom(std::uint64_t address, std::uint64_t bias) {
  // Address 0x401000 with bias 0x400000 gives RVA 0x1000; with bias 0 the address is taken as an
  // RVA unchanged.
  if (address < bias) return std::nullopt;
  return rvaPlus(0, address - bias);
}

// The fields of an optional header, PE32 or PE32+ as R says.
template <typename R>
void readOptionalHeader(const Record<R>& opt, Headers& h) {
  h.linkerMajor = opt[R::majorLinkerVersion];
  h.linkerMinor = opt[R::minorLinkerVersion];
  h.sizeOfCode = opt[R::sizeOfCode];
  h.sizeOfInitializedData = opt[R::sizeOfInitializedData];
  h.sizeOfUninitializedData = opt[R::sizeOfUninitializedData];
  h.entryPoint = opt[R::addressOfEntryPoint];
  h.baseOfCode = opt[R::baseOfCode];
  h.imageBase = opt[R::imageBase];
  h.sectionAlignment = opt[R::sectionAlignment];
  h.fileAlignment = opt[R::fileAlignment];
  h.osMajor = opt[R::majorOperatingSystemVersion];
  h.osMinor = opt[R::minorOperatingSystemVersion];
  h.imageMajor = opt[R::majorImageVersion];
  h.imageMinor = opt[R::minorImageVersion];
  h.subsystemMajor = opt[R::majorSubsystemVersion];
  h.subsystemMinor = opt[R::minorSubsystemVersion];
  h.sizeOfImage = opt[R::sizeOfImage];
  h.sizeOfHeaders = opt[R::sizeOfHeaders];
  h.checkSum = opt[R::checkSum];
  h.subsystem = opt[R::subsystem];
  h.dllCharacteristics = opt[R::dllCharacteristics];
  h.numberOfRvaAndSizes = opt[R::numberOfRvaAndSizes];
}

// Reads the fixed part of the optional header at `at`; false when the file ends inside it.
template <typename R>
bool loadOptionalHeader(const ByteSource& source, std::uint64_t at, Headers& h) {
  Record<R> opt;
  if (!opt.load(source, at)) return false;
  readOptionalHeader(opt, h);
  return true;
}

}  // namespace

// The return after the switch covers values outside the enumerators.
std::string_view errorText(Error error) {
  switch (error) {
    case Error::None:
      return "no error";
    case Error::NotPe:
      return "not a PE image";
    case Error::Truncated:
      return "the image is cut short";
    case Error::Malformed:
      return "the image is malformed";
    case Error::Unreadable:
      return "the file cannot be read";
    case Error::Missing:
      return "the image has no such table or resource";
  }
  return "unknown error";
}

// A failed read compares unequal, so an MZ file whose DOS header is cut short, or whose pointer
// lies past its end, counts as DOS. PE needs four signature bytes, NE, LE and LX two.
Format detectFormat(const ByteSource& source) {
  if (fieldAt(source, 0, DosHeader::magic) != kDosSignature) return Format::NotExecutable;
  const auto lfanew = newHeaderOffset(source);
  if (!lfanew) return Format::Dos;
  if (source.u32(*lfanew) == kPeSignature) return Format::Pe;
  const auto word = source.u16(*lfanew);
  if (word == kNeSignature) return Format::Ne;
  if (word == kLeSignature || word == kLxSignature) return Format::Le;
  return Format::Dos;
}

// Signature, file header, optional header magic, its fixed part, the directories, then the
// sections. A missing signature or file header, or an unknown magic, is NotPe; data ending inside
// the later parts is Truncated.
Result<Image> Image::open(const ByteSource& source) {
  Image image(source);
  Headers& h = image.headers_;
  const auto lfanew = newHeaderOffset(source);
  if (!lfanew || source.u32(*lfanew) != kPeSignature) return Error::NotPe;
  h.newHeaderOffset = *lfanew;

  Record<FileHeader> file;
  const std::uint64_t fileHeaderAt = std::uint64_t{*lfanew} + sizeof(kPeSignature);
  if (!file.load(source, fileHeaderAt)) return Error::NotPe;
  h.machine = file[FileHeader::machine];
  h.numberOfSections = file[FileHeader::numberOfSections];
  h.timeDateStamp = file[FileHeader::timeDateStamp];
  h.pointerToSymbolTable = file[FileHeader::pointerToSymbolTable];
  h.numberOfSymbols = file[FileHeader::numberOfSymbols];
  h.sizeOfOptionalHeader = file[FileHeader::sizeOfOptionalHeader];
  h.characteristics = file[FileHeader::characteristics];

  // The loader reads the optional header at its fixed layout whatever SizeOfOptionalHeader says;
  // that size only tells where the section table begins.
  const std::uint64_t optionalAt = fileHeaderAt + FileHeader::kSize;
  const auto magic = fieldAt(source, optionalAt, OptionalHeader32::magic);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return Error::NotPe;
  h.magic = *magic;
  const bool plus = h.pe32Plus();
  const bool loaded = plus ? loadOptionalHeader<OptionalHeader64>(source, optionalAt, h)
                           : loadOptionalHeader<OptionalHeader32>(source, optionalAt, h);
  if (!loaded) return Error::Truncated;
  const std::size_t fixedSize = plus ? OptionalHeader64::kSize : OptionalHeader32::kSize;
  // Directories past NumberOfRvaAndSizes are not read and keep their initial value in Headers;
  // entries beyond kDirectoryCount are ignored.
  const std::size_t directoryCount = std::min<std::size_t>(h.numberOfRvaAndSizes, kDirectoryCount);
  for (std::size_t i = 0; i < directoryCount; ++i) {
    Record<DataDirectoryEntry> entry;
    if (!entry.load(source, optionalAt + fixedSize + i * DataDirectoryEntry::kSize)) return Error::Truncated;
    h.directories[i] = {entry[DataDirectoryEntry::virtualAddress], entry[DataDirectoryEntry::size]};
  }

  if (h.numberOfSections > kMaxSections) return Error::Malformed;
  // The section table is placed by SizeOfOptionalHeader, not by the end of the directories read
  // above, so a header size that disagrees with them moves only the section table.
  const std::uint64_t sectionsAt = optionalAt + h.sizeOfOptionalHeader;
  image.sections_.reserve(h.numberOfSections);
  for (std::size_t i = 0; i < h.numberOfSections; ++i) {
    Record<SectionHeader> s;
    if (!s.load(source, sectionsAt + i * SectionHeader::kSize)) return Error::Truncated;
    image.sections_.push_back(Section{s[SectionHeader::name], s[SectionHeader::virtualSize],
                                      s[SectionHeader::virtualAddress], s[SectionHeader::sizeOfRawData],
                                      s[SectionHeader::pointerToRawData], s[SectionHeader::characteristics]});
  }
  return image;
}

// The first section whose virtual range holds rva decides, and the whole range must then fit its
// raw data and the file. Section at 0x1000, virtual size 0x2000, raw size 0x200 at file 0x400: rva
// 0x1100, length 16 maps to 0x500, while rva 0x1300 lies only in the virtual part and gives
// nullopt.
std::optional<std::uint64_t> Image::fileOffset(std::uint32_t rva, std::uint32_t length) const {
  const std::uint64_t end = std::uint64_t{rva} + length;
  for (const Section& s : sections_) {
    // Some linkers leave VirtualSize 0; the raw size is the section's extent then.
    const std::uint64_t extent = s.virtualSize != 0 ? s.virtualSize : s.sizeOfRawData;
    if (rva < s.virtualAddress || rva >= std::uint64_t{s.virtualAddress} + extent) continue;
    const std::uint64_t within = rva - s.virtualAddress;
    if (within + length > s.sizeOfRawData) return std::nullopt;  // zero-filled by the loader
    const std::uint64_t offset = std::uint64_t{s.pointerToRawData} + within;
    if (offset + length > source_->size()) return std::nullopt;
    return offset;
  }
  // Below the first section the image maps its own headers.
  std::uint64_t firstSection = std::numeric_limits<std::uint64_t>::max();
  for (const Section& s : sections_) firstSection = std::min<std::uint64_t>(firstSection, s.virtualAddress);
  // Outside every section the RVA is its own file offset, allowed only when the range ends within
  // SizeOfHeaders, before the lowest section and within the file; with no sections only the
  // headers and file size limit it.
  if (end <= headers_.sizeOfHeaders && end <= firstSection && end <= source_->size()) return rva;
  return std::nullopt;
}

// Only the first byte is mapped; the text then runs on in file order up to maxLength or the file's
// end, not stopping at the section's raw data.
std::optional<std::string> Image::stringAt(std::uint32_t rva, std::size_t maxLength) const {
  const auto offset = fileOffset(rva, 1);
  if (!offset) return std::nullopt;
  return source_->cString(*offset, maxLength);
}

ImportTable Image::imports() const { return readImports(false); }
ImportTable Image::delayImports() const { return readImports(true); }

// Walks descriptors until the loader's terminator, not the directory size; an unmappable
// descriptor or the 4096th sets Malformed, and modules read so far stay in the table.
ImportTable Image::readImports(bool delayed) const {
  ImportTable table;
  const DataDirectory& dir = headers_.directory(delayed ? Directory::DelayImport : Directory::Import);
  if (dir.rva == 0) return table;
  const std::size_t descriptorSize = delayed ? DelayImportDescriptor::kSize : ImportDescriptor::kSize;

  // The directory size is not to be trusted (linkers disagree on whether the terminator counts): the
  // table ends at its terminating descriptor.
  for (std::size_t i = 0;; ++i) {
    const auto descriptorRva = rvaPlus(dir.rva, std::uint64_t{i} * descriptorSize);
    const auto at =
        descriptorRva ? fileOffset(*descriptorRva, static_cast<std::uint32_t>(descriptorSize)) : std::nullopt;
    if (i == kMaxImportedModules || !at) {
      table.error = Error::Malformed;
      return table;
    }

    ImportedModule module;
    std::optional<std::uint32_t> nameRva, lookupRva;
    std::uint64_t addressBias = 0;  // what turns the table's entries into RVAs
    if (delayed) {
      Record<DelayImportDescriptor> d;
      if (!d.load(*source_, *at)) {
        table.error = Error::Malformed;
        return table;
      }
      const std::uint32_t dllName = d[DelayImportDescriptor::dllName];
      const std::uint32_t nameTable = d[DelayImportDescriptor::importNameTable];
      if (dllName == 0) return table;
      // Visual C++ 6 wrote addresses instead of RVAs; attribute bit 0 marks the RVA form.
      if ((d[DelayImportDescriptor::attributes] & kDelayAttributeRvas) == 0) addressBias = headers_.imageBase;
      // With image base 0x10000000, a name address of 0x10002000 becomes RVA 0x2000; an address
      // below the base gives nullopt and ends below as Malformed.
      nameRva = rvaFrom(dllName, addressBias);
      // A zero name table stays RVA 0, which readLookupTable takes as an empty function list.
      lookupRva = nameTable == 0 ? 0 : rvaFrom(nameTable, addressBias);
      module.timeDateStamp = d[DelayImportDescriptor::timeDateStamp];
    } else {
      Record<ImportDescriptor> d;
      if (!d.load(*source_, *at)) {
        table.error = Error::Malformed;
        return table;
      }
      const std::uint32_t originalFirstThunk = d[ImportDescriptor::originalFirstThunk];
      const std::uint32_t firstThunk = d[ImportDescriptor::firstThunk];
      nameRva = d[ImportDescriptor::name];
      // The loader stops at the first descriptor without a name or without an address table.
      if (nameRva == 0u || firstThunk == 0) return table;
      module.timeDateStamp = d[ImportDescriptor::timeDateStamp];
      module.forwarderChain = d[ImportDescriptor::forwarderChain];
      // Old Borland linkers leave the lookup table out; the address table holds the same entries then.
      lookupRva = originalFirstThunk != 0 ? originalFirstThunk : firstThunk;
    }
    const auto name = nameRva ? stringAt(*nameRva, kMaxNameLength) : std::nullopt;
    if (!name || !lookupRva) {
      table.error = Error::Malformed;
      return table;
    }
    module.name = *name;
    // The module is kept even when its lookup table fails partway, so the functions read before
    // the fault remain beside the error.
    table.error = readLookupTable(*lookupRva, addressBias, module.functions);
    table.modules.push_back(std::move(module));
    if (table.error != Error::None) return table;
  }
}

// Entries are 4 bytes in PE32 and 8 in PE32+; a set top bit marks an ordinal in the low 16 bits,
// otherwise the entry less the bias is the RVA of a 2-byte hint followed by the name. A zero entry
// ends the list, rva 0 gives an empty one, and the 65536th or an unmappable entry is Malformed.
Error Image::readLookupTable(std::uint32_t rva, std::uint64_t addressBias,
                             std::vector<ImportedFunction>& functions) const {
  const bool plus = headers_.pe32Plus();
  const std::uint32_t entrySize = plus ? 8 : 4;
  const std::uint64_t ordinalFlag = plus ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 31);
  for (std::size_t t = 0; rva != 0; ++t) {
    const auto entryRva = rvaPlus(rva, std::uint64_t{t} * entrySize);
    const auto at = entryRva ? fileOffset(*entryRva, entrySize) : std::nullopt;
    if (t == kMaxThunksPerModule || !at) return Error::Malformed;
    // fileOffset has already checked the range, so a read that still fails is taken as the
    // terminating zero.
    const std::uint64_t entry = plus ? source_->u64(*at).value_or(0) : source_->u32(*at).value_or(0);
    if (entry == 0) return Error::None;
    ImportedFunction function;
    if ((entry & ordinalFlag) != 0) {
      function.ordinal = static_cast<std::uint16_t>(entry & 0xFFFF);
    } else {
      const auto hintRva = rvaFrom(entry, addressBias);
      // The text's RVA is formed first so that its wrap is caught; the hint itself is read at
      // hintRva.
      const auto textRva = hintRva ? rvaPlus(*hintRva, kHintNameTextOffset) : std::nullopt;
      const auto hintAt = textRva ? fileOffset(*hintRva, HintName::kSize) : std::nullopt;
      const auto hint = hintAt ? fieldAt(*source_, *hintAt, HintName::hint) : std::nullopt;
      const auto functionName = hint ? stringAt(*textRva, kMaxNameLength) : std::nullopt;
      if (!hint || !functionName) return Error::Malformed;
      function.hint = *hint;
      function.name = *functionName;
    }
    functions.push_back(std::move(function));
  }
  return Error::None;
}

// present is set once the directory exists, even if reading it then fails. Named exports come
// first in name-table order, hint being their position there; functions no name points at follow
// by ordinal. With base 1, three functions and one name pointing at index 2: that name as ordinal
// 3, then ordinals 1 and 2 if their RVAs are not 0.
ExportTable Image::exports() const {
  ExportTable table;
  const DataDirectory& dir = headers_.directory(Directory::Export);
  if (dir.rva == 0) return table;
  table.present = true;
  Record<ExportDirectory> e;
  const auto at = fileOffset(dir.rva, ExportDirectory::kSize);
  if (!at || !e.load(*source_, *at)) {
    table.error = Error::Malformed;
    return table;
  }
  table.characteristics = e[ExportDirectory::characteristics];
  table.timeDateStamp = e[ExportDirectory::timeDateStamp];
  table.majorVersion = e[ExportDirectory::majorVersion];
  table.minorVersion = e[ExportDirectory::minorVersion];
  if (const std::uint32_t nameRva = e[ExportDirectory::name]; nameRva != 0)
    table.moduleName = stringAt(nameRva, kMaxNameLength).value_or("");
  table.ordinalBase = e[ExportDirectory::base];
  table.numberOfFunctions = e[ExportDirectory::numberOfFunctions];
  table.numberOfNames = e[ExportDirectory::numberOfNames];
  const std::uint32_t functionsRva = e[ExportDirectory::addressOfFunctions];
  const std::uint32_t namesRva = e[ExportDirectory::addressOfNames];
  const std::uint32_t ordinalsRva = e[ExportDirectory::addressOfNameOrdinals];

  const std::uint32_t functionCount = std::min(table.numberOfFunctions, kMaxExportEntries);
  const std::uint32_t nameCount = std::min(table.numberOfNames, kMaxExportEntries);
  // Oversized counts are cut to 65536 and flagged, and the cut tables are still read.
  if (functionCount != table.numberOfFunctions || nameCount != table.numberOfNames)
    table.error = Error::Malformed;

  // Each table is read in one piece: a count that does not fit the file fails here, before any
  // memory is spent on it.
  const auto readArray = [&](std::uint32_t rva, std::uint32_t count,
                             std::uint32_t width) -> std::optional<std::string> {
    if (count == 0) return std::string();
    const std::uint64_t length = std::uint64_t{count} * width;  // at most 65536 * 4
    const auto offset = fileOffset(rva, static_cast<std::uint32_t>(length));
    if (!offset) return std::nullopt;
    return source_->bytes(*offset, static_cast<std::size_t>(length));
  };
  const auto functions = readArray(functionsRva, functionCount, kExportAddressSize);
  const auto names = readArray(namesRva, nameCount, kExportNamePointerSize);
  const auto ordinals = readArray(ordinalsRva, nameCount, kExportOrdinalSize);
  if (!functions || !names || !ordinals) {
    table.error = Error::Malformed;
    return table;
  }
  const MemorySource functionTable(*functions), nameTable(*names), ordinalTable(*ordinals);
  // Ordinal is base plus index: base 10, index 2 gives 12.
  const auto entryFor = [&](std::uint32_t index) {
    ExportedFunction f;
    f.ordinal = table.ordinalBase + index;
    f.rva = functionTable.u32(std::uint64_t{index} * kExportAddressSize).value_or(0);
    // An address inside the export directory is not code but the text "DLL.Function".
    if (f.rva >= dir.rva && f.rva < std::uint64_t{dir.rva} + dir.size)
      f.forwarder = stringAt(f.rva, kMaxNameLength).value_or("");
    return f;
  };

  std::vector<bool> named(functionCount, false);
  for (std::uint32_t j = 0; j < nameCount; ++j) {
    const std::uint16_t index = ordinalTable.u16(std::uint64_t{j} * kExportOrdinalSize).value_or(0);
    const auto name =
        stringAt(nameTable.u32(std::uint64_t{j} * kExportNamePointerSize).value_or(0), kMaxNameLength);
    // A bad index or unreadable name drops only that name and flags the table; two names for one
    // index each give an entry.
    if (index >= functionCount || !name) {
      table.error = Error::Malformed;
      continue;
    }
    ExportedFunction f = entryFor(index);
    f.name = *name;
    f.hint = j;
    named[index] = true;
    table.functions.push_back(std::move(f));
  }
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    if (named[i]) continue;
    ExportedFunction f = entryFor(i);
    if (f.rva != 0) table.functions.push_back(std::move(f));  // 0 marks a gap in the ordinals
  }
  return table;
}

namespace {

// One directory entry with its high-bit flags split off: named means nameOrId points at a name
// string, directory means offset leads to another directory rather than a data entry.
struct ResourceEntry {
  bool named = false;
  std::uint32_t id = 0;
  bool directory = false;
  std::uint32_t offset = 0;  // from the start of the resource section
};

}  // namespace

// Descends type, id and language, taking only numbered entries; no id takes the first numbered
// one. The language is the one asked for, then 0, then 0x409, then the first numbered leaf: with
// leaves 0x407 and 0x409 and none asked, 0x409 is found. The result holds the data entry's RVA,
// size and code page, not the bytes.
std::optional<ResourceData> Image::findResource(std::uint16_t type, std::optional<std::uint16_t> id,
                                                std::optional<std::uint16_t> language) const {
  const DataDirectory& dir = headers_.directory(Directory::Resource);
  if (dir.rva == 0) return std::nullopt;
  // The file offset of a record `offset` bytes into the resources.
  const auto recordAt = [&](std::uint64_t offset, std::uint32_t size) -> std::optional<std::uint64_t> {
    const auto rva = rvaPlus(dir.rva, offset);
    return rva ? fileOffset(*rva, size) : std::nullopt;
  };
  // An unreadable directory gives no entries and an unreadable entry ends the list with those
  // before it, so damage makes the lookup miss rather than fail.
  const auto entriesAt = [&](std::uint32_t offset) -> std::vector<ResourceEntry> {
    std::vector<ResourceEntry> entries;
    const auto at = recordAt(offset, ResourceDirectory::kSize);
    Record<ResourceDirectory> d;
    if (!at || !d.load(*source_, *at)) return entries;
    const std::uint32_t count =
        std::uint32_t{d[ResourceDirectory::numberOfNamedEntries]} + d[ResourceDirectory::numberOfIdEntries];
    for (std::uint32_t i = 0; i < count; ++i) {
      Record<ResourceDirectoryEntry> e;
      const auto entryAt = recordAt(
          std::uint64_t{offset} + ResourceDirectory::kSize + std::uint64_t{i} * ResourceDirectoryEntry::kSize,
          ResourceDirectoryEntry::kSize);
      if (!entryAt || !e.load(*source_, *entryAt)) break;
      const std::uint32_t name = e[ResourceDirectoryEntry::nameOrId];
      const std::uint32_t target = e[ResourceDirectoryEntry::offsetToData];
      entries.push_back({(name & kResourceHighBit) != 0, name & ~kResourceHighBit,
                         (target & kResourceHighBit) != 0, target & ~kResourceHighBit});
    }
    return entries;
  };
  // The directory flag must fit the level: subdirectories at type and id, data entries at
  // language, so a leaf out of place is passed over.
  const auto numbered = [](const std::vector<ResourceEntry>& entries, std::optional<std::uint32_t> wanted,
                           bool directory) -> const ResourceEntry* {
    for (const ResourceEntry& e : entries)
      if (!e.named && e.directory == directory && (!wanted || e.id == *wanted)) return &e;
    return nullptr;
  };

  const auto types = entriesAt(0);
  const ResourceEntry* typeEntry = numbered(types, type, true);
  if (!typeEntry) return std::nullopt;
  const auto ids = entriesAt(typeEntry->offset);
  const ResourceEntry* idEntry = numbered(ids, id ? std::optional<std::uint32_t>(*id) : std::nullopt, true);
  if (!idEntry) return std::nullopt;
  const auto languages = entriesAt(idEntry->offset);
  const ResourceEntry* leaf = nullptr;
  // With no language asked, the first candidate is nullopt and skipped, since an empty wanted
  // would match any leaf.
  for (std::optional<std::uint32_t> wanted :
       {language ? std::optional<std::uint32_t>(*language) : std::nullopt, std::optional<std::uint32_t>(0),
        std::optional<std::uint32_t>(0x409)}) {
    if (wanted && (leaf = numbered(languages, wanted, false)) != nullptr) break;
  }
  if (!leaf) leaf = numbered(languages, std::nullopt, false);
  if (!leaf) return std::nullopt;

  Record<ResourceDataEntry> data;
  const auto dataAt = recordAt(leaf->offset, ResourceDataEntry::kSize);
  if (!dataAt || !data.load(*source_, *dataAt)) return std::nullopt;
  return ResourceData{type,
                      static_cast<std::uint16_t>(idEntry->id),
                      static_cast<std::uint16_t>(leaf->id),
                      data[ResourceDataEntry::dataRva],
                      data[ResourceDataEntry::size],
                      data[ResourceDataEntry::codePage]};
}

// A resource larger than maxSize is cut, not rejected: 0x20000 bytes read with maxSize 0x10000
// yields the first 0x10000. An RVA range that does not map is Malformed.
Result<std::string> Image::readResource(const ResourceData& resource, std::size_t maxSize) const {
  const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(resource.size, maxSize));
  const auto offset = fileOffset(resource.rva, length);
  if (!offset) return Error::Malformed;
  auto bytes = source_->bytes(*offset, length);
  if (!bytes) return Error::Truncated;
  return std::move(*bytes);
}

// Id 1 first, else the first numbered version resource; at most 0x10000 bytes are read.
Result<std::string> Image::versionResource() const {
  constexpr std::uint16_t kVersionInfoId = 1;  // VS_VERSION_INFO
  auto found = findResource(kResourceVersion, kVersionInfoId);
  if (!found) found = findResource(kResourceVersion, std::nullopt);
  if (!found) return Error::Missing;
  return readResource(*found, 0x10000);
}

// The FileSource lives to the end of this call, as long as the Image reading through it. A non-PE
// file goes to the 16-bit reader only when it is NE; DOS and LE files give NotPe.
Result<std::string> readVersionResource(const std::filesystem::path& path) {
  const auto source = FileSource::open(path);
  if (!source) return Error::Unreadable;
  const auto image = Image::open(*source);
  if (image) return image->versionResource();
  if (image.error() == Error::NotPe && detectFormat(*source) == Format::Ne) return neVersionResource(*source);
  return image.error();
}

}  // namespace corvalis::pe
