#pragma once
// Corvant's main window over a temporary Windows 2000 machine with the Redundant DLL Checker attached,
// for the tests of its searches and actions: real PE files with version resources in the system
// folder and elsewhere, and events a test can act through while a search runs.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dups/redundant_dll_tab.h"
#include "pe/builder.h"
#include "platform/restart.h"
#include "testkit/versioned_dll.h"
#include "testkit/window_machine.h"

namespace corvalis::dups::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kWindows = "C:\\WINNT";
inline constexpr const char* kSystem = "C:\\WINNT\\system32";
inline constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Events that run the test's step at each yield of the running work.
struct StepEvents : ui::Events {
  std::function<void()> step;
  int calls = 0;
  void processEvents() override {
    ++calls;
    if (step) step();
  }
};

// The tests' vocabulary: a test file takes it whole with `using namespace testing;`.
using Form1 = app::Form1;
using app::Check1Index;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;
using ui::MsgResult;
using Strings = std::vector<std::string>;

// The system folder's copy, one newer and one older.
inline constexpr pe::FixedFileInfo::Parts kSystemVersion{5, 0, 2195, 1};
inline constexpr pe::FixedFileInfo::Parts kNewerVersion{5, 0, 2195, 7};
inline constexpr pe::FixedFileInfo::Parts kOlderVersion{4, 0, 1381, 4};

struct DupsMachine : testkit::WindowMachine<testkit::ExpectingDialogs, StepEvents> {
  RedundantDllTab tab{form};

  explicit DupsMachine(
      platform::MachineDescription description = testkit::TempMachineOptions::defaultDescription())
      : testkit::WindowMachine<testkit::ExpectingDialogs, StepEvents>(std::move(description)) {}

  std::string system(std::string_view name) const { return std::string(kSystem) + "\\" + std::string(name); }

  void writeDll(std::string_view path, pe::FixedFileInfo::Parts version) {
    machine.writeFile(path, testkit::versionedDll(version));
  }
  // A DLL of several megabytes with a version resource.
  void writeLargeDll(std::string_view path, pe::FixedFileInfo::Parts version) {
    pe::ImageSpec spec;
    spec.dll = true;
    spec.version = pe::makeVersionInfo(version, pe::kFileTypeDll, "Maker", "A large library", "big.dll");
    spec.fillerSize = 4 * 1024 * 1024 + 17;
    const auto host = machine.host(path);
    std::filesystem::create_directories(host.parent_path());
    ASSERT_TRUE(pe::writeImage(spec, host));
  }

  void click(int index) { form.Label12_Click(index); }
  void duplicates() { click(Label12Index::kSearchForDuplicates); }
  void newer() { click(Label12Index::kFindNewerVersions); }
  void select(int entry, int list = List3Index::kNames) {
    form.List3[list].ListIndex = entry;
    form.List3_Click(list);
  }

  // The entries as folder & name, in list order.
  std::vector<std::string> found() const {
    std::vector<std::string> paths;
    const auto& folders = form.List3[List3Index::kFolders];
    const auto& names = form.List3[List3Index::kNames];
    EXPECT_EQ(folders.ListCount(), names.ListCount());
    for (int i = 0; i < folders.ListCount() && i < names.ListCount(); ++i)
      paths.push_back(folders.List(i) + names.List(i));
    return paths;
  }
  std::string line(int index) const { return form.Label13[index].Caption.get(); }
  ui::Color colour(int index) const { return form.Label13[index].ForeColor.get(); }
  std::string actionLog() const { return read(std::string(kApp) + "\\Action.log"); }
  std::string pendingMoves() {
    return sys.ReadRegValue(kSessionManager, "PendingFileRenameOperations", support::kRootLocalMachine)
        .text();
  }
  void setCheck(int index, int value) { form.Check1[index].Value = value; }
};

}  // namespace corvalis::dups::testing
