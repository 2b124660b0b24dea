/*
 * Checks the PE reader against images made by the builder. It covers format detection, headers and
 * sections, imports and delay imports, export order, resource language choice, and mapping RVAs to
 * file offsets. It also feeds the reader truncated and patched images, where every call must
 * return an answer. Several checks read directories, patch fields at file offsets found through
 * fileOffset, and reopen the result. Finally it reads version resources from files on disk,
 * including 16-bit NE images.
 */
#include "pe/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "pe/builder.h"
#include "pe/ne_image.h"
#include "pe/pe_format.h"

namespace corvalis::pe {
namespace {

// Exports without an ordinal take 1, 2, 3 in the order given, and the explicit ordinal 9 leaves a
// gap from 4 to 8.
ImageSpec sampleDll(std::uint16_t machine) {
  ImageSpec spec;
  spec.machine = machine;
  spec.dll = true;
  spec.timeDateStamp = 0x3E8F1234;
  spec.exportName = "SAMPLE.dll";
  spec.exports = {{"Zeta", std::nullopt, ""},
                  {"Alpha", std::nullopt, ""},
                  {"", 9, ""},
                  {"HeapAlloc", std::nullopt, "NTDLL.RtlAllocateHeap"}};
  spec.imports = {{"KERNEL32.dll", {{"GetVersion", 0x1A2, std::nullopt}, {"", 0, 17}}},
                  {"USER32.dll", {{"MessageBoxA", 7, std::nullopt}}}};
  spec.version =
      makeVersionInfo({5, 0, 2195, 1}, kFileTypeDll, "Microsoft Corporation", "Sample", "SAMPLE.DLL");
  return spec;
}

// Members are initialized in declaration order, so bytes is filled before source is built over it,
// and image is opened last.
struct Opened {
  std::string bytes;
  MemorySource source{bytes};
  Result<Image> image{Error::None};
  explicit Opened(std::string b) : bytes(std::move(b)), source(bytes), image(Image::open(source)) {}
};

TEST(ImageFormat, TellsPeFromOtherExecutablesAndFromData) {
  const std::string pe = buildImage(ImageSpec{});
  std::string ne = pe, le = pe;
  // Offset 0x80 holds the built image's new header signature, so replacing it turns the same file
  // into an NE or LE image.
  ne.replace(0x80, 4, std::string("NE\x05\x0A", 4));
  le.replace(0x80, 4, std::string("LE\0\0", 4));
  const struct {
    std::string bytes;
    Format format;
  } cases[] = {
      {"", Format::NotExecutable},
      {"hello, world", Format::NotExecutable},
      {"MZ", Format::Dos},
      {pe.substr(0, 0x40), Format::Dos},
      {pe, Format::Pe},
      {ne, Format::Ne},
      {le, Format::Le},
  };
  for (const auto& c : cases) {
    const MemorySource source(c.bytes);
    EXPECT_EQ(detectFormat(source), c.format) << c.bytes.size();
    if (c.format != Format::Pe) {
      // Every format other than PE, including plain DOS programs, must be refused by Image::open
      // with NotPe.
      EXPECT_EQ(Image::open(source).error(), Error::NotPe);
    }
  }
}

TEST(ImageHeaders, CarryWhatTheImageWasBuiltWith) {
  for (const std::uint16_t machine : {kMachineI386, kMachineAmd64}) {
    const Opened o(buildImage(sampleDll(machine)));
    ASSERT_TRUE(o.image);
    const Headers& h = o.image->headers();
    EXPECT_EQ(h.machine, machine);
    EXPECT_EQ(h.pe32Plus(), machine == kMachineAmd64);
    EXPECT_TRUE(h.isDll());
    EXPECT_EQ(h.timeDateStamp, 0x3E8F1234u);
    EXPECT_EQ(h.imageBase, machine == kMachineAmd64 ? 0x180000000ull : 0x10000000ull);
    std::vector<std::string> names;
    for (const Section& s : o.image->sections()) names.push_back(s.name);
    // These sections come from sampleDll's code, exports, imports and version resource, in this
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{".text", ".rdata", ".idata", ".rsrc"}));
  }
}

TEST(ImageImports, ListModulesAndFunctionsByNameAndOrdinalInBothWidths) {
  for (const std::uint16_t machine : {kMachineI386, kMachineAmd64}) {
    const Opened o(buildImage(sampleDll(machine)));
    const ImportTable table = o.image->imports();
    EXPECT_EQ(table.error, Error::None);
    ASSERT_EQ(table.modules.size(), 2u);
    EXPECT_EQ(table.modules[0].name, "KERNEL32.dll");
    EXPECT_EQ(table.modules[0].functions,
              (std::vector<ImportedFunction>{{"GetVersion", 0x1A2, std::nullopt}, {"", 0, 17}}));
    EXPECT_EQ(table.modules[1].name, "USER32.dll");
    EXPECT_EQ(table.modules[1].functions, (std::vector<ImportedFunction>{{"MessageBoxA", 7, std::nullopt}}));
    EXPECT_TRUE(o.image->delayImports().modules.empty());
  }
}

TEST(ImageImports, DelayLoadedModulesAreReadApart) {
  ImageSpec spec;
  spec.delayImports = {{"COMDLG32.dll", {{"GetOpenFileNameA", 3, std::nullopt}}}};
  const Opened o(buildImage(spec));
  // Delay-loaded modules must not appear in the ordinary import table.
  EXPECT_TRUE(o.image->imports().modules.empty());
  const ImportTable delayed = o.image->delayImports();
  EXPECT_EQ(delayed.error, Error::None);
  ASSERT_EQ(delayed.modules.size(), 1u);
  EXPECT_EQ(delayed.modules[0].name, "COMDLG32.dll");
  EXPECT_EQ(delayed.modules[0].functions[0].name, "GetOpenFileNameA");
}

// Named exports come sorted by name, each with a hint that is its index in the name table (Alpha
// 0, HeapAlloc 1, Zeta 2). The ordinal-only export follows with no hint. numberOfFunctions is 9
// because the table spans ordinals 1 to 9.
TEST(ImageExports, NamedInNameOrderThenOrdinalOnlyWithForwarders) {
  const Opened o(buildImage(sampleDll(kMachineI386)));
  const ExportTable table = o.image->exports();
  EXPECT_EQ(table.error, Error::None);
  EXPECT_TRUE(table.present);
  EXPECT_EQ(table.moduleName, "SAMPLE.dll");
  EXPECT_EQ(table.ordinalBase, 1u);
  EXPECT_EQ(table.numberOfFunctions, 9u);  // ordinals 1 to 9, with a gap
  ASSERT_EQ(table.functions.size(), 4u);
  const struct {
    std::string name;
    std::uint32_t ordinal;
    std::optional<std::uint32_t> hint;
    std::string forwarder;
  } expected[] = {
      {"Alpha", 2, 0, ""}, {"HeapAlloc", 3, 1, "NTDLL.RtlAllocateHeap"}, {"Zeta", 1, 2, ""}, {"", 9, {}, ""}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(table.functions[i].name, expected[i].name);
    EXPECT_EQ(table.functions[i].ordinal, expected[i].ordinal) << expected[i].name;
    EXPECT_EQ(table.functions[i].hint, expected[i].hint) << expected[i].name;
    EXPECT_EQ(table.functions[i].forwarder, expected[i].forwarder);
    // A forwarded export's RVA leads to its forwarder text, so only real functions must map to
    // code in the file.
    if (expected[i].forwarder.empty()) {
      EXPECT_TRUE(o.image->fileOffset(table.functions[i].rva));
    }
  }
}

TEST(ImageExports, AbsentTableIsNotAnError) {
  const Opened o(buildImage(ImageSpec{}));
  const ExportTable table = o.image->exports();
  // A missing export directory gives present false with no error.
  EXPECT_FALSE(table.present);
  EXPECT_EQ(table.error, Error::None);
}

TEST(ImageResources, PreferTheLanguageAskedForThenNeutralThenUsEnglish) {
  ImageSpec spec;
  spec.resources = {{kResourceGroupIcon, 1, 0x0407, "german", 0},
                    {kResourceGroupIcon, 1, 0x0409, "english", 0},
                    {kResourceGroupIcon, 2, 0x040C, "french", 0}};
  const Opened o(buildImage(spec));
  const auto text = [&](std::optional<std::uint16_t> id, std::optional<std::uint16_t> language) {
    const auto found = o.image->findResource(kResourceGroupIcon, id, language);
    return found ? *o.image->readResource(*found, 100) : std::string("none");
  };
  // ID 1 exists in 0x0407 and 0x0409, and ID 2 only in 0x040C. An exact language match wins. With
  // no language, 0x0409 is taken for ID 1. ID 2 still gives French, the only one it has. With no
  // ID the answer matches ID 1's, and ID 3 gives nothing.
  EXPECT_EQ(text(1, 0x0407), "german");
  EXPECT_EQ(text(1, std::nullopt), "english");
  EXPECT_EQ(text(2, std::nullopt), "french");
  EXPECT_EQ(text(std::nullopt, std::nullopt), "english");
  EXPECT_EQ(text(3, std::nullopt), "none");
  EXPECT_EQ(o.image->versionResource().error(), Error::Missing);
}

TEST(ImageResources, VersionResourceIsFoundAndReadWhole) {
  const ImageSpec spec = sampleDll(kMachineI386);
  const Opened o(buildImage(spec));
  const auto block = o.image->versionResource();
  ASSERT_TRUE(block);
  // The block read must equal the encoder's bytes exactly, neither padded nor cut.
  EXPECT_EQ(*block, encodeVersionInfo(*spec.version));
}

TEST(ImageOffsets, HeadersAndRawSectionDataHaveOffsetsZeroFillDoesNot) {
  ImageSpec spec;
  spec.fillerSize = 0x2345;
  const Opened o(buildImage(spec));
  // Offsets inside the headers map to themselves.
  EXPECT_EQ(o.image->fileOffset(0x3C, 4), 0x3Cu);
  const Section& text = o.image->sections()[0];
  EXPECT_EQ(o.image->fileOffset(text.virtualAddress + 2), text.pointerToRawData + 2);
  const Section& data = o.image->sections()[1];
  EXPECT_EQ(data.name, ".data");
  // 0x2344 is the last of the 0x2345 filler bytes, so it maps. Adding a length of 0x1000 runs past
  // the section and does not.
  EXPECT_TRUE(o.image->fileOffset(data.virtualAddress + 0x2344));
  EXPECT_FALSE(o.image->fileOffset(data.virtualAddress + 0x2344, 0x1000));  // runs past the section
  EXPECT_FALSE(o.image->fileOffset(0x7FFFFFF0, 0x20));
}

// Every prefix of a real image: the reader answers, never crashes or reads outside.
TEST(ImageRobustness, EveryTruncationGivesAnAnswer) {
  const std::string whole = buildImage(sampleDll(kMachineAmd64));
  for (std::size_t length = 0; length < whole.size(); length += 7) {
    const std::string cut = whole.substr(0, length);
    const MemorySource source(cut);
    const auto image = Image::open(source);
    if (!image) continue;
    const auto imports = image->imports();
    const auto exports = image->exports();
    const auto version = image->versionResource();
    if (length < whole.size() - 0x200) {
      EXPECT_FALSE(version) << length;
    }
  }
}

// Patches a 32-bit field of a built image at the file offset of an RVA.
void patch32(std::string& bytes, std::uint64_t offset, std::uint32_t value) {
  // Writes the value little-endian, and offset + 4 must lie within bytes.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(ImageRobustness, TablesPointingOutsideTheImageEndWithMalformed) {
  std::string bytes = buildImage(sampleDll(kMachineI386));
  const MemorySource first(bytes);
  const auto image = Image::open(first);
  const auto importAt = *image->fileOffset(image->headers().directory(Directory::Import).rva, 20);
  const auto exportAt = *image->fileOffset(image->headers().directory(Directory::Export).rva, 40);

  std::string badImport = bytes;
  // Import descriptors are 20 bytes each, and the name RVA is at offset 12. So this redirects the
  // second module's name outside the image, while the first module must still be returned.
  patch32(badImport, importAt + 20 + 12, 0x7FFF0000);  // the second module's name
  Opened o1(badImport);
  const ImportTable imports = o1.image->imports();
  EXPECT_EQ(imports.error, Error::Malformed);
  ASSERT_EQ(imports.modules.size(), 1u);
  EXPECT_EQ(imports.modules[0].name, "KERNEL32.dll");

  std::string hugeExports = bytes;
  patch32(hugeExports, exportAt + 20, 0xFFFFFFF0);  // NumberOfFunctions
  patch32(hugeExports, exportAt + 24, 0xFFFFFFF0);  // NumberOfNames
  Opened o2(hugeExports);
  const ExportTable exports = o2.image->exports();
  // Counts near 2^32 must be rejected before any entry is read, leaving no functions.
  EXPECT_EQ(exports.error, Error::Malformed);
  EXPECT_TRUE(exports.functions.empty());
}

TEST(ImageRobustness, SelfReferencingResourceDirectoryEnds) {
  ImageSpec spec;
  spec.resources = {{kResourceVersion, 1, 0, "x", 0}};
  std::string bytes = buildImage(spec);
  const MemorySource first(bytes);
  const auto image = Image::open(first);
  const auto rsrcAt = *image->fileOffset(image->headers().directory(Directory::Resource).rva, 24);
  // The root directory is 16 bytes, followed by the first entry, whose second dword is the target.
  // The high bit marks a subdirectory, and offset 0 is the root again, so the walk must stop and
  // report Missing.
  patch32(bytes, rsrcAt + 16 + 4, 0x80000000u);  // the type entry points back at the root
  const Opened o(bytes);
  EXPECT_EQ(o.image->versionResource().error(), Error::Missing);
}

// Offsets are added in 64 bits: a subdirectory offset that runs past the 32-bit address space is
// malformed, never taken for the low address it would wrap to.
TEST(ImageRobustness, ResourceOffsetsPastTheAddressSpaceDoNotWrap) {
  ImageSpec spec;
  spec.resources = {{kResourceVersion, 1, 0, "x", 0}};
  std::string bytes = buildImage(spec);
  const MemorySource first(bytes);
  const auto image = Image::open(first);
  const Headers& h = image->headers();
  ASSERT_EQ(image->sections().front().name, ".text");
  ASSERT_EQ(image->sections().back().name, ".rsrc");
  const Section rsrc = image->sections().back();
  const std::uint32_t rsrcAt = rsrc.pointerToRawData;

  // The code section's header becomes a second view of the resource section's data, high up at
  // 0xF0000000, and the resource directory points there.
  constexpr std::uint32_t kHigh = 0xF0000000u;
  // Section headers follow the 4-byte signature, the file header and the optional header, and the
  // first of them is .text's.
  const std::uint64_t textHeader = h.newHeaderOffset + 4 + format::FileHeader::kSize + h.sizeOfOptionalHeader;
  patch32(bytes, textHeader + format::SectionHeader::virtualSize.kOffset, rsrc.virtualSize);
  patch32(bytes, textHeader + format::SectionHeader::virtualAddress.kOffset, kHigh);
  patch32(bytes, textHeader + format::SectionHeader::sizeOfRawData.kOffset, rsrc.sizeOfRawData);
  patch32(bytes, textHeader + format::SectionHeader::pointerToRawData.kOffset, rsrcAt);
  // Data directories are 8 bytes each and follow the fixed part of the 32-bit optional header.
  const std::uint64_t resourceDirectory = h.newHeaderOffset + 4 + format::FileHeader::kSize +
                                          format::OptionalHeader32::kSize +
                                          static_cast<std::size_t>(Directory::Resource) * 8;
  patch32(bytes, resourceDirectory, kHigh);
  // Through the high view the resource still reads, so the later failure comes from the wrap
  // alone.
  EXPECT_EQ(*Opened(bytes).image->versionResource(), "x");

  // The type entry's subdirectory offset, moved on so that 0xF0000000 plus it passes 2^32 and would
  // wrap to the same subdirectory in the low view.
  const std::uint64_t typeEntryTarget = rsrcAt + format::ResourceDirectory::kSize + 4;
  // Only the low 15 bits of the entry's offset are kept, which drops the subdirectory flag from
  // the high byte.
  const std::uint32_t subdirectory = (static_cast<std::uint8_t>(bytes[typeEntryTarget]) |
                                      (static_cast<std::uint8_t>(bytes[typeEntryTarget + 1]) << 8)) &
                                     0x7FFF;
  // 0u - kHigh is 0x10000000. So kHigh plus the new offset equals 2^32 + rsrc.virtualAddress +
  // subdirectory, which would wrap to the real subdirectory in the low view. Added in 64 bits, it
  // lies in no section.
  patch32(bytes, typeEntryTarget, 0x80000000u | (subdirectory + rsrc.virtualAddress + (0u - kHigh)));
  EXPECT_EQ(Opened(bytes).image->versionResource().error(), Error::Missing);
}

TEST(ImageFiles, VersionResourceFromAFileOnDiskAndTheErrorsAround) {
  const auto folder = std::filesystem::temp_directory_path() / ("corvalis-pe-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const ImageSpec spec = sampleDll(kMachineI386);
  ASSERT_TRUE(writeImage(spec, folder / "sample.dll"));
  std::ofstream(folder / "readme.txt") << "not an image";
  ASSERT_TRUE(writeImage(ImageSpec{}, folder / "plain.exe"));

  EXPECT_EQ(*readVersionResource(folder / "sample.dll"), encodeVersionInfo(*spec.version));
  // A text file gives NotPe, a PE without a version resource gives Missing, and a missing file
  // gives Unreadable.
  EXPECT_EQ(readVersionResource(folder / "readme.txt").error(), Error::NotPe);
  EXPECT_EQ(readVersionResource(folder / "plain.exe").error(), Error::Missing);
  EXPECT_EQ(readVersionResource(folder / "missing.dll").error(), Error::Unreadable);
  std::filesystem::remove_all(folder);
}

NeSpec winsock() {
  NeSpec spec;
  spec.moduleName = "WINSOCK";
  spec.version = makeVersionInfo({3, 10, 0, 103}, kFileTypeDll, "Microsoft Corporation",
                                 "Windows Socket 16-Bit DLL", "WINSOCK.DLL");
  // The OS is set to 16-bit Windows, as such an NE file would carry.
  spec.version->fixed->os = kOsDosWindows16;
  return spec;
}

TEST(NeImages, AreNoPeImagesButGiveTheirVersionResource) {
  const std::string bytes = buildNeImage(winsock());
  const MemorySource source(bytes);
  EXPECT_EQ(detectFormat(source), Format::Ne);
  EXPECT_EQ(Image::open(source).error(), Error::NotPe);
  const auto block = neVersionResource(source);
  ASSERT_TRUE(block);
  // In the 16-bit layout the key follows two 16-bit lengths as 8-bit text with its NUL.
  EXPECT_EQ(block->substr(4, 16), std::string("VS_VERSION_INFO\0", 16));  // the 16-bit layout
  const auto info = parseVersionInfo(*block);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->fixed->fileVersion(), (FixedFileInfo::Parts{3, 10, 0, 103}));
  // The queried value keeps its terminating NUL: 21 characters plus 1 make 22.
  EXPECT_EQ(queryVersionValue(*block, "\\StringFileInfo\\040904B0\\CompanyName"),
            std::string("Microsoft Corporation\0", 22));
}

TEST(NeImages, WithoutVersionResourceOrTruncatedAnswerSafely) {
  NeSpec plain;
  const std::string bytes = buildNeImage(plain);
  const MemorySource source(bytes);
  EXPECT_EQ(neVersionResource(source).error(), Error::Missing);
  // A PE image is refused by the NE reader with NotPe.
  EXPECT_EQ(neVersionResource(MemorySource(buildImage(ImageSpec{}))).error(), Error::NotPe);
  const std::string whole = buildNeImage(winsock());
  // Every prefix length is tried, and the result is discarded because the call need only return.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::string cut = whole.substr(0, length);
    (void)neVersionResource(MemorySource(cut));
  }
}

TEST(ImageFiles, VersionResourceOfASixteenBitFileOnDisk) {
  const auto path =
      std::filesystem::temp_directory_path() / ("winsock-" + std::to_string(::getpid()) + ".dll");
  // readVersionResource also recognizes an NE file on disk and returns its block.
  ASSERT_TRUE(writeNeImage(winsock(), path));
  const auto block = readVersionResource(path);
  ASSERT_TRUE(block);
  EXPECT_EQ(parseVersionInfo(*block)->fixed->fileVersion(), (FixedFileInfo::Parts{3, 10, 0, 103}));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace corvalis::pe
