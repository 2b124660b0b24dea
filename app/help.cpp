// The help page and the browser that shows it; "Visit Our Site" shares the browser.
#include "app/help.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/app_texts.h"
#include "app/settings.h"
#include "app/startup_shared.h"
#include "platform/launcher.h"

namespace corvalis::app {

namespace {

// Each topic points at one of Form1's pending flags through a pointer to member, so this one table
// drives PendingHelpAnchor, ClearHelpTopics and the clearing in ShowHelpPage.
struct HelpTopic {
  bool Form1::*pending;
  const char* anchor;
  // The Extension, Redundant, Cyclic and Dependents topics stay set until the next tab change, so
  // that every Help click on their tab opens their section.
  bool clearedByOpening;
};

// In the order in which the topics win when several are pending.
constexpr HelpTopic kHelpTopics[] = {
    {&Form1::HelpMissingCab, "#MissingCab", true}, {&Form1::HelpMapi32, "#Mapi32", true},
    {&Form1::HelpExtension, "#Extension", false},  {&Form1::HelpBefore, "#Before", true},
    {&Form1::HelpVersion, "#Version", true},       {&Form1::HelpRedundant, "#Redundant", false},
    {&Form1::HelpCyclic, "#Cyclic", false},        {&Form1::Depend, "#Dependents", false},
};

// Shown when the stored browser is not found, and when Internet Explorer's registered path is not
// a file.
constexpr const char* kCannotFindBrowser =
    "Cannot find your browser. You will need to locate Microsoft's Iexplore.exe or Netscape's Netscape.exe";

const ui::OpenFileRequest kLocateBrowser{"Locate your browser", "Programs (*.exe)|*.exe|All Files (*.*)|*.*",
                                         ""};

// The box's answer is ignored; the style defaults to an OK button only.
void tell(Form1& form, const std::string& prompt, int style = ui::kOkOnly) {
  form.dialogs().messageBox(prompt, style, support::AppTitle);
}

bool askYesNo(Form1& form, const std::string& prompt) {
  return form.dialogs().messageBox(prompt, ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes;
}

// Reads "" when no browser has been stored yet.
std::string storedBrowser(Form1& form) {
  return Settings(form.sys().platform().registry()).GetSetting("Content", "Help");
}

// Stores the path in the settings and in Explore, so later calls that read the setting find it.
void useBrowser(Form1& form, const std::string& path) {
  Settings(form.sys().platform().registry()).SaveSetting("Content", "Help", path);
  form.Explore = path;
}

// The file-open dialog; false when the user cancelled it, which stores nothing.
bool locateBrowser(Form1& form) {
  // A cancelled dialog leaves Explore, CommonDialog1 and the setting as they were.
  const std::optional<ui::OpenFileResult> chosen = form.dialogs().openFile(kLocateBrowser);
  if (!chosen) return false;
  form.CommonDialog1 = *chosen;
  useBrowser(form, chosen->path);
  return true;
}

// True when the question about Internet Explorer ended with a browser chosen.
bool offerInternetExplorer(Form1& form) {
  auto& sys = form.sys();
  // These shared fields stay set after this call; offerNetscapeOrAsk changes only RegSubKey and
  // relies on the base key and value name left here, so it must run after this function.
  sys.RegBaseKey = "SOFTWARE\\Microsoft\\Windows";
  sys.RegSubKey = "\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
  sys.RegValueName = "";
  const std::string explorer =
      sys.ReadRegValue(sys.RegBaseKey + sys.RegSubKey, sys.RegValueName, support::kRootLocalMachine).text();
  // Saying no returns false, and CheckBrowser moves on to Netscape.
  if (!askYesNo(form,
                "Would you like to use Microsoft Internet Explorer as the browser to view the order form "
                "or to visit our site?"))
    return false;
  if (sys.FileExists(explorer)) {
    useBrowser(form, explorer);
    return true;
  }
  tell(form, kCannotFindBrowser);
  return locateBrowser(form);
}

void offerNetscapeOrAsk(Form1& form) {
  auto& sys = form.sys();
  sys.RegSubKey = "\\CurrentVersion\\App Paths\\Netscape.EXE";
  const std::string netscape =
      sys.ReadRegValue(sys.RegBaseKey + sys.RegSubKey, sys.RegValueName, support::kRootLocalMachine).text();
  if (sys.RegKeyExists(support::kRootLocalMachine, "", sys.RegValueName) &&
      askYesNo(form, "Would you like to use Netscape?")) {
    if (sys.FileExists(netscape)) {
      useBrowser(form, netscape);
      return;
    }
    // A Netscape path that is not a file falls through to asking the user to locate a browser.
    tell(form, "Cannot find Netscape at " + netscape);
  }
  tell(form, "You will need to tell " + std::string(support::AppTitle) + " which Browser to use.");
  locateBrowser(form);
}

void openHelpPage(Form1& form) {
  auto& sys = form.sys();
  // A missing browser or help page only shows a message; nothing is started.
  if (!sys.FileExists(form.Explore)) {
    tell(form, form.Explore + " cannot be found.", ui::kOkOnly | ui::kExclamation);
    return;
  }
  const std::string page = sys.AppFolder + kHelpPage;
  if (!sys.FileExists(page)) {
    tell(form, "The file " + sys.AppFolder + "\\Mainhelp.htm is missing.");
    return;
  }
  // The command is the browser path, a space, the page path and the anchor; with HelpVersion
  // pending the page part ends in "Mainhelp.htm#Version".
  StartWithoutWaiting(sys, form.Explore + " " + page + PendingHelpAnchor(form), platform::kSwNormal);
}

}  // namespace

std::string PendingHelpAnchor(const Form1& form) {
  // The first pending flag in table order wins: with HelpExtension and HelpVersion both set, the
  // anchor is "#Extension".
  for (const HelpTopic& topic : kHelpTopics)
    if (form.*topic.pending) return topic.anchor;
  return {};
}

void ClearHelpTopics(Form1& form) {
  // Unlike ShowHelpPage, this clears all eight flags, including those that survive an opening.
  for (const HelpTopic& topic : kHelpTopics) form.*topic.pending = false;
}

// A stored browser that is found ends the check at once; a stored one that is missing leads to the
// file dialog; with none stored the user is offered Internet Explorer, then Netscape, then the
// file dialog.
void Form1::CheckBrowser() {
  Explore = storedBrowser(*this);
  if (!Explore.empty()) {
    if (DirFindsFile(sys(), Explore)) return;
    tell(*this, kCannotFindBrowser);
    locateBrowser(*this);
    return;
  }
  if (offerInternetExplorer(*this)) return;
  offerNetscapeOrAsk(*this);
}

void Form1::ShowHelpPage() {
  Explore = storedBrowser(*this);
  if (Explore.empty()) CheckBrowser();
  // Runs even when CheckBrowser chose nothing; openHelpPage checks Explore itself.
  openHelpPage(*this);
  for (const HelpTopic& topic : kHelpTopics)
    if (topic.clearedByOpening) this->*topic.pending = false;
}

void Form1::VisitOurSite() {
  Explore = storedBrowser(*this);
  if (Explore.empty() || !sys().FileExists(Explore)) {
    // Unlike ShowHelpPage, choosing a browser here does not go on to open the site; the user
    // clicks again.
    CheckBrowser();
    return;
  }
  tell(*this, "Connect to the Internet and then click OK.");
  StartWithoutWaiting(sys(), Explore + " " + kOurSiteAddress, platform::kSwNormal);
}

}  // namespace corvalis::app
