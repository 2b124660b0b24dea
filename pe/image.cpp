#include "pe/image.h"

#include <algorithm>
#include <limits>
#include <set>

#include "pe/ne_image.h"

namespace corvalis::pe {
namespace {

// A fixed-size structure read whole through one checked read; its fields are then decoded from the
// copy. A field offset beyond the record is a bug of ours, not of the file, and reads as 0.
template <std::size_t N>
class Record {
 public:
  // Reads the first `length` bytes (all by default); the rest of the record stays zero.
  bool load(const ByteSource& source, std::uint64_t offset, std::size_t length = N) {
    bytes_.fill(0);
    return length <= N && source.read(offset, std::span(bytes_).first(length));
  }
  std::uint8_t u8(std::size_t at) const { return at < N ? bytes_[at] : 0; }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::uint64_t u64(std::size_t at) const {
    return static_cast<std::uint64_t>(u32(at)) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
  }
  std::string text(std::size_t at, std::size_t length) const {
    std::string out;
    for (std::size_t i = at; i < at + length && i < N && bytes_[i] != 0; ++i)
      out += static_cast<char>(bytes_[i]);
    return out;
  }

 private:
  std::array<std::uint8_t, N> bytes_{};
};

constexpr std::size_t kDosHeaderSize = 0x40;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kDelayDescriptorSize = 32;
constexpr std::size_t kExportDirectorySize = 40;
constexpr std::size_t kResourceDirectorySize = 16;
constexpr std::size_t kResourceEntrySize = 8;
constexpr std::size_t kResourceDataEntrySize = 16;

// Limits that no real image comes near; past them a table is taken as malformed rather than read on.
constexpr std::size_t kMaxNameLength = 4096;
constexpr std::size_t kMaxImportedModules = 4096;
constexpr std::size_t kMaxThunksPerModule = 65536;
constexpr std::uint32_t kMaxExportEntries = 65536;  // ordinals are 16-bit
constexpr std::uint32_t kMaxSections = 65535;

std::optional<std::uint32_t> newHeaderOffset(const ByteSource& source) {
  Record<kDosHeaderSize> dos;
  if (!dos.load(source, 0) || dos.u16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  return dos.u32(0x3C);
}

}  // namespace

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

Format detectFormat(const ByteSource& source) {
  if (source.u16(0) != std::uint16_t{0x5A4D}) return Format::NotExecutable;
  const auto lfanew = newHeaderOffset(source);
  if (!lfanew) return Format::Dos;
  const auto signature = source.u32(*lfanew);
  if (signature == std::uint32_t{0x00004550}) return Format::Pe;  // "PE\0\0"
  const auto word = source.u16(*lfanew);
  if (word == std::uint16_t{0x454E}) return Format::Ne;                                   // "NE"
  if (word == std::uint16_t{0x454C} || word == std::uint16_t{0x584C}) return Format::Le;  // "LE", "LX"
  return Format::Dos;
}

Result<Image> Image::open(const ByteSource& source) {
  Image image(source);
  Headers& h = image.headers_;
  const auto lfanew = newHeaderOffset(source);
  if (!lfanew || source.u32(*lfanew) != std::uint32_t{0x00004550}) return Error::NotPe;
  h.newHeaderOffset = *lfanew;

  Record<kFileHeaderSize> file;
  if (!file.load(source, std::uint64_t{*lfanew} + 4)) return Error::NotPe;
  h.machine = file.u16(0);
  h.numberOfSections = file.u16(2);
  h.timeDateStamp = file.u32(4);
  h.pointerToSymbolTable = file.u32(8);
  h.numberOfSymbols = file.u32(12);
  h.sizeOfOptionalHeader = file.u16(16);
  h.characteristics = file.u16(18);

  // The loader reads the optional header at its fixed layout whatever SizeOfOptionalHeader says;
  // that size only tells where the section table begins.
  const std::uint64_t optionalAt = std::uint64_t{*lfanew} + 4 + kFileHeaderSize;
  const auto magic = source.u16(optionalAt);
  if (magic != std::uint16_t{0x10B} && magic != std::uint16_t{0x20B}) return Error::NotPe;
  h.magic = *magic;
  const bool plus = h.pe32Plus();
  Record<112> opt;  // the fixed part of PE32+; PE32's is 96 bytes
  const std::size_t fixedSize = plus ? 112 : 96;
  if (!opt.load(source, optionalAt, fixedSize)) return Error::Truncated;
  h.linkerMajor = opt.u8(2);
  h.linkerMinor = opt.u8(3);
  h.sizeOfCode = opt.u32(4);
  h.sizeOfInitializedData = opt.u32(8);
  h.sizeOfUninitializedData = opt.u32(12);
  h.entryPoint = opt.u32(16);
  h.baseOfCode = opt.u32(20);
  h.imageBase = plus ? opt.u64(24) : opt.u32(28);
  h.sectionAlignment = opt.u32(32);
  h.fileAlignment = opt.u32(36);
  h.osMajor = opt.u16(40);
  h.osMinor = opt.u16(42);
  h.imageMajor = opt.u16(44);
  h.imageMinor = opt.u16(46);
  h.subsystemMajor = opt.u16(48);
  h.subsystemMinor = opt.u16(50);
  h.sizeOfImage = opt.u32(56);
  h.sizeOfHeaders = opt.u32(60);
  h.checkSum = opt.u32(64);
  h.subsystem = opt.u16(68);
  h.dllCharacteristics = opt.u16(70);
  h.numberOfRvaAndSizes = opt.u32(plus ? 108 : 92);
  const std::size_t directoryCount = std::min<std::size_t>(h.numberOfRvaAndSizes, kDirectoryCount);
  for (std::size_t i = 0; i < directoryCount; ++i) {
    Record<8> entry;
    if (!entry.load(source, optionalAt + fixedSize + i * 8)) return Error::Truncated;
    h.directories[i] = {entry.u32(0), entry.u32(4)};
  }

  if (h.numberOfSections > kMaxSections) return Error::Malformed;
  const std::uint64_t sectionsAt = optionalAt + h.sizeOfOptionalHeader;
  image.sections_.reserve(h.numberOfSections);
  for (std::size_t i = 0; i < h.numberOfSections; ++i) {
    Record<kSectionHeaderSize> s;
    if (!s.load(source, sectionsAt + i * kSectionHeaderSize)) return Error::Truncated;
    image.sections_.push_back(Section{s.text(0, 8), s.u32(8), s.u32(12), s.u32(16), s.u32(20), s.u32(36)});
  }
  return image;
}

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
  if (end <= headers_.sizeOfHeaders && end <= firstSection && end <= source_->size()) return rva;
  return std::nullopt;
}

std::optional<std::string> Image::stringAt(std::uint32_t rva, std::size_t maxLength) const {
  const auto offset = fileOffset(rva, 1);
  if (!offset) return std::nullopt;
  return source_->cString(*offset, maxLength);
}

ImportTable Image::imports() const { return readImports(false); }
ImportTable Image::delayImports() const { return readImports(true); }

ImportTable Image::readImports(bool delayed) const {
  ImportTable table;
  const DataDirectory& dir = headers_.directory(delayed ? Directory::DelayImport : Directory::Import);
  if (dir.rva == 0) return table;
  const std::size_t descriptorSize = delayed ? kDelayDescriptorSize : kImportDescriptorSize;

  // The directory size is not to be trusted (linkers disagree on whether the terminator counts): the
  // table ends at its terminating descriptor.
  for (std::size_t i = 0;; ++i) {
    const auto at = fileOffset(static_cast<std::uint32_t>(dir.rva + i * descriptorSize),
                               static_cast<std::uint32_t>(descriptorSize));
    Record<kDelayDescriptorSize> d;
    if (i == kMaxImportedModules || !at || !d.load(*source_, *at, descriptorSize)) {
      table.error = Error::Malformed;
      return table;
    }

    ImportedModule module;
    std::uint32_t nameRva = 0, lookupRva = 0;
    std::uint64_t addressBias = 0;  // what turns the table's entries into RVAs
    if (delayed) {
      if (d.u32(4) == 0) return table;
      // Visual C++ 6 wrote addresses instead of RVAs; attribute bit 0 marks the RVA form.
      if ((d.u32(0) & 1) == 0) addressBias = headers_.imageBase;
      nameRva = static_cast<std::uint32_t>(d.u32(4) - addressBias);
      lookupRva = d.u32(16) == 0 ? 0 : static_cast<std::uint32_t>(d.u32(16) - addressBias);
      module.timeDateStamp = d.u32(28);
    } else {
      const std::uint32_t originalFirstThunk = d.u32(0), firstThunk = d.u32(16);
      nameRva = d.u32(12);
      // The loader stops at the first descriptor without a name or without an address table.
      if (nameRva == 0 || firstThunk == 0) return table;
      module.timeDateStamp = d.u32(4);
      module.forwarderChain = d.u32(8);
      // Old Borland linkers leave the lookup table out; the address table holds the same entries then.
      lookupRva = originalFirstThunk != 0 ? originalFirstThunk : firstThunk;
    }
    const auto name = stringAt(nameRva, kMaxNameLength);
    if (!name) {
      table.error = Error::Malformed;
      return table;
    }
    module.name = *name;
    table.error = readLookupTable(lookupRva, addressBias, module.functions);
    table.modules.push_back(std::move(module));
    if (table.error != Error::None) return table;
  }
}

Error Image::readLookupTable(std::uint32_t rva, std::uint64_t addressBias,
                             std::vector<ImportedFunction>& functions) const {
  const bool plus = headers_.pe32Plus();
  const std::uint32_t entrySize = plus ? 8 : 4;
  const std::uint64_t ordinalFlag = plus ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 31);
  for (std::size_t t = 0; rva != 0; ++t) {
    const auto at = fileOffset(static_cast<std::uint32_t>(rva + t * entrySize), entrySize);
    if (t == kMaxThunksPerModule || !at) return Error::Malformed;
    const std::uint64_t entry = plus ? source_->u64(*at).value_or(0) : source_->u32(*at).value_or(0);
    if (entry == 0) return Error::None;
    ImportedFunction function;
    if ((entry & ordinalFlag) != 0) {
      function.ordinal = static_cast<std::uint16_t>(entry & 0xFFFF);
    } else {
      const auto hintRva = static_cast<std::uint32_t>(entry - addressBias);
      const auto hintAt = fileOffset(hintRva, 2);
      const auto hint = hintAt ? source_->u16(*hintAt) : std::nullopt;
      const auto functionName = stringAt(hintRva + 2, kMaxNameLength);
      if (!hint || !functionName) return Error::Malformed;
      function.hint = *hint;
      function.name = *functionName;
    }
    functions.push_back(std::move(function));
  }
  return Error::None;
}

ExportTable Image::exports() const {
  ExportTable table;
  const DataDirectory& dir = headers_.directory(Directory::Export);
  if (dir.rva == 0) return table;
  table.present = true;
  Record<kExportDirectorySize> e;
  const auto at = fileOffset(dir.rva, kExportDirectorySize);
  if (!at || !e.load(*source_, *at)) {
    table.error = Error::Malformed;
    return table;
  }
  table.characteristics = e.u32(0);
  table.timeDateStamp = e.u32(4);
  table.majorVersion = e.u16(8);
  table.minorVersion = e.u16(10);
  if (e.u32(12) != 0) table.moduleName = stringAt(e.u32(12), kMaxNameLength).value_or("");
  table.ordinalBase = e.u32(16);
  table.numberOfFunctions = e.u32(20);
  table.numberOfNames = e.u32(24);
  const std::uint32_t functionsRva = e.u32(28), namesRva = e.u32(32), ordinalsRva = e.u32(36);

  const std::uint32_t functionCount = std::min(table.numberOfFunctions, kMaxExportEntries);
  const std::uint32_t nameCount = std::min(table.numberOfNames, kMaxExportEntries);
  if (functionCount != table.numberOfFunctions || nameCount != table.numberOfNames)
    table.error = Error::Malformed;

  // Each table is read in one piece: a count that does not fit the file fails here, before any
  // memory is spent on it.
  const auto readArray = [&](std::uint32_t rva, std::uint32_t count,
                             std::uint32_t width) -> std::optional<std::string> {
    if (count == 0) return std::string();
    const auto offset = fileOffset(rva, count * width);
    if (!offset) return std::nullopt;
    return source_->bytes(*offset, std::size_t{count} * width);
  };
  const auto functions = readArray(functionsRva, functionCount, 4);
  const auto names = readArray(namesRva, nameCount, 4);
  const auto ordinals = readArray(ordinalsRva, nameCount, 2);
  if (!functions || !names || !ordinals) {
    table.error = Error::Malformed;
    return table;
  }
  const MemorySource functionTable(*functions), nameTable(*names), ordinalTable(*ordinals);
  const auto entryFor = [&](std::uint32_t index) {
    ExportedFunction f;
    f.ordinal = table.ordinalBase + index;
    f.rva = functionTable.u32(std::uint64_t{index} * 4).value_or(0);
    // An address inside the export directory is not code but the text "DLL.Function".
    if (f.rva >= dir.rva && f.rva < std::uint64_t{dir.rva} + dir.size)
      f.forwarder = stringAt(f.rva, kMaxNameLength).value_or("");
    return f;
  };

  std::vector<bool> named(functionCount, false);
  for (std::uint32_t j = 0; j < nameCount; ++j) {
    const std::uint16_t index = ordinalTable.u16(std::uint64_t{j} * 2).value_or(0);
    const auto name = stringAt(nameTable.u32(std::uint64_t{j} * 4).value_or(0), kMaxNameLength);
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

struct ResourceEntry {
  bool named = false;
  std::uint32_t id = 0;
  bool directory = false;
  std::uint32_t offset = 0;  // from the start of the resource section
};

}  // namespace

std::optional<ResourceData> Image::findResource(std::uint16_t type, std::optional<std::uint16_t> id,
                                                std::optional<std::uint16_t> language) const {
  const DataDirectory& dir = headers_.directory(Directory::Resource);
  if (dir.rva == 0) return std::nullopt;
  const auto entriesAt = [&](std::uint32_t offset) -> std::vector<ResourceEntry> {
    std::vector<ResourceEntry> entries;
    const auto at = fileOffset(dir.rva + offset, kResourceDirectorySize);
    Record<kResourceDirectorySize> d;
    if (!at || !d.load(*source_, *at)) return entries;
    const std::uint32_t count = std::uint32_t{d.u16(12)} + d.u16(14);
    for (std::uint32_t i = 0; i < count; ++i) {
      Record<kResourceEntrySize> e;
      const auto entryAt = fileOffset(
          static_cast<std::uint32_t>(dir.rva + offset + kResourceDirectorySize + i * kResourceEntrySize),
          kResourceEntrySize);
      if (!entryAt || !e.load(*source_, *entryAt)) break;
      entries.push_back({(e.u32(0) & 0x80000000u) != 0, e.u32(0) & 0x7FFFFFFFu, (e.u32(4) & 0x80000000u) != 0,
                         e.u32(4) & 0x7FFFFFFFu});
    }
    return entries;
  };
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
  for (std::optional<std::uint32_t> wanted :
       {language ? std::optional<std::uint32_t>(*language) : std::nullopt, std::optional<std::uint32_t>(0),
        std::optional<std::uint32_t>(0x409)}) {
    if (wanted && (leaf = numbered(languages, wanted, false)) != nullptr) break;
  }
  if (!leaf) leaf = numbered(languages, std::nullopt, false);
  if (!leaf) return std::nullopt;

  Record<kResourceDataEntrySize> data;
  const auto dataAt = fileOffset(dir.rva + leaf->offset, kResourceDataEntrySize);
  if (!dataAt || !data.load(*source_, *dataAt)) return std::nullopt;
  return ResourceData{type,
                      static_cast<std::uint16_t>(idEntry->id),
                      static_cast<std::uint16_t>(leaf->id),
                      data.u32(0),
                      data.u32(4),
                      data.u32(8)};
}

Result<std::string> Image::readResource(const ResourceData& resource, std::size_t maxSize) const {
  const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(resource.size, maxSize));
  const auto offset = fileOffset(resource.rva, length);
  if (!offset) return Error::Malformed;
  auto bytes = source_->bytes(*offset, length);
  if (!bytes) return Error::Truncated;
  return std::move(*bytes);
}

Result<std::string> Image::versionResource() const {
  constexpr std::uint16_t kVersionInfoId = 1;  // VS_VERSION_INFO
  auto found = findResource(kResourceVersion, kVersionInfoId);
  if (!found) found = findResource(kResourceVersion, std::nullopt);
  if (!found) return Error::Missing;
  return readResource(*found, 0x10000);
}

Result<std::string> readVersionResource(const std::filesystem::path& path) {
  const auto source = FileSource::open(path);
  if (!source) return Error::Unreadable;
  const auto image = Image::open(*source);
  if (image) return image->versionResource();
  if (image.error() == Error::NotPe && detectFormat(*source) == Format::Ne) return neVersionResource(*source);
  return image.error();
}

}  // namespace corvalis::pe
