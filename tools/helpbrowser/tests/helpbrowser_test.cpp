/*
 * Tests the help browser at three levels. parseBrowseTarget and the machine URL conversions are
 * checked on their own. A BrowserWindow is checked over a temporary machine holding two pages. The
 * installed program is started with CORVALIS_QUIT_AFTER_LOAD, so that its exit code tells whether
 * the page was found.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <cstdlib>

#include "platform/launcher.h"
#include "qt/tests/installed_tools.h"
#include "testkit/temp_machine.h"
#include "tools/helpbrowser/browse_target.h"
#include "tools/helpbrowser/browser_window.h"

namespace corvalis::tools {
namespace {

using Kind = BrowseTarget::Kind;

TEST(BrowseTarget, SplitsPageAndAnchorOrRecognisesWebAddresses) {
  const struct {
    const char* tail;
    Kind kind;
    const char* path;
    const char* anchor;
  } cases[] = {
      {"C:\\Program Files\\Corvalis\\Mainhelp.htm#Extension", Kind::Page,
       "C:\\Program Files\\Corvalis\\Mainhelp.htm", "Extension"},
      {"C:\\Program Files\\Corvalis\\Mainhelp.htm", Kind::Page, "C:\\Program Files\\Corvalis\\Mainhelp.htm",
       ""},
      {"\"C:\\Help\\page.htm\" #Top", Kind::Page, "C:\\Help\\page.htm", "Top"},
      {"C:\\Help #1\\page.htm#Top", Kind::Page, "C:\\Help #1\\page.htm", "Top"},
      {"  http://www.example.com/order  ", Kind::Web, "", ""},
      {"HTTPS://example.com", Kind::Web, "", ""},
      {"www.example.com", Kind::Web, "", ""},
      {"   ", Kind::None, "", ""},
  };
  for (const auto& c : cases) {
    const auto target = parseBrowseTarget(c.tail);
    EXPECT_EQ(target.kind, c.kind) << c.tail;
    EXPECT_EQ(target.path, c.path) << c.tail;
    EXPECT_EQ(target.anchor, c.anchor) << c.tail;
  }
  // The table has no address column, so the trimmed address is checked separately.
  EXPECT_EQ(parseBrowseTarget(" http://www.example.com/order ").address, "http://www.example.com/order");
}

TEST(BrowseTarget, MachineAddressesKeepTheWindowsPath) {
  // The path holds a non-ASCII byte and a blank, so the round trip checks that both survive the
  // ANSI conversion. A file URL must give no path at all.
  const std::string path = "C:\\Program Files\\Caf\xe9\\Main help.htm";
  const QUrl url = machineUrl(path, "Cyclic");
  EXPECT_EQ(url.fragment(), QStringLiteral("Cyclic"));
  EXPECT_EQ(windowsPathOfUrl(url), path);
  EXPECT_EQ(windowsPathOfUrl(QUrl("file:///etc/passwd")), "");
}

class BrowserWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string filler;
    // The 200 filler paragraphs push the "Cyclic" anchor below the first screen of the 600 by 400
    // window, so opening at the anchor has to scroll.
    for (int i = 0; i < 200; ++i) filler += "<p>Filler paragraph " + std::to_string(i) + "</p>";
    // Main.htm links to a relative page, a web address and a host file address, the three kinds of
    // link the tests click.
    machine_.writeFile("C:\\Help\\Main.htm",
                       "<html><head><title>Main help</title></head><body><p>Caf\xe9</p>" + filler +
                           "<a name=\"Cyclic\"></a><h2>CRC checks</h2>" +
                           "<a href=\"other.htm\">other</a> <a href=\"http://example.com/\">web</a>"
                           " <a href=\"file:///etc/hostname\">host</a></body></html>");
    machine_.writeFile("C:\\Help\\Other.htm", "<html><body><p>The other page</p></body></html>");
    window_.resize(600, 400);
    window_.show();
  }
  QString pageText() const { return window_.browser()->toPlainText(); }
  // Emitting anchorClicked runs the same handler a click on the link would, without needing the
  // link's position on screen.
  void click(const char* link) { emit window_.browser()->anchorClicked(QUrl(link)); }

  testkit::TempMachine machine_;
  // window_ is declared after machine_, so it is built on the machine's file system and destroyed
  // before it.
  BrowserWindow window_{machine_.platform().files()};
};

TEST_F(BrowserWindowTest, ShowsThePageAtItsAnchor) {
  // The file was written as "Main.htm", so opening "main.htm" relies on the machine's file lookup
  // ignoring case.
  ASSERT_TRUE(window_.open(parseBrowseTarget("C:\\Help\\main.htm#Cyclic")));
  QApplication::processEvents();
  EXPECT_TRUE(pageText().contains(QStringLiteral("Caf\u00e9")));
  EXPECT_EQ(window_.browser()->source().fragment(), QStringLiteral("Cyclic"));
  // A value above zero shows the view moved past the filler to the anchor.
  EXPECT_GT(window_.browser()->verticalScrollBar()->value(), 0);
  // The title comes from the page's <title> through the sourceChanged handler.
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Main help"));
}

TEST_F(BrowserWindowTest, FollowsLinksOnTheMachineWithBackAndForward) {
  ASSERT_TRUE(window_.open(parseBrowseTarget("C:\\Help\\Main.htm")));
  click("other.htm");
  EXPECT_TRUE(pageText().contains(QStringLiteral("The other page")));
  window_.findChild<QAction*>("back")->trigger();
  // "Filler paragraph 1" appears only on Main.htm, so seeing it shows that Back returned there.
  EXPECT_TRUE(pageText().contains(QStringLiteral("Filler paragraph 1")));
  ASSERT_TRUE(window_.findChild<QAction*>("forward")->isEnabled());
  window_.findChild<QAction*>("forward")->trigger();
  EXPECT_TRUE(pageText().contains(QStringLiteral("The other page")));
}

TEST_F(BrowserWindowTest, WebAndHostAddressesAreNamedButNeverOpened) {
  ASSERT_TRUE(window_.open(parseBrowseTarget("C:\\Help\\Main.htm")));
  click("http://example.com/");
  EXPECT_TRUE(pageText().contains(QStringLiteral("does not open addresses on the Internet")));
  // Each click replaced the page with the note, so the window is reopened on Main.htm before the
  // next link.
  ASSERT_TRUE(window_.open(parseBrowseTarget("C:\\Help\\Main.htm")));
  click("file:///etc/hostname");
  // The host file address gets the same note as a web link, so nothing outside the machine is
  // read.
  EXPECT_TRUE(pageText().contains(QStringLiteral("this computer only")));
  ASSERT_TRUE(window_.open(parseBrowseTarget("http://www.example.com/order")));
  EXPECT_TRUE(pageText().contains(QStringLiteral("http://www.example.com/order")));
}

TEST_F(BrowserWindowTest, MissingPageSaysSo) {
  // The note names the full path without its anchor, and open returns false.
  EXPECT_FALSE(window_.open(parseBrowseTarget("C:\\Help\\Gone.htm#Top")));
  EXPECT_TRUE(pageText().contains(QStringLiteral("Cannot find C:\\Help\\Gone.htm.")));
}

TEST(HelpBrowserProgram, StartsWithThePageAndItsAnchorUnderOffscreenAndEnds) {
  qt::testing::InstalledTools tools;
  tools.machine().writeFile("C:\\Program Files\\Corvalis\\Mainhelp.htm",
                            "<html><body><a name=\"Extension\"></a>Help</body></html>");
  // With the variable set, each started program ends after showing its target: 0 for a found page
  // or a web address, 1 for a missing page.
  setenv("CORVALIS_QUIT_AFTER_LOAD", "1", 1);
  // The trailing blank separates the program from its command tail, which keeps its own blanks
  // unquoted.
  const std::string browser = std::string(qt::testing::kAppFolder) + "\\Mainhelp.exe ";
  EXPECT_EQ(tools.run(browser + "C:\\Program Files\\Corvalis\\Mainhelp.htm#Extension", platform::kSwNormal),
            0u);
  EXPECT_EQ(tools.run(browser + "C:\\Program Files\\Corvalis\\Missing.htm", platform::kSwNormal), 1u);
  EXPECT_EQ(tools.run(browser + "http://www.example.com/", platform::kSwNormal), 0u);
  unsetenv("CORVALIS_QUIT_AFTER_LOAD");
}

}  // namespace
}  // namespace corvalis::tools
