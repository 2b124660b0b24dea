/*
 * Checks the image builder by reading what it writes back, both with the package's own reader and
 * with GNU objdump. richSpec gives one DLL description that most checks share. It carries a named,
 * an ordinal-only and a forwarded export, imports by name and by ordinal, a delay-loaded module, a
 * version block and an icon group. run captures a shell command's output, and tempPath gives files
 * under the temporary folder names that do not clash between processes.
 */
#include "pe/builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace corvalis::pe {
namespace {

// In an export entry, an empty name with a number is exported by ordinal only, and a dotted text
// is a forwarder. In an import entry, the second number is the hint and the optional third is an
// ordinal, as WS2_32's ordinal 115 shows.
ImageSpec richSpec(std::uint16_t machine) {
  ImageSpec spec;
  spec.machine = machine;
  spec.dll = true;
  spec.timeDateStamp = 0x38000000;
  spec.exportName = "RICH.dll";
  spec.exports = {
      {"DllGetVersion", std::nullopt, ""}, {"", 20, ""}, {"Forward", std::nullopt, "KERNEL32.Sleep"}};
  spec.imports = {{"KERNEL32.dll", {{"Sleep", 0x2F0, std::nullopt}, {"ExitProcess", 0x80, std::nullopt}}},
                  {"WS2_32.dll", {{"", 0, 115}}}};
  spec.delayImports = {{"SHELL32.dll", {{"ShellExecuteA", 0x100, std::nullopt}}}};
  spec.version =
      makeVersionInfo({5, 0, 2195, 6717}, kFileTypeDll, "Microsoft Corporation", "Rich", "RICH.DLL");
  spec.resources = {{kResourceGroupIcon, 1, 0x0409, std::string(20, '\x01'), 0}};
  return spec;
}

// The process id is put in front so that test processes running at the same time never write the
// same file.
std::filesystem::path tempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// Each machine is built, reopened and checked. The image size and the file length must be whole
// multiples of their alignments, and every section's raw data must be aligned and lie inside the
// file. Every directory in use must map to the file over its full size, and the stored checksum
// must match one computed over the finished bytes.
TEST(Builder, LaysOutAlignedSectionsWhoseDirectoriesAllMapToTheFile) {
  for (const std::uint16_t machine : {kMachineI386, kMachineAmd64, kMachineAlpha, kMachineIa64}) {
    const std::string bytes = buildImage(richSpec(machine));
    const MemorySource source(bytes);
    const auto image = Image::open(source);
    ASSERT_TRUE(image) << machine;
    const Headers& h = image->headers();
    EXPECT_EQ(h.sizeOfImage % h.sectionAlignment, 0u);
    EXPECT_EQ(bytes.size() % h.fileAlignment, 0u);
    for (const Section& s : image->sections()) {
      EXPECT_EQ(s.pointerToRawData % h.fileAlignment, 0u) << s.name;
      EXPECT_EQ(s.virtualAddress % h.sectionAlignment, 0u) << s.name;
      // The sum is taken in 64 bits so that a huge raw size cannot wrap around and pass the
      // comparison.
      EXPECT_LE(std::uint64_t{s.pointerToRawData} + s.sizeOfRawData, bytes.size());
    }
    for (const DataDirectory& d : h.directories) {
      // A zero RVA marks an unused directory, which has no file offset to check.
      if (d.rva != 0) {
        EXPECT_TRUE(image->fileOffset(d.rva, d.size)) << std::hex << d.rva;
      }
    }
    EXPECT_EQ(h.checkSum, imageChecksum(bytes));
  }
}

TEST(Builder, ChecksumFollowsTheImageHelpLibrary) {
  // Worked by hand: words 0x5A4D ("MZ") and 0x0001, no checksum field in reach, plus the length 4.
  EXPECT_EQ(imageChecksum(std::string("MZ\x01\x00", 4)), 0x5A4Eu + 4);
  // A carry out of 16 bits folds back in.
  EXPECT_EQ(imageChecksum(std::string("\xFF\xFF\x02\x00", 4)), 0x0002u + 4);
  // An odd length leaves one byte, which is summed as the word 0x0001 and then has the length 1
  // added.
  EXPECT_EQ(imageChecksum(std::string("\x01", 1)), 1u + 1);
}

TEST(Builder, WritingAFileStreamsTheSameBytesAsBuildingInMemory) {
  ImageSpec spec = richSpec(kMachineI386);
  // 3 MiB plus 5 bytes of filler makes the file large and gives it an uneven tail, so the streamed
  // output must still match the in-memory bytes exactly.
  spec.fillerSize = 3 * 1024 * 1024 + 5;
  const auto path = tempPath("streamed.dll");
  ASSERT_TRUE(writeImage(spec, path));
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, buildImage(spec));
  std::filesystem::remove(path);
  // A missing parent folder makes writeImage return false instead of throwing.
  EXPECT_FALSE(writeImage(spec, "/nonexistent/folder/x.dll"));
}

TEST(Builder, ProgramsAndDllsGetTheirUsualBasesAndFlags) {
  const struct {
    std::uint16_t machine;
    bool dll;
    std::uint64_t base;
  } cases[] = {{kMachineI386, false, 0x400000},
               {kMachineI386, true, 0x10000000},
               {kMachineAmd64, false, 0x140000000},
               {kMachineAmd64, true, 0x180000000}};
  for (const auto& c : cases) {
    ImageSpec spec;
    spec.machine = c.machine;
    spec.dll = c.dll;
    const std::string bytes = buildImage(spec);
    const MemorySource source(bytes);
    const auto image = Image::open(source);
    EXPECT_EQ(image->headers().imageBase, c.base);
    EXPECT_EQ(image->headers().isDll(), c.dll);
    // The relocations-stripped flag is set exactly for programs, since DLLs keep their
    // relocations.
    EXPECT_EQ((image->headers().characteristics & kFileRelocsStripped) != 0, !c.dll);
  }
}

TEST(Builder, StandardVersionInfoHasTheUsualStrings) {
  const VersionInfo info =
      makeVersionInfo({5, 0, 2195, 1}, kFileTypeApp, "Microsoft Corporation", "Notepad", "NOTEPAD.EXE");
  EXPECT_EQ(info.fixed->fileVersion(), (FixedFileInfo::Parts{5, 0, 2195, 1}));
  EXPECT_EQ(info.fixed->productVersion(), (FixedFileInfo::Parts{5, 0, 2195, 1}));
  // Language 0x0409 with code page 1200 (0x04B0) gives the string table key "040904B0": language
  // first, then code page, in hex.
  EXPECT_EQ(info.translations, (std::vector<Translation>{{0x0409, 1200}}));
  ASSERT_EQ(info.stringTables.size(), 1u);
  EXPECT_EQ(info.stringTables[0].key, "040904B0");
  const auto& strings = info.stringTables[0].strings;
  const auto value = [&](std::string_view name) {
    for (const auto& [n, v] : strings)
      if (n == name) return v;
    return std::string("<none>");
  };
  EXPECT_EQ(value("FileVersion"), "5.0.2195.1");
  // InternalName is the file name without its extension, so "NOTEPAD.EXE" gives "NOTEPAD".
  EXPECT_EQ(value("InternalName"), "NOTEPAD");
  EXPECT_EQ(value("OriginalFilename"), "NOTEPAD.EXE");
}

std::string run(const std::string& command) {
  std::string output;
  // pclose is the deleter, so the pipe is closed on every path out. On a failed popen the output
  // stays empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  // fread returns 0 at the end of the stream, which ends the loop. Only standard output is
  // captured, so callers add 2>&1 to see errors.
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
    output.append(buffer.data(), n);
  return output;
}

// An outside reader (GNU objdump) agrees on the tables of what the builder writes.
TEST(Builder, ImagesReadBackWithGnuObjdump) {
  // "command -v" prints a path only when the program exists, so empty output means objdump is
  // missing.
  if (run("command -v objdump").empty()) GTEST_SKIP() << "objdump is not installed";
  for (const std::uint16_t machine : {kMachineI386, kMachineAmd64}) {
    const auto path = tempPath("objdump.dll");
    ASSERT_TRUE(writeImage(richSpec(machine), path));
    // The path is quoted for the shell.
    const std::string dump = run("objdump -p '" + path.string() + "' 2>&1");
    EXPECT_NE(dump.find(machine == kMachineI386 ? "pei-i386" : "pei-x86-64"), std::string::npos) << dump;
    // objdump names the delay-load directory but does not list its contents.
    for (const char* expected :
         {"DLL Name: KERNEL32.dll", "752  Sleep", "128  ExitProcess", "DLL Name: WS2_32.dll",
          "Delay Import Directory", "RICH.dll", "[   0] DllGetVersion", "Forwarder RVA -- KERNEL32.Sleep",
          "[  19] +base[  20]", "ID: 0x000010"}) {
      // The expected strings show the hints in decimal (0x2F0 is 752, 0x80 is 128). They also show
      // the ordinal-only export 20 at table index 19, which is its ordinal minus the base of 1.
      EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    }
    // A warning would mean that objdump accepted the file but objected to one of its tables.
    EXPECT_EQ(dump.find("warning"), std::string::npos) << dump;
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace corvalis::pe
