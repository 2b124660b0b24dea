#pragma once
// Corvant's main window over a temporary Windows 2000 machine with the Find Dependencies tabs
// attached, the real Dumpbin.exe (also as Link.exe) with mspdb60.dll in the system folder, the real
// Csu.exe in the program's folder, and a small family of real PE images:
//   C:\Apps\tool.exe        imports KERNEL32.dll (two names, one ordinal), USER32.dll, MISSING.dll;
//                           several megabytes of data
//   system32\KERNEL32.dll   imports NTDLL.dll; exports GetProcAddress, LoadLibraryA, one by ordinal
//   system32\USER32.dll     imports KERNEL32.dll and GDI32.dll
//   system32\GDI32.dll      imports KERNEL32.dll and NTDLL.dll
//   system32\NTDLL.dll      imports nothing
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/select_tab.h"
#include "depends/dependency_tabs.h"
#include "pe/builder.h"
#include "testkit/run_program.h"
#include "testkit/window_machine.h"

namespace corvalis::depends::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kCommon = "C:\\Program Files\\Common Files";
inline constexpr const char* kTool = "C:\\Apps\\tool.exe";

inline pe::ImportSpec importsOf(std::string dll, std::vector<std::string> names = {"Anything"},
                                std::vector<std::uint16_t> ordinals = {}) {
  pe::ImportSpec spec{std::move(dll), {}};
  for (auto& name : names) spec.functions.push_back({std::move(name), 0, std::nullopt});
  for (auto ordinal : ordinals) spec.functions.push_back({"", 0, ordinal});
  return spec;
}

struct DependsMachine : testkit::WindowMachine<> {
  DependencyTabs tabs{form};

  explicit DependsMachine(bool startUpFiles = false) {
    if (startUpFiles) {
      testkit::writeStartUpFiles(machine);
      std::filesystem::remove(machine.host(std::string(kApp) + "\\Csu.exe"));
    }
    install("dumpbin", system("Dumpbin.exe"));
    install("dumpbin", system("Link.exe"));
    const auto dumper = platform::findCompanionProgram("dumpbin");
    std::filesystem::copy_file(dumper->parent_path() / "mspdb60.dll", machine.host(system("mspdb60.dll")));
    install("csu", std::string(kApp) + "\\Csu.exe");
    std::filesystem::create_directories(machine.host(kCommon));
    form.CommonDir = kCommon;

    pe::ImageSpec tool;
    tool.imports = {importsOf("KERNEL32.dll", {"GetProcAddress", "LoadLibraryA"}, {7}),
                    importsOf("USER32.dll", {"MessageBoxA"}), importsOf("MISSING.dll")};
    tool.fillerSize = 3 * 1024 * 1024;
    writeImage(kTool, tool);
    writeDll("KERNEL32.dll", {importsOf("NTDLL.dll", {"RtlAllocateHeap"})},
             {{"GetProcAddress", std::nullopt, ""}, {"LoadLibraryA", std::nullopt, ""}, {"", 7, ""}});
    writeDll("USER32.dll", {importsOf("KERNEL32.dll", {"GetProcAddress"}), importsOf("GDI32.dll")});
    writeDll("GDI32.dll", {importsOf("KERNEL32.dll"), importsOf("NTDLL.dll")});
    writeDll("NTDLL.dll", {}, {{"RtlAllocateHeap", std::nullopt, ""}});
  }

  std::string system(std::string_view name) const { return std::string(kSystem) + "\\" + std::string(name); }
  void writeImage(std::string_view windowsPath, const pe::ImageSpec& spec) {
    const auto host = machine.host(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    ASSERT_TRUE(pe::writeImage(spec, host));
  }
  void writeDll(std::string_view name, std::vector<pe::ImportSpec> imports,
                std::vector<pe::ExportSpec> exports = {}) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.exportName = std::string(name);
    spec.imports = std::move(imports);
    spec.exports = std::move(exports);
    writeImage(system(name), spec);
  }

  void enterTab(int tab) { app::SelectTab(form, tab); }
  void click(int index) { form.Command6_Click(index); }
  // Selects a row of List6(index) as the user's click does.
  void pick(int index, std::string_view row) {
    ui::ListBox& list = form.List6[index];
    for (int i = 0; i < list.ListCount(); ++i) {
      if (list.List(i) == row) {
        list.ListIndex = i;
        form.List6_Click(index);
        return;
      }
    }
    ADD_FAILURE() << "no row \"" << row << "\" in List6(" << index << ")";
  }
  void findFile(const std::string& path) {
    dialogs.expectOpenFile(path);
    click(app::Command6Index::kFindFileToView);
  }
  std::vector<std::string> rows(int index) const { return form.List6[index].Items(); }
  std::vector<bool> enabled() const {
    std::vector<bool> states;
    for (int i = app::Command6Index::kFindFileToView; i <= app::Command6Index::kTasks; ++i)
      states.push_back(static_cast<bool>(form.Command6[i].Enabled));
    return states;
  }

  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    // A UTF-8 locale: arguments and output are converted at the command's edge.
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}, {"LC_ALL", "C.UTF-8"}});
  }
};

// The rows of tool.exe's listing.
inline std::vector<std::string> toolRows() {
  return {"",
          "Dependencies of C:\\APPS\\TOOL.EXE",
          "",
          "File Type: EXECUTABLE IMAGE",
          "",
          "  Image has the following dependencies:",
          "",
          "    KERNEL32.DLL",
          "       ntdll.dll",
          "    USER32.DLL",
          "       kernel32.dll",
          "       gdi32.dll",
          "    MISSING.DLL  File Not Found in Path",
          ""};
}

}  // namespace corvalis::depends::testing
