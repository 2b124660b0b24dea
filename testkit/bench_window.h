#pragma once
// What the benchmarks of the main window share: dialogs that answer at once, the window over a
// temporary machine with the saved-files folder start-up picks when nothing names another, and the
// names of a large system folder. Header only, as testkit/window_machine.h.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "testkit/window_machine.h"
#include "ui/dialogs.h"

namespace corvalis::testkit {

// A benchmark times the work, not a user: every message box is answered Yes, input boxes and the file
// dialog are cancelled.
class AnswerYes : public ui::Dialogs {
 public:
  ui::MsgResult messageBox(std::string_view, int, std::string_view) override { return ui::MsgResult::Yes; }
  std::optional<std::string> inputBox(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest&) override { return std::nullopt; }
};

struct BenchWindow : WindowMachine<AnswerYes> {
  BenchWindow() { form.SaveFolder = sys.AppFolder; }
};

// F00000.DLL, F00001.EXE, ...: the kinds of executable system files in turn.
inline std::string numberedFileName(int i) {
  static constexpr const char* kExtensions[] = {"DLL", "EXE", "SYS", "DRV", "OCX", "VXD"};
  char name[32];
  std::snprintf(name, sizeof name, "F%05d.%s", i, kExtensions[i % 6]);
  return name;
}

}  // namespace corvalis::testkit
