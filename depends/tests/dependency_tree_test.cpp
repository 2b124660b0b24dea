// The whole dependency tree from real PE images: levels, ordinals named from the exporter, forwarded
// exports followed, delay loads apart, cycles cut, and what is missing marked up to the root.
#include "depends/dependency_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pe/builder.h"
#include "testkit/temp_machine.h"

namespace corvalis::depends {
namespace {

// Names go first and ordinals after them with an empty name, so every ordinal import follows the
// named ones in the descriptor.
pe::ImportSpec calls(std::string dll, std::vector<std::string> names,
                     std::vector<std::uint16_t> ordinals = {}) {
  pe::ImportSpec spec{std::move(dll), {}};
  for (auto& name : names) spec.functions.push_back({std::move(name), 0, std::nullopt});
  for (auto ordinal : ordinals) spec.functions.push_back({"", 0, ordinal});
  return spec;
}

// Each DLL is written into C:\WINNT\system32, under the first search root; walk() builds a new
// DependencyTree every time, so no module found in one walk carries over to the next.
struct TreeMachine {
  testkit::TempMachine machine;
  void write(const std::string& path, pe::ImageSpec spec) {
    ASSERT_TRUE(pe::writeImage(spec, machine.writeFile(path, "")));
  }
  void dll(const std::string& name, std::vector<pe::ImportSpec> imports, std::vector<pe::ExportSpec> exports,
           std::vector<pe::ImportSpec> delayed = {}) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.exportName = name;
    spec.imports = std::move(imports);
    spec.exports = std::move(exports);
    spec.delayImports = std::move(delayed);
    write("C:\\WINNT\\system32\\" + name, std::move(spec));
  }
  DependencyTreeText walk(const std::string& path) {
    DependencyTree tree(machine.platform().files(), {"C:\\WINNT", "", "C:\\Apps"});
    return tree.Walk(path);
  }
};

// KERNEL32 is imported by two descriptors: the second is marked "(see above)" and lists its own
// functions but not NTDLL again. Ordinal 2 is named LoadLibraryW from KERNEL32's exports and
// listed after the names. HeapAlloc is forwarded to NTDLL.RtlAllocateHeap. A imports B, which
// imports A, so the inner A.dll is marked "(cycle)" and lists FromA without walking B again.
// SHELL32, delay-loaded, comes last.
TEST(DependencyTree, LevelsOrdinalsForwardersDelayLoadsAndCycles) {
  TreeMachine m;
  // Export specs are given as name, optional ordinal and forwarder; an empty forwarder makes a
  // plain export.
  m.dll("NTDLL.dll", {}, {{"RtlAllocateHeap", std::nullopt, ""}});
  m.dll("KERNEL32.dll", {calls("NTDLL.dll", {"RtlAllocateHeap"})},
        {{"GetProcAddress", 1, ""}, {"LoadLibraryW", 2, ""}, {"HeapAlloc", 3, "NTDLL.RtlAllocateHeap"}});
  m.dll("A.dll", {calls("B.dll", {"FromB"})}, {{"FromA", std::nullopt, ""}});
  m.dll("B.dll", {calls("A.dll", {"FromA"})}, {{"FromB", std::nullopt, ""}});
  m.dll("SHELL32.dll", {}, {{"ShellExecuteA", std::nullopt, ""}});
  pe::ImageSpec program;
  program.imports = {calls("KERNEL32.dll", {"GetProcAddress", "HeapAlloc"}, {2}), calls("A.dll", {"FromA"}),
                     calls("KERNEL32.dll", {"GetProcAddress"})};
  program.delayImports = {calls("SHELL32.dll", {"ShellExecuteA"})};
  m.write("C:\\Apps\\prog.exe", program);

  const auto text = m.walk("C:\\Apps\\prog.exe");
  const std::string k = "C:\\WINNT\\system32\\";
  EXPECT_EQ(text.lines, (std::vector<std::string>{
                            "C:\\Apps\\prog.exe",
                            "  KERNEL32.dll  " + k + "KERNEL32.dll",
                            "    GetProcAddress",
                            "    HeapAlloc -> NTDLL.RtlAllocateHeap",
                            "    2 = LoadLibraryW",
                            "    NTDLL.dll  " + k + "NTDLL.dll",
                            "      RtlAllocateHeap",
                            "  A.dll  " + k + "A.dll",
                            "    FromA",
                            "    B.dll  " + k + "B.dll",
                            "      FromB",
                            "      A.dll  " + k + "A.dll  (cycle)",
                            "        FromA",
                            "  KERNEL32.dll  " + k + "KERNEL32.dll  (see above)",
                            "    GetProcAddress",
                            "  SHELL32.dll  " + k + "SHELL32.dll  (delay load)",
                            "    ShellExecuteA",
                        }));
  // Nothing is missing, so no line carries "[missing below]".
  EXPECT_EQ(text.missing, 0);
}

// Three things are missing under MID: NotThere, which MID does not export; Fwd, forwarded to a
// GONE2 that is not found; and GONE.dll, whose Lost is not listed. So missing is 3, and the mark
// climbs to MID, TOP and the root. The program's own MID line is "(see above)", yet it is marked
// too, because its branch still leads to those three.
TEST(DependencyTree, WhatIsMissingIsMarkedOnEveryBranchUpToTheRoot) {
  TreeMachine m;
  m.dll("MID.dll", {calls("GONE.dll", {"Lost"})},
        {{"Middle", std::nullopt, ""}, {"Fwd", std::nullopt, "GONE2.Away"}});
  m.dll("TOP.dll", {calls("MID.dll", {"Middle", "NotThere", "Fwd"})}, {{"Top", std::nullopt, ""}});
  pe::ImageSpec program;
  program.imports = {calls("TOP.dll", {"Top"}), calls("MID.dll", {"Middle"})};
  m.write("C:\\Apps\\prog.exe", program);
  // A file that is not a PE image: its root line reads "NO PE IMAGE" and nothing below it is
  // walked.
  m.machine.writeFile("C:\\Apps\\text.exe", "no program");

  const auto text = m.walk("C:\\Apps\\prog.exe");
  const std::string k = "C:\\WINNT\\system32\\";
  EXPECT_EQ(text.lines, (std::vector<std::string>{
                            "C:\\Apps\\prog.exe  [missing below]",
                            "  TOP.dll  " + k + "TOP.dll  [missing below]",
                            "    Top",
                            "    MID.dll  " + k + "MID.dll  [missing below]",
                            "      Middle",
                            "      NotThere  NOT EXPORTED",
                            "      Fwd -> GONE2.Away  NOT FOUND",
                            "      GONE.dll  NOT FOUND",
                            "  MID.dll  " + k + "MID.dll  (see above)  [missing below]",
                            "    Middle",
                        }));
  EXPECT_EQ(text.missing, 3);
  EXPECT_EQ(m.walk("C:\\Apps\\text.exe").lines, std::vector<std::string>{"C:\\Apps\\text.exe  NO PE IMAGE"});
}

}  // namespace
}  // namespace corvalis::depends
