// The corvant program as a user starts it from a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testkit/run_program.h"
#include "testkit/temp_machine.h"

namespace corvalis {
namespace {

// Without a display the program says so in one line, names the ways on (the window on a virtual
// display, or the check without a window), and ends with 2 instead of the toolkit's abort.
TEST(Corvant, WithoutAUsableDisplayEndsWithOneLineAndTwo) {
  testkit::TempMachine machine;
  struct Case {
    const char* what;
    const char* display;
  };
  for (const Case& c : {Case{"a display that cannot be reached", ":987"}, Case{"no display at all", ""}}) {
    SCOPED_TRACE(c.what);
    const testkit::ProgramResult run = testkit::runProgram("corvant", {},
                                                           {{"DISPLAY", c.display},
                                                            {"WAYLAND_DISPLAY", ""},
                                                            {"QT_QPA_PLATFORM", ""},
                                                            {"CORVALIS_MACHINE", machine.folder().string()}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("corvalis check"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace corvalis
