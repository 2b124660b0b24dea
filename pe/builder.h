#pragma once
// Writes small valid PE images: the fixtures of the tests and the program files of demo machines.
// An image has a code section with a stub for its entry point and for each export, and, as asked,
// exports, imports, delay-load imports, resources (a version resource among them) and a zero-filled
// data section that makes it as large as wanted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pe/image.h"
#include "pe/version_resource.h"

namespace corvalis::pe {

struct ImportSpec {
  std::string dll;                          // "KERNEL32.dll"
  std::vector<ImportedFunction> functions;  // by name (with hint) or by ordinal
};

struct ExportSpec {
  std::string name;                      // empty: exported by ordinal only
  std::optional<std::uint16_t> ordinal;  // default: the lowest free ordinal from the base on
  std::string forwarder;                 // "NTDLL.RtlAllocateHeap" makes a forwarded entry
};

struct ResourceSpec {
  std::uint16_t type = 0;
  std::uint16_t id = 1;
  std::uint16_t language = 0x0409;
  std::string data;
  std::uint32_t codePage = 0;
};

struct ImageSpec {
  std::uint16_t machine = kMachineI386;  // AMD64, IA64 and ARM64 give PE32+, the others PE32
  bool dll = false;
  std::uint32_t timeDateStamp = 0;
  std::uint16_t subsystem = 2;  // 1 native, 2 Windows GUI, 3 Windows console
  // Default: 0x400000 for programs and 0x10000000 for DLLs (PE32+: 0x140000000 and 0x180000000).
  std::optional<std::uint64_t> imageBase;
  std::uint16_t osMajor = 4, osMinor = 0;
  std::uint16_t subsystemMajor = 4, subsystemMinor = 0;
  std::uint16_t imageMajor = 0, imageMinor = 0;

  std::string exportName;  // the module name the export directory records
  std::uint32_t ordinalBase = 1;
  std::vector<ExportSpec> exports;  // an export directory is written when this is not empty
  std::vector<ImportSpec> imports;
  std::vector<ImportSpec> delayImports;
  std::optional<VersionInfo> version;  // written as RT_VERSION id 1, language 0x0409
  std::vector<ResourceSpec> resources;
  std::uint64_t fillerSize = 0;  // bytes of a zero-filled data section before the resources
};

std::string buildImage(const ImageSpec& spec);
// Writes the image to a host file; the filler is streamed, so a 100 MB image costs no 100 MB of
// memory. False when the file cannot be written.
bool writeImage(const ImageSpec& spec, const std::filesystem::path& path);

// A 16-bit Windows image (NE) with a module name and, as asked, a version resource in the 16-bit
// layout: what the system folder's 16-bit DLLs look like to the version calls and the import tools.
// It has no code: it is for reading, not for running.
struct NeSpec {
  std::string moduleName = "MODULE";
  bool library = true;
  std::optional<VersionInfo> version;
};
std::string buildNeImage(const NeSpec& spec);
bool writeNeImage(const NeSpec& spec, const std::filesystem::path& path);

// The optional header's CheckSum as the image help library computes it: the 16-bit one's-complement
// style sum of the file (its CheckSum field taken as 0) plus the file's length.
std::uint32_t imageChecksum(std::string_view image);

// A version resource as a resource compiler makes it for a file of `version`: fixed numbers (file and
// product), the type, a US English / Unicode string table with the usual strings, and its translation.
VersionInfo makeVersionInfo(FixedFileInfo::Parts version, std::uint32_t fileType,
                            std::string_view companyName, std::string_view description,
                            std::string_view originalFilename);

}  // namespace corvalis::pe
