// The help page and the browser choice: CheckBrowser's questions on first use and when the browser
// has gone, ShowHelpPage with the pending topics in their order, and "Visit Our Site". The browser is
// launcher_probe, which records the command line it was started with.
#include "app/help.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app_texts.h"
#include "app/tests/frame_machine.h"

namespace corvalis::app {
namespace {

using testing::FrameMachine;
using testing::kApp;
using ui::MsgResult;

// Exercises CheckBrowser, ShowHelpPage, PendingHelpAnchor and VisitOurSite on a FrameMachine whose
// dialogs are scripted in order: each expected message, button set and open-file answer must come
// exactly as listed, and an unscripted or unasked dialog fails the test. The chosen browser lives
// in the "Help" value of the "Content" settings section and is mirrored in form.Explore. The paths
// and texts below must match the application's own strings byte for byte. Help-page tests launch
// the installed probe as the browser and compare the command line and window style each run
// reported.
constexpr const char* kExplorer = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
constexpr const char* kNetscape = "C:\\Program Files\\Netscape\\Netscape.exe";
constexpr const char* kChosen = "C:\\Browsers\\browse.exe";
constexpr const char* kAskExplorer =
    "Would you like to use Microsoft Internet Explorer as the browser to view the order form or to visit our "
    "site?";
constexpr const char* kCannotFindBrowser =
    "Cannot find your browser. You will need to locate Microsoft's Iexplore.exe or Netscape's Netscape.exe";
constexpr const char* kTellWhichBrowser = "You will need to tell NT Corvalis which Browser to use.";

// The default value of an App Paths key, as a browser's setup writes it.
void registerAppPath(FrameMachine& m, const std::string& program, const std::string& path) {
  // The registry of the machine's platform layer, which the application itself reads through its
  // own registry calls.
  auto& reg = m.machine.platform().registry();
  platform::HKey key = 0;
  ASSERT_EQ(reg.createKey(platform::kHKeyLocalMachine,
                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + program, key),
            platform::kErrorSuccess);
  // REG_SZ data is written with its terminating NUL, and the empty value name sets the key's
  // default value.
  const std::string data = path + std::string(1, '\0');
  ASSERT_EQ(reg.setValue(key, "", platform::kRegSz, data), platform::kErrorSuccess);
  reg.closeKey(key);
}

// Reads the value CheckBrowser writes; an empty string means no browser has been stored.
std::string storedBrowser(FrameMachine& m) { return m.settings.GetSetting("Content", "Help"); }

// kExplorer is both registered and present on disk, so a single Yes is enough to store it.
TEST(CheckBrowser, FirstStartWithExplorerPresentStoresItOnceAndLaterAsksNothing) {
  FrameMachine m;
  registerAppPath(m, "IEXPLORE.EXE", kExplorer);
  m.machine.writeFile(kExplorer, "browser");
  m.dialogs.expectMessage(kAskExplorer, ui::kYesNo, MsgResult::Yes);

  m.form.CheckBrowser();
  EXPECT_EQ(storedBrowser(m), kExplorer);
  EXPECT_EQ(m.form.Explore, kExplorer);

  // A later activation finds the stored browser and asks nothing.
  m.form.CheckBrowser();
  // Only the first call's question was asked: with a stored path whose file exists, the second
  // call shows no dialog at all.
  EXPECT_EQ(m.dialogs.asked().size(), 1U);
}

// Only kExplorer is registered here, so after No the test expects kTellWhichBrowser at once; the
// cancelled open-file dialog (nullopt) leaves the setting empty.
TEST(CheckBrowser, NoToExplorerWithoutNetscapeAsksForTheBrowserAndCancelStoresNothing) {
  FrameMachine m;
  registerAppPath(m, "IEXPLORE.EXE", kExplorer);
  m.machine.writeFile(kExplorer, "browser");
  m.dialogs.expectMessage(kAskExplorer, ui::kYesNo, MsgResult::No)
      .expectMessage(kTellWhichBrowser, ui::kOkOnly, MsgResult::Ok)
      .expectOpenFile(std::nullopt);

  m.form.CheckBrowser();
  EXPECT_EQ(storedBrowser(m), "");
}

// The App Paths entry names kExplorer, but only kChosen is written, so the Yes leads to
// kCannotFindBrowser and an open-file dialog.
TEST(CheckBrowser, ExplorerRegisteredButMissingFallsToTheDialogThenToNetscape) {
  FrameMachine m;
  registerAppPath(m, "IEXPLORE.EXE", kExplorer);
  m.machine.writeFile(kChosen, "browser");
  // Cancelling the first dialog goes on with the Netscape step; the key is absent there.
  m.dialogs.expectMessage(kAskExplorer, ui::kYesNo, MsgResult::Yes)
      .expectMessage(kCannotFindBrowser, ui::kOkOnly, MsgResult::Ok)
      .expectOpenFile(std::nullopt)
      .expectMessage(kTellWhichBrowser, ui::kOkOnly, MsgResult::Ok)
      .expectOpenFile(kChosen);

  m.form.CheckBrowser();
  EXPECT_EQ(storedBrowser(m), kChosen);
  // Explore follows whatever path ends up stored.
  EXPECT_EQ(m.form.Explore, kChosen);
}

// Every row answers No to kAskExplorer first, so CheckBrowser goes on to the second registered
// browser and asks about it.
TEST(CheckBrowser, NetscapeAnswers) {
  struct Case {
    const char* name;
    bool netscapePresent;
    MsgResult answer;
    // OK-only messages that must follow the second question, in this order.
    std::vector<std::string> messagesAfterQuestion;
    // Whether an open-file dialog answering kChosen follows those messages.
    bool dialog;
    // The expected "Help" setting once CheckBrowser returns.
    std::string stored;
  };
  // The text shown when the registered path of the second browser has no file behind it.
  const std::string missingNetscape = std::string("Cannot find Netscape at ") + kNetscape;
  const Case cases[] = {
      {"yes and present", true, MsgResult::Yes, {}, false, kNetscape},
      {"yes but missing", false, MsgResult::Yes, {missingNetscape, kTellWhichBrowser}, true, kChosen},
      {"no", true, MsgResult::No, {kTellWhichBrowser}, true, kChosen},
  };
  // Each row gets its own FrameMachine, so dialogs, files and settings never carry over between
  // rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameMachine m;
    registerAppPath(m, "Netscape.EXE", kNetscape);
    // Only the first row's case writes the kNetscape file; the "yes but missing" row leaves it
    // absent so the Yes ends in the open-file dialog.
    if (c.netscapePresent) m.machine.writeFile(kNetscape, "browser");
    m.machine.writeFile(kChosen, "browser");
    m.dialogs.expectMessage(kAskExplorer, ui::kYesNo, MsgResult::No)
        .expectMessage("Would you like to use Netscape?", ui::kYesNo, c.answer);
    for (const std::string& message : c.messagesAfterQuestion)
      m.dialogs.expectMessage(message, ui::kOkOnly, MsgResult::Ok);
    if (c.dialog) m.dialogs.expectOpenFile(kChosen);

    m.form.CheckBrowser();
    EXPECT_EQ(storedBrowser(m), c.stored);
  }
}

// The stored path has no file, so CheckBrowser asks again; a cancelled dialog must keep the old
// value rather than clear it.
TEST(CheckBrowser, AStoredBrowserThatHasGoneIsAskedForAgainAndCancelKeepsTheOldPath) {
  FrameMachine m;
  m.settings.SaveSetting("Content", "Help", kExplorer);
  m.dialogs.expectMessage(kCannotFindBrowser, ui::kOkOnly, MsgResult::Ok).expectOpenFile(std::nullopt);
  m.form.CheckBrowser();
  EXPECT_EQ(storedBrowser(m), kExplorer);

  m.machine.writeFile(kChosen, "browser");
  m.dialogs.expectMessage(kCannotFindBrowser, ui::kOkOnly, MsgResult::Ok).expectOpenFile(kChosen);
  m.form.CheckBrowser();
  EXPECT_EQ(storedBrowser(m), kChosen);
  // The dialog control keeps the bare file name of the chosen path, here the part after the last
  // backslash of kChosen.
  EXPECT_EQ(m.form.CommonDialog1.fileTitle, "browse.exe");
}

// A machine with the help page and launcher_probe as the chosen browser.
struct HelpMachine : FrameMachine {
  // Installs the probe as kChosen so each launch records its run, writes the help page, and stores
  // kChosen so no browser question is asked.
  HelpMachine() {
    install("launcher_probe", kChosen);
    machine.writeFile(std::string(kApp) + kHelpPage, "<html></html>");
    settings.SaveSetting("Content", "Help", kChosen);
  }
};

// The expected command line: the browser path, one space, then the argument.
std::string browserLine(const std::string& argument) { return std::string(kChosen) + " " + argument; }

// The command line of the browser's one run.
std::string onlyRunCommandLine(FrameMachine& m) {
  // A count other than one is reported by the EXPECT; an empty result returns "" so the caller's
  // comparison fails instead of indexing an empty vector.
  const auto runs = m.probeRuns(1);
  EXPECT_EQ(runs.size(), 1U);
  return runs.empty() ? std::string() : runs[0].at("CORVALIS_COMMAND_LINE");
}

// Both topics are pending; MissingCab comes first in priority, is used by the first call and
// cleared, so the second call uses Cyclic.
TEST(ShowHelpPage, OpensThePendingTopicsInTheirOrderAndKeepsTheTabsTopic) {
  HelpMachine m;
  m.form.HelpMissingCab = true;
  m.form.HelpCyclic = true;

  // The browser runs on its own: the first must have reported before the second starts, or the two
  // reports could come in either order.
  m.form.ShowHelpPage();
  ASSERT_EQ(m.probeRuns(1).size(), 1U);
  m.form.ShowHelpPage();
  const auto runs = m.probeRuns(2);
  ASSERT_EQ(runs.size(), 2U);
  // The help page is kApp plus "\Mainhelp.htm"; a pending topic is appended to it as an anchor.
  const std::string page = std::string(kApp) + "\\Mainhelp.htm";
  EXPECT_EQ(runs[0].at("CORVALIS_COMMAND_LINE"), browserLine(page + "#MissingCab"));
  EXPECT_EQ(runs[1].at("CORVALIS_COMMAND_LINE"), browserLine(page + "#Cyclic"));
  // The window style the launch passed, as the probe recorded it.
  EXPECT_EQ(runs[0].at("CORVALIS_WINDOW_STYLE"), "1");
  // MissingCab is a one-time topic and is cleared once shown, while Cyclic stays set after being
  // used.
  EXPECT_FALSE(m.form.HelpMissingCab);
  EXPECT_TRUE(m.form.HelpCyclic);
}

// No flag set: the argument is the bare page path with no "#" part.
TEST(ShowHelpPage, WithoutAPendingTopicOpensThePageWithoutAnchor) {
  HelpMachine m;
  m.form.ShowHelpPage();
  EXPECT_EQ(onlyRunCommandLine(m), browserLine(std::string(kApp) + "\\Mainhelp.htm"));
}

// Walks the topics from lowest to highest priority, so after each assignment the newest flag must
// be the one reported.
TEST(PendingHelpAnchor, FirstPendingTopicWins) {
  FrameMachine m;
  struct Case {
    bool Form1::*topic;
    const char* anchor;
  };
  // Set from the last to the first: each newly set topic wins over all set before it.
  const Case cases[] = {
      {&Form1::Depend, "#Dependents"},       {&Form1::HelpCyclic, "#Cyclic"},
      {&Form1::HelpRedundant, "#Redundant"}, {&Form1::HelpVersion, "#Version"},
      {&Form1::HelpBefore, "#Before"},       {&Form1::HelpExtension, "#Extension"},
      {&Form1::HelpMapi32, "#Mapi32"},       {&Form1::HelpMissingCab, "#MissingCab"},
  };
  // A fresh form has no pending topic, giving an empty anchor.
  EXPECT_EQ(PendingHelpAnchor(m.form), "");
  for (const Case& c : cases) {
    // Sets the flag through the member pointer on this same form, so every earlier flag stays set.
    m.form.*c.topic = true;
    EXPECT_EQ(PendingHelpAnchor(m.form), c.anchor);
  }
  // ClearHelpTopics resets every flag in the table, since the anchor is empty afterwards.
  ClearHelpTopics(m.form);
  EXPECT_EQ(PendingHelpAnchor(m.form), "");
}

// A missing browser or page shows one message and launches nothing, yet the one-time topic is
// still cleared.
TEST(ShowHelpPage, MissingBrowserOrPageOpensNothingAndStillClearsTheOneTimeTopics) {
  struct Case {
    const char* name;
    bool browser;
    bool page;
    std::string message;
    // Message box flags expected for the row; only the missing-browser row adds the exclamation
    // icon.
    int style;
  };
  const Case cases[] = {
      {"browser gone", false, true, std::string(kChosen) + " cannot be found.",
       ui::kOkOnly | ui::kExclamation},
      {"page gone", true, false, std::string("The file ") + kApp + "\\Mainhelp.htm is missing.", ui::kOkOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameMachine m;
    m.settings.SaveSetting("Content", "Help", kChosen);
    // In the "browser gone" row the stored kChosen has no file behind it, which gives the "cannot
    // be found" message.
    if (c.browser) m.machine.writeFile(kChosen, "browser");
    if (c.page) m.machine.writeFile(std::string(kApp) + kHelpPage, "<html></html>");
    m.form.HelpVersion = true;
    m.form.HelpRedundant = true;
    m.dialogs.expectMessage(c.message, c.style, MsgResult::Ok);

    m.form.ShowHelpPage();
    // HelpVersion is one-time and cleared even though nothing opened; HelpRedundant stays set.
    EXPECT_FALSE(m.form.HelpVersion);
    EXPECT_TRUE(m.form.HelpRedundant);
  }
}

TEST(ShowHelpPage, WithoutAStoredBrowserAsksForOneFirst) {
  HelpMachine m;
  // Clearing the stored browser makes ShowHelpPage run the browser questions first, then launch
  // the one just chosen in the same call.
  m.settings.SaveSetting("Content", "Help", "");
  m.dialogs.expectMessage(kAskExplorer, ui::kYesNo, MsgResult::No)
      .expectMessage(kTellWhichBrowser, ui::kOkOnly, MsgResult::Ok)
      .expectOpenFile(kChosen);

  m.form.ShowHelpPage();
  EXPECT_EQ(onlyRunCommandLine(m), browserLine(std::string(kApp) + "\\Mainhelp.htm"));
}

TEST(VisitOurSite, AsksToConnectAndOpensOurAddress) {
  HelpMachine m;
  m.dialogs.expectMessage("Connect to the Internet and then click OK.", ui::kOkOnly, MsgResult::Ok);
  // The click first asks the user to connect, then launches the browser with kOurSiteAddress as
  // its only argument.
  m.form.Label4_Click(Label4Index::kVisitOurSite);
  const auto runs = m.probeRuns(1);
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0].at("CORVALIS_COMMAND_LINE"), browserLine(kOurSiteAddress));
  EXPECT_EQ(runs[0].at("CORVALIS_WINDOW_STYLE"), "1");
}

TEST(VisitOurSite, WithAMissingBrowserOnlyChecksTheBrowser) {
  // The stored kChosen has no file on this machine, so the browser check fails before the connect
  // question.
  FrameMachine m;
  m.settings.SaveSetting("Content", "Help", kChosen);
  m.dialogs.expectMessage(kCannotFindBrowser, ui::kOkOnly, MsgResult::Ok).expectOpenFile(std::nullopt);
  // No "Connect to the Internet" message follows: the dialogs fail the test on any further question.
  m.form.VisitOurSite();
}

}  // namespace
}  // namespace corvalis::app
