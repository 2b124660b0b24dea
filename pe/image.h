#pragma once
// A reader of PE images (PE32 and PE32+) that trusts no offset, count or size in the file. It reads
// only what a question needs, through a ByteSource, and answers "not a PE image" for anything else.
// Malformed input is an ordinary result: a table read up to its first fault carries an error.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pe/byte_source.h"

namespace corvalis::pe {

enum class Error : std::uint8_t {
  None,
  NotPe,       // not an MZ file, or an MZ file without the PE signature and a known optional header
  Truncated,   // a structure runs past the end of the file
  Malformed,   // a structure points nowhere (an RVA outside every section, a count beyond reason)
  Unreadable,  // the file could not be opened or read
  Missing,     // a PE image without the table or resource asked for
};
std::string_view errorText(Error error);

// A value or the reason there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : error_(error) {}         // NOLINT
  explicit operator bool() const { return value_.has_value(); }
  Error error() const { return error_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Error error_ = Error::None;
};

// What kind of executable a file is, from its headers alone.
enum class Format : std::uint8_t {
  NotExecutable,  // no MZ header
  Dos,            // MZ without a known new header
  Ne,             // 16-bit Windows or OS/2 ("NE")
  Le,             // virtual device drivers and OS/2 ("LE", "LX")
  Pe,             // "PE\0\0"
};
Format detectFormat(const ByteSource& source);

// Machine types.
inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineAlpha = 0x0184;
inline constexpr std::uint16_t kMachineIa64 = 0x0200;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;

// File header characteristics.
inline constexpr std::uint16_t kFileRelocsStripped = 0x0001;
inline constexpr std::uint16_t kFileExecutableImage = 0x0002;
inline constexpr std::uint16_t kFileLargeAddressAware = 0x0020;
inline constexpr std::uint16_t kFile32BitMachine = 0x0100;
inline constexpr std::uint16_t kFileDll = 0x2000;

// Data directory indexes.
enum class Directory : std::uint8_t {
  Export = 0,
  Import = 1,
  Resource = 2,
  Exception = 3,
  Security = 4,
  BaseReloc = 5,
  Debug = 6,
  Architecture = 7,
  GlobalPtr = 8,
  Tls = 9,
  LoadConfig = 10,
  BoundImport = 11,
  Iat = 12,
  DelayImport = 13,
  ComDescriptor = 14,
};
inline constexpr std::size_t kDirectoryCount = 16;

struct DataDirectory {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
};

struct Headers {
  std::uint32_t newHeaderOffset = 0;  // e_lfanew: where "PE\0\0" stands
  // File header.
  std::uint16_t machine = 0;
  std::uint16_t numberOfSections = 0;
  std::uint32_t timeDateStamp = 0;
  std::uint32_t pointerToSymbolTable = 0;
  std::uint32_t numberOfSymbols = 0;
  std::uint16_t sizeOfOptionalHeader = 0;
  std::uint16_t characteristics = 0;
  // Optional header.
  std::uint16_t magic = 0;  // 0x10B PE32, 0x20B PE32+
  std::uint8_t linkerMajor = 0;
  std::uint8_t linkerMinor = 0;
  std::uint32_t sizeOfCode = 0;
  std::uint32_t sizeOfInitializedData = 0;
  std::uint32_t sizeOfUninitializedData = 0;
  std::uint32_t entryPoint = 0;
  std::uint32_t baseOfCode = 0;
  std::uint64_t imageBase = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t fileAlignment = 0;
  std::uint16_t osMajor = 0, osMinor = 0;
  std::uint16_t imageMajor = 0, imageMinor = 0;
  std::uint16_t subsystemMajor = 0, subsystemMinor = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t checkSum = 0;
  std::uint16_t subsystem = 0;
  std::uint16_t dllCharacteristics = 0;
  std::uint32_t numberOfRvaAndSizes = 0;                     // as written
  std::array<DataDirectory, kDirectoryCount> directories{};  // those beyond the count read as empty

  bool pe32Plus() const { return magic == 0x20B; }
  bool isDll() const { return (characteristics & kFileDll) != 0; }
  const DataDirectory& directory(Directory d) const { return directories[static_cast<std::size_t>(d)]; }
};

struct Section {
  std::string name;  // up to 8 characters (a "/nnn" long name is kept as written)
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t sizeOfRawData = 0;
  std::uint32_t pointerToRawData = 0;
  std::uint32_t characteristics = 0;
};

struct ImportedFunction {
  std::string name;  // empty when imported by ordinal
  std::uint16_t hint = 0;
  std::optional<std::uint16_t> ordinal;  // set when imported by ordinal

  bool operator==(const ImportedFunction&) const = default;
};

struct ImportedModule {
  std::string name;  // the DLL name as written ("KERNEL32.dll")
  std::uint32_t timeDateStamp = 0;
  std::uint32_t forwarderChain = 0;
  std::vector<ImportedFunction> functions;
};

// The import or delay-import table, in the order the descriptors stand. `error` is None when the
// table was read to its end; otherwise `modules` holds what was read before the fault.
struct ImportTable {
  std::vector<ImportedModule> modules;
  Error error = Error::None;
};

struct ExportedFunction {
  std::uint32_t ordinal = 0;
  std::uint32_t rva = 0;
  std::string name;                   // empty for an entry exported by ordinal only
  std::optional<std::uint32_t> hint;  // index in the name table, for named entries
  std::string forwarder;              // "NTDLL.RtlAllocateHeap" for a forwarded entry, else empty
};

// The export table: named entries in the order of the name table (which the linker sorts), a function
// with several names once for each; then the entries without a name in ordinal order.
struct ExportTable {
  bool present = false;
  std::string moduleName;
  std::uint32_t characteristics = 0;
  std::uint32_t timeDateStamp = 0;
  std::uint16_t majorVersion = 0, minorVersion = 0;
  std::uint32_t ordinalBase = 0;
  std::uint32_t numberOfFunctions = 0;
  std::uint32_t numberOfNames = 0;
  std::vector<ExportedFunction> functions;
  Error error = Error::None;
};

// Where one resource's data lies.
struct ResourceData {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
  std::uint32_t codePage = 0;
};

// Resource types.
inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceGroupIcon = 14;
inline constexpr std::uint16_t kResourceVersion = 16;

// A PE image over a byte source that must outlive it.
class Image {
 public:
  static Result<Image> open(const ByteSource& source);

  const Headers& headers() const { return headers_; }
  const std::vector<Section>& sections() const { return sections_; }
  const ByteSource& source() const { return *source_; }

  // The file offset of `length` bytes at `rva`, when they lie in the headers or wholly inside one
  // section's raw data (bytes the loader would zero-fill have no file offset).
  std::optional<std::uint64_t> fileOffset(std::uint32_t rva, std::uint32_t length = 1) const;

  ImportTable imports() const;
  ImportTable delayImports() const;
  ExportTable exports() const;

  // The resource of a type with a numeric id (the first numbered one when `id` is nullopt) in a
  // language: the one asked for, else language neutral, else US English, else the first there is.
  std::optional<ResourceData> findResource(std::uint16_t type, std::optional<std::uint16_t> id,
                                           std::optional<std::uint16_t> language = std::nullopt) const;
  // At most `maxSize` bytes of a resource's data.
  Result<std::string> readResource(const ResourceData& resource, std::size_t maxSize) const;
  // The raw version resource (VS_VERSIONINFO, at most 64 KB as its 16-bit length allows).
  Result<std::string> versionResource() const;

 private:
  explicit Image(const ByteSource& source) : source_(&source) {}
  ImportTable readImports(bool delayed) const;
  // The functions of one imported module, from its lookup table; None, or why the table ended early.
  Error readLookupTable(std::uint32_t rva, std::uint64_t addressBias,
                        std::vector<ImportedFunction>& functions) const;
  std::optional<std::string> stringAt(std::uint32_t rva, std::size_t maxLength) const;

  const ByteSource* source_;
  Headers headers_;
  std::vector<Section> sections_;
};

// The version resource of a file on disk: of a PE image, or in the 16-bit layout of an NE image;
// NotPe, Unreadable or Missing (no RT_VERSION) otherwise.
Result<std::string> readVersionResource(const std::filesystem::path& path);

}  // namespace corvalis::pe
