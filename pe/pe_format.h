#pragma once
// The records of the MZ and PE formats that the reader decodes, each with its size and its fields at
// their offsets from the record's start. All numbers are little-endian.
#include <cstddef>
#include <cstdint>

#include "pe/record.h"

namespace corvalis::pe::format {

inline constexpr std::uint16_t kDosSignature = 0x5A4D;     // "MZ"
inline constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::uint16_t kNeSignature = 0x454E;      // "NE"
inline constexpr std::uint16_t kLeSignature = 0x454C;      // "LE"
inline constexpr std::uint16_t kLxSignature = 0x584C;      // "LX"
inline constexpr std::uint16_t kPe32Magic = 0x10B;
inline constexpr std::uint16_t kPe32PlusMagic = 0x20B;

// The MZ header at the start of every executable.
struct DosHeader {
  static constexpr std::size_t kSize = 0x40;
  static constexpr Field<DosHeader, std::uint16_t, 0x00> magic{};
  static constexpr Field<DosHeader, std::uint32_t, 0x3C> newHeaderOffset{};  // e_lfanew
};

// The COFF file header, after the "PE\0\0" signature.
struct FileHeader {
  static constexpr std::size_t kSize = 20;
  static constexpr Field<FileHeader, std::uint16_t, 0> machine{};
  static constexpr Field<FileHeader, std::uint16_t, 2> numberOfSections{};
  static constexpr Field<FileHeader, std::uint32_t, 4> timeDateStamp{};
  static constexpr Field<FileHeader, std::uint32_t, 8> pointerToSymbolTable{};
  static constexpr Field<FileHeader, std::uint32_t, 12> numberOfSymbols{};
  static constexpr Field<FileHeader, std::uint16_t, 16> sizeOfOptionalHeader{};
  static constexpr Field<FileHeader, std::uint16_t, 18> characteristics{};
};

// The fields the fixed parts of both optional headers hold at the same offsets.
template <typename R>
struct OptionalHeaderCommon {
  static constexpr Field<R, std::uint16_t, 0> magic{};
  static constexpr Field<R, std::uint8_t, 2> majorLinkerVersion{};
  static constexpr Field<R, std::uint8_t, 3> minorLinkerVersion{};
  static constexpr Field<R, std::uint32_t, 4> sizeOfCode{};
  static constexpr Field<R, std::uint32_t, 8> sizeOfInitializedData{};
  static constexpr Field<R, std::uint32_t, 12> sizeOfUninitializedData{};
  static constexpr Field<R, std::uint32_t, 16> addressOfEntryPoint{};
  static constexpr Field<R, std::uint32_t, 20> baseOfCode{};
  static constexpr Field<R, std::uint32_t, 32> sectionAlignment{};
  static constexpr Field<R, std::uint32_t, 36> fileAlignment{};
  static constexpr Field<R, std::uint16_t, 40> majorOperatingSystemVersion{};
  static constexpr Field<R, std::uint16_t, 42> minorOperatingSystemVersion{};
  static constexpr Field<R, std::uint16_t, 44> majorImageVersion{};
  static constexpr Field<R, std::uint16_t, 46> minorImageVersion{};
  static constexpr Field<R, std::uint16_t, 48> majorSubsystemVersion{};
  static constexpr Field<R, std::uint16_t, 50> minorSubsystemVersion{};
  static constexpr Field<R, std::uint32_t, 52> win32VersionValue{};
  static constexpr Field<R, std::uint32_t, 56> sizeOfImage{};
  static constexpr Field<R, std::uint32_t, 60> sizeOfHeaders{};
  static constexpr Field<R, std::uint32_t, 64> checkSum{};
  static constexpr Field<R, std::uint16_t, 68> subsystem{};
  static constexpr Field<R, std::uint16_t, 70> dllCharacteristics{};
};

// The fixed part of the PE32 optional header; the data directories follow it.
struct OptionalHeader32 : OptionalHeaderCommon<OptionalHeader32> {
  static constexpr std::size_t kSize = 96;
  static constexpr Field<OptionalHeader32, std::uint32_t, 24> baseOfData{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 28> imageBase{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 72> sizeOfStackReserve{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 76> sizeOfStackCommit{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 80> sizeOfHeapReserve{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 84> sizeOfHeapCommit{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 88> loaderFlags{};
  static constexpr Field<OptionalHeader32, std::uint32_t, 92> numberOfRvaAndSizes{};
};

// The fixed part of the PE32+ optional header: no BaseOfData, 64-bit base and sizes.
struct OptionalHeader64 : OptionalHeaderCommon<OptionalHeader64> {
  static constexpr std::size_t kSize = 112;
  static constexpr Field<OptionalHeader64, std::uint64_t, 24> imageBase{};
  static constexpr Field<OptionalHeader64, std::uint64_t, 72> sizeOfStackReserve{};
  static constexpr Field<OptionalHeader64, std::uint64_t, 80> sizeOfStackCommit{};
  static constexpr Field<OptionalHeader64, std::uint64_t, 88> sizeOfHeapReserve{};
  static constexpr Field<OptionalHeader64, std::uint64_t, 96> sizeOfHeapCommit{};
  static constexpr Field<OptionalHeader64, std::uint32_t, 104> loaderFlags{};
  static constexpr Field<OptionalHeader64, std::uint32_t, 108> numberOfRvaAndSizes{};
};

// One entry of the data directory array.
struct DataDirectoryEntry {
  static constexpr std::size_t kSize = 8;
  static constexpr Field<DataDirectoryEntry, std::uint32_t, 0> virtualAddress{};
  static constexpr Field<DataDirectoryEntry, std::uint32_t, 4> size{};
};

struct SectionHeader {
  static constexpr std::size_t kSize = 40;
  static constexpr TextField<SectionHeader, 0, 8> name{};
  static constexpr Field<SectionHeader, std::uint32_t, 8> virtualSize{};
  static constexpr Field<SectionHeader, std::uint32_t, 12> virtualAddress{};
  static constexpr Field<SectionHeader, std::uint32_t, 16> sizeOfRawData{};
  static constexpr Field<SectionHeader, std::uint32_t, 20> pointerToRawData{};
  static constexpr Field<SectionHeader, std::uint32_t, 24> pointerToRelocations{};
  static constexpr Field<SectionHeader, std::uint32_t, 28> pointerToLinenumbers{};
  static constexpr Field<SectionHeader, std::uint16_t, 32> numberOfRelocations{};
  static constexpr Field<SectionHeader, std::uint16_t, 34> numberOfLinenumbers{};
  static constexpr Field<SectionHeader, std::uint32_t, 36> characteristics{};
};

// IMAGE_IMPORT_DESCRIPTOR; an array of them ends with one whose name or address table is 0.
struct ImportDescriptor {
  static constexpr std::size_t kSize = 20;
  static constexpr Field<ImportDescriptor, std::uint32_t, 0> originalFirstThunk{};  // lookup table
  static constexpr Field<ImportDescriptor, std::uint32_t, 4> timeDateStamp{};
  static constexpr Field<ImportDescriptor, std::uint32_t, 8> forwarderChain{};
  static constexpr Field<ImportDescriptor, std::uint32_t, 12> name{};
  static constexpr Field<ImportDescriptor, std::uint32_t, 16> firstThunk{};  // address table
};

// The delay-load descriptor; an array of them ends with one whose name is 0.
struct DelayImportDescriptor {
  static constexpr std::size_t kSize = 32;
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 0> attributes{};  // bit 0: RVAs
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 4> dllName{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 8> moduleHandle{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 12> importAddressTable{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 16> importNameTable{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 20> boundImportAddressTable{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 24> unloadInformationTable{};
  static constexpr Field<DelayImportDescriptor, std::uint32_t, 28> timeDateStamp{};
};
inline constexpr std::uint32_t kDelayAttributeRvas = 1;

// The hint before an imported name: a hint/name entry is this word, then the NUL-terminated name.
struct HintName {
  static constexpr std::size_t kSize = 2;
  static constexpr Field<HintName, std::uint16_t, 0> hint{};
};
inline constexpr std::uint32_t kHintNameTextOffset = 2;

struct ExportDirectory {
  static constexpr std::size_t kSize = 40;
  static constexpr Field<ExportDirectory, std::uint32_t, 0> characteristics{};
  static constexpr Field<ExportDirectory, std::uint32_t, 4> timeDateStamp{};
  static constexpr Field<ExportDirectory, std::uint16_t, 8> majorVersion{};
  static constexpr Field<ExportDirectory, std::uint16_t, 10> minorVersion{};
  static constexpr Field<ExportDirectory, std::uint32_t, 12> name{};
  static constexpr Field<ExportDirectory, std::uint32_t, 16> base{};
  static constexpr Field<ExportDirectory, std::uint32_t, 20> numberOfFunctions{};
  static constexpr Field<ExportDirectory, std::uint32_t, 24> numberOfNames{};
  static constexpr Field<ExportDirectory, std::uint32_t, 28> addressOfFunctions{};
  static constexpr Field<ExportDirectory, std::uint32_t, 32> addressOfNames{};
  static constexpr Field<ExportDirectory, std::uint32_t, 36> addressOfNameOrdinals{};
};
// Widths of the entries of the export address, name pointer and ordinal tables.
inline constexpr std::uint32_t kExportAddressSize = 4;
inline constexpr std::uint32_t kExportNamePointerSize = 4;
inline constexpr std::uint32_t kExportOrdinalSize = 2;

// A resource directory; its named entries, then its numbered ones, follow it.
struct ResourceDirectory {
  static constexpr std::size_t kSize = 16;
  static constexpr Field<ResourceDirectory, std::uint32_t, 0> characteristics{};
  static constexpr Field<ResourceDirectory, std::uint32_t, 4> timeDateStamp{};
  static constexpr Field<ResourceDirectory, std::uint16_t, 8> majorVersion{};
  static constexpr Field<ResourceDirectory, std::uint16_t, 10> minorVersion{};
  static constexpr Field<ResourceDirectory, std::uint16_t, 12> numberOfNamedEntries{};
  static constexpr Field<ResourceDirectory, std::uint16_t, 14> numberOfIdEntries{};
};

struct ResourceDirectoryEntry {
  static constexpr std::size_t kSize = 8;
  // A name's offset (high bit set) or a numeric id.
  static constexpr Field<ResourceDirectoryEntry, std::uint32_t, 0> nameOrId{};
  // A subdirectory's offset (high bit set) or a data entry's, from the start of the resources.
  static constexpr Field<ResourceDirectoryEntry, std::uint32_t, 4> offsetToData{};
};
inline constexpr std::uint32_t kResourceHighBit = 0x80000000u;

struct ResourceDataEntry {
  static constexpr std::size_t kSize = 16;
  static constexpr Field<ResourceDataEntry, std::uint32_t, 0> dataRva{};
  static constexpr Field<ResourceDataEntry, std::uint32_t, 4> size{};
  static constexpr Field<ResourceDataEntry, std::uint32_t, 8> codePage{};
  static constexpr Field<ResourceDataEntry, std::uint32_t, 12> reserved{};
};

}  // namespace corvalis::pe::format
