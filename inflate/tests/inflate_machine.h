#pragma once
// Corvant's main window over a temporary machine with Corvalis installed by its setup (the real
// Expand.exe in AppFolder), for the "Inflate a File" tab: compressed files as an installation CD
// holds them, the choice of the file and of the folder as the user makes them, and the "Ran" marker
// each time the tab lets events run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/folder_lists.h"
#include "database/database_paths.h"
#include "inflate/inflate_tab.h"
#include "platform/restart.h"
#include "setup/install.h"
#include "testkit/run_program.h"
#include "testkit/window_machine.h"
#include "tools/cabinet/szdd_writer.h"

namespace corvalis::inflate::testing {

inline constexpr const char* kApp = "C:\\Program Files\\Corvalis";
inline constexpr const char* kCd = "C:\\CD\\I386";
inline constexpr const char* kExpandedTemp = "C:\\WINNT\\Temp\\~expan.sdd";

// Events that note the "Ran" marker each time the work lets them run.
class MarkerEvents : public ui::Events {
 public:
  void processEvents() override {
    if (action) action();
  }
  std::function<void()> action;
};

struct InflateMachine : testkit::WindowMachine<testkit::ExpectingDialogs, MarkerEvents> {
  std::vector<std::string> markers;
  InflateTab tab{form};

  InflateMachine() {
    setup::installCorvalis(machine.platform());
    testkit::writeHelpBrowser(machine);
    events.action = [this] { markers.push_back(settings.GetSetting("Content", "Ran")); };
  }

  // A file compressed as the CD holds it: NOTEPAD.EX_ for the bytes of NOTEPAD.EXE.
  std::string writeCompressed(const std::string& name, std::string_view bytes) {
    const std::string path = std::string(kCd) + "\\" + name;
    const std::string expandedName = name.substr(0, name.size() - 1) + "E";
    machine.writeFile(path, cabinet::compressSzdd(bytes, expandedName.back()));
    return path;
  }

  // File to Inflate with the file chosen in the open-file dialog.
  void chooseFile(const std::string& path) {
    dialogs.expectOpenFile(path);
    form.Label19[app::Label19Index::kFileToInflate].Click();
  }

  // Destination Folder, then the folder opened and clicked in the folder list.
  void chooseFolder(const std::string& folder) {
    form.Label19[app::Label19Index::kDestinationFolder].Click();
    ASSERT_TRUE(app::ShowFolder(machine.platform().files(), form.Dir4, folder)) << folder;
    form.Dir4.Change();
    form.Dir4.Click();
  }

  void inflate() { form.Label19[app::Label19Index::kInflateTheFile].Click(); }

  // Read through the machine, which finds a name in any case as Windows does.
  std::string machineRead(const std::string& path) {
    std::string data;
    EXPECT_EQ(machine.platform().files().readFile(path, data), platform::kErrorSuccess) << path;
    return data;
  }

  std::string result() const { return form.Label18[app::Label18Index::kFileToInflate].Caption.get(); }
  std::string target() const { return form.Label18[app::Label18Index::kInstallTo].Caption.get(); }

  void restart() { EXPECT_EQ(platform::restartMachine(machine.platform()).failures, 0); }

  testkit::ProgramResult corvalis(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.folder().string()});
    return testkit::runProgram("corvalis", args, {{"CORVALIS_ANSWERS", ""}});
  }
};

}  // namespace corvalis::inflate::testing
