// The "Extension Association" tab on temporary machines: listing the extensions, the value lines and
// the key buttons of a selection, editing a value, deleting the extension's key and its main key, the
// keystrokes of Go to Key, and Find Files over the drives.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/go_to_key.h"
#include "extensions/tests/extensions_machine.h"
#include "platform/registry.h"

namespace corvalis::extensions {
namespace {

using testing::ExtensionsMachine;
using ui::MsgResult;

// ---- Load Extensions and a selection ----------------------------------------------------------

TEST(ExtensionBrowser, LoadListsOnlyTheDottedKeysSortedWithTheirCount) {
  ExtensionsMachine m;
  // The CLSID key has no leading dot and must not be listed. ".abc" has an empty default and still
  // is.
  m.registerType(".txt", "txtfile", "Text Document");
  m.registerType(".BMP", "Paint.Picture");
  m.setDefault("CLSID\\{00000000-0000-0000-0000-000000000001}", "class");
  m.setDefault(".abc", "");
  m.load();
  // Sorting ignores case, so ".BMP" falls between ".abc" and ".txt".
  EXPECT_EQ(m.form.List2.Items(), (std::vector<std::string>{".abc", ".BMP", ".txt"}));
  EXPECT_EQ(m.valueLines(), (std::vector<std::string>{"3 file extensions found",
                                                      "Click on a file extension to view it", "", ""}));
  // Started is false again once the listing ends, and the pointer is back to its default.
  EXPECT_FALSE(m.form.Started);
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);

  // While a listing runs, a second Load only empties the value lines.
  m.form.Started = true;
  m.load();
  // The list keeps its three rows; only the four value lines are emptied.
  EXPECT_EQ(m.form.List2.ListCount(), 3);
  EXPECT_EQ(m.valueLines(), (std::vector<std::string>{"", "", "", ""}));
}

TEST(ExtensionBrowser, ASelectionShowsTheFourValuesAndEnablesTheKeyButtons) {
  ExtensionsMachine m;
  m.registerType(".txt", "txtfile", "Text Document", "%SystemRoot%\\system32\\shell32.dll,-152",
                 "%SystemRoot%\\system32\\NOTEPAD.EXE %1");
  m.select(".txt");
  EXPECT_EQ(m.valueLines(),
            (std::vector<std::string>{"Current Key Value: txtfile", "txtfile Value: Text Document",
                                      "Icon: %SystemRoot%\\system32\\shell32.dll,-152",
                                      "Opens with: %SystemRoot%\\system32\\NOTEPAD.EXE %1"}));
  EXPECT_EQ(m.form.ThisMainKey, "txtfile");
  EXPECT_EQ(m.form.Label20[app::Label20Index::kGoToKey].Caption.get(), "Go to .txt");
  // The Go to Main Key caption has two spaces before the key name.
  EXPECT_EQ(m.form.Label20[app::Label20Index::kGoToMainKey].Caption.get(), "Go to  txtfile");
  EXPECT_EQ(m.form.Label20[app::Label20Index::kFindFiles].Caption.get(), "Find .txt Files");
  EXPECT_EQ(m.form.Label20[app::Label20Index::kDeleteKey].Caption.get(), "Delete .txt");
  EXPECT_EQ(m.form.Label20[app::Label20Index::kDeleteMainKey].Caption.get(), "Delete txtfile");
  // The loop runs over the indexes from Go to Key through Delete Main Key; each must be enabled
  // after a selection.
  for (int i = app::Label20Index::kGoToKey; i <= app::Label20Index::kDeleteMainKey; ++i)
    EXPECT_TRUE(m.form.Label20[i].Enabled) << i;
}

TEST(ExtensionBrowser, NoMainKeyOrALongOneSetsTheMainKeyButtons) {
  ExtensionsMachine m;
  // The key is 34 characters long, longer than a caption shows.
  const std::string longKey = "Vendor.Application.Document.Type.1";  // 34 characters
  m.registerType(".doc", longKey);
  m.setDefault(".nul", "");
  m.setDefault(".gone", "missing.type");
  m.select(".doc");
  // Only the first 27 characters, "Vendor.Application.Document", appear in both main-key captions.
  EXPECT_EQ(m.form.Label20[app::Label20Index::kGoToMainKey].Caption.get(),
            "Go to  Vendor.Application.Document");
  EXPECT_EQ(m.form.Label20[app::Label20Index::kDeleteMainKey].Caption.get(),
            "Delete Vendor.Application.Document");
  // ".nul" has an empty default and ".gone" names a key that does not exist. Both disable the two
  // main-key buttons and restore their plain captions, while Go to Key stays enabled.
  for (const char* ext : {".nul", ".gone"}) {
    SCOPED_TRACE(ext);
    m.select(ext);
    EXPECT_FALSE(m.form.Label20[app::Label20Index::kGoToMainKey].Enabled);
    EXPECT_FALSE(m.form.Label20[app::Label20Index::kDeleteMainKey].Enabled);
    EXPECT_EQ(m.form.Label20[app::Label20Index::kGoToMainKey].Caption.get(), "Go to Main Key");
    EXPECT_EQ(m.form.Label20[app::Label20Index::kDeleteMainKey].Caption.get(), "Delete Main Key");
    EXPECT_TRUE(m.form.Label20[app::Label20Index::kGoToKey].Enabled);
  }
}

// ---- Editing a value ----------------------------------------------------------------------------

TEST(ExtensionBrowser, EditingWritesAChangedValueAsTextAndLeavesAnUnchangedOne) {
  ExtensionsMachine m;
  m.registerType(".txt", "txtfile", "Text Document");
  // The icon's value is REG_EXPAND_SZ, as Windows stores it.
  m.setDefault("txtfile\\DefaultIcon", "shell32.dll,-152", platform::kRegExpandSz);
  auto& registry = m.machine.platform().registry();
  m.select(".txt");

  // The prompt splits at "\r". The main key's subkeys are shown with a space after
  // "HKEY_CLASSES_ROOT\", unlike the extension's own prompt below.
  m.dialogs.expectInput("The current value of this key:\rHKEY_CLASSES_ROOT\\ txtfile\\DefaultIcon:",
                        "notepad.exe,1");
  m.form.Label5[app::Label5Index::kIcon].Click();
  EXPECT_EQ(m.form.Label5[app::Label5Index::kIcon].Caption.get(), "Icon: notepad.exe,1");
  // The box opens over the value lines: 3050 twips right of the window's edge, 3500 below its top.
  ASSERT_TRUE(m.dialogs.lastInputPlace());
  EXPECT_EQ(m.dialogs.lastInputPlace()->right, 3050);
  EXPECT_EQ(m.dialogs.lastInputPlace()->down, 3500);
  EXPECT_EQ(m.defaultOf("txtfile\\DefaultIcon"), "notepad.exe,1");
  std::uint32_t type = 0;
  platform::HKey key = 0;
  ASSERT_EQ(registry.openKey(platform::kHKeyClassesRoot, "txtfile\\DefaultIcon", key),
            platform::kErrorSuccess);
  ASSERT_EQ(registry.queryValue(key, "", &type, nullptr), platform::kErrorSuccess);
  registry.closeKey(key);
  // The edit writes the value back as REG_SZ even though it was REG_EXPAND_SZ.
  EXPECT_EQ(type, platform::kRegSz);
  // The "content" section's LastKey records the main key of the edited value.
  EXPECT_EQ(m.settings.GetSetting("content", "LastKey"), "txtfile");
  // Every line is back to kValueText, none left in kEditingText.
  for (int i = app::Label5Index::kExtensionValue; i <= app::Label5Index::kOpensWith; ++i)
    EXPECT_EQ(m.form.Label5[i].ForeColor.get(), app::kValueText);

  // The same value, an empty answer and Cancel write nothing.
  m.dialogs.expectInput("The current value of the key \rHKEY_CLASSES_ROOT\\.txt:", "txtfile")
      .expectInput("The current value of this key:\rHKEY_CLASSES_ROOT\\txtfile:", "")
      .expectInput("The current value of this key:\rHKEY_CLASSES_ROOT\\ txtfile\\Shell\\Open\\Command:",
                   std::nullopt);
  m.form.Label5[app::Label5Index::kExtensionValue].Click();
  m.form.Label5[app::Label5Index::kMainKeyValue].Click();
  m.form.Label5[app::Label5Index::kOpensWith].Click();
  EXPECT_EQ(m.valueLines()[0], "Current Key Value: txtfile");
  // An unchanged value, an empty answer and Cancel all leave the registry and the value lines as
  // they were.
  EXPECT_EQ(m.defaultOf("txtfile"), "Text Document");

  m.dialogs.expectInput("The current value of this key:\rHKEY_CLASSES_ROOT\\txtfile:", "Plain Text");
  m.form.Label5[app::Label5Index::kMainKeyValue].Click();
  EXPECT_EQ(m.valueLines()[1], "txtfile Value: Plain Text");
  EXPECT_EQ(m.defaultOf("txtfile"), "Plain Text");
}

TEST(ExtensionBrowser, EditingAMissingKeySaysSoAndWritesNothing) {
  ExtensionsMachine m;
  m.setDefault(".xyz", "xyzfile");  // the main key itself is missing
  m.select(".xyz");
  // The main key named by ".xyz" is absent, so the click only shows this message, and the line's
  // colour is restored.
  m.dialogs.expectMessage("This Key does not exist.", ui::kOkOnly, MsgResult::Ok);
  m.form.Label5[app::Label5Index::kMainKeyValue].Click();
  EXPECT_EQ(m.form.Label5[app::Label5Index::kMainKeyValue].ForeColor.get(), app::kValueText);
  // No selection: the first line names no key to edit.
  m.form.List2.ListIndex = -1;
  m.dialogs.expectMessage("This Key does not exist.", ui::kOkOnly, MsgResult::Ok);
  m.form.Label5[app::Label5Index::kExtensionValue].Click();
  // Neither click created the missing key.
  EXPECT_FALSE(m.keyExists("xyzfile"));
}

// ---- Deleting ---------------------------------------------------------------------------------

TEST(ExtensionBrowser, DeleteKeyThenASharedMainKeyIsRefusedAndAnUnsharedOneIsDeletedWithItsSubkeys) {
  ExtensionsMachine m;
  // ".htm" and ".html" share htmlfile as their main key; ".old" has a main key of its own.
  m.registerType(".htm", "htmlfile", "HTML Document", "icon", "open");
  m.registerType(".html", "htmlfile");
  m.registerType(".old", "oldfile", "Old", "icon", "open");
  m.select(".htm");

  // No keeps the key.
  m.dialogs.expectMessage("Delete HKEY_CLASSES_ROOT\\.htm", ui::kYesNo, MsgResult::No);
  m.form.Label20[app::Label20Index::kDeleteKey].Click();
  EXPECT_TRUE(m.keyExists(".htm"));

  m.dialogs.expectMessage("Delete HKEY_CLASSES_ROOT\\.htm", ui::kYesNo, MsgResult::Yes);
  m.form.Label20[app::Label20Index::kDeleteKey].Click();
  EXPECT_FALSE(m.keyExists(".htm"));
  // The deleted extension's row leaves List2 and IndexDeleted is set. Its key buttons and first
  // value line are cleared, while Delete Main Key stays enabled for htmlfile.
  EXPECT_EQ(m.form.List2.Items(), (std::vector<std::string>{".html", ".old"}));
  EXPECT_TRUE(m.form.IndexDeleted);
  EXPECT_FALSE(m.form.Label20[app::Label20Index::kDeleteKey].Enabled);
  EXPECT_FALSE(m.form.Label20[app::Label20Index::kGoToKey].Enabled);
  EXPECT_EQ(m.valueLines()[0], "");
  EXPECT_TRUE(m.form.Label20[app::Label20Index::kDeleteMainKey].Enabled);

  // The question is asked before the check: with ".html" still naming htmlfile, the delete is
  // refused after Yes.
  m.dialogs.expectMessage("Delete HKEY_CLASSES_ROOT\\htmlfile", ui::kYesNo, MsgResult::Yes)
      .expectMessage("There are other Keys using htmlfile. You cannot delete it.", ui::kOkOnly,
                     MsgResult::Ok);
  m.form.Label20[app::Label20Index::kDeleteMainKey].Click();
  // The refusal leaves the main key's subkeys in place and disables Delete Main Key.
  EXPECT_TRUE(m.keyExists("htmlfile\\Shell\\Open\\Command"));
  EXPECT_FALSE(m.form.Label20[app::Label20Index::kDeleteMainKey].Enabled);

  m.select(".old");
  m.dialogs.expectMessage("Delete HKEY_CLASSES_ROOT\\oldfile", ui::kYesNo, MsgResult::Yes);
  m.form.Label20[app::Label20Index::kDeleteMainKey].Click();
  // An unshared main key goes with its subkeys, and the extension pointing at it stays.
  EXPECT_FALSE(m.keyExists("oldfile"));
  EXPECT_TRUE(m.keyExists(".old"));
  // Only the first value line remains, still naming oldfile, and Go to Main Key is disabled.
  EXPECT_EQ(m.valueLines(), (std::vector<std::string>{"Current Key Value: oldfile", "", "", ""}));
  EXPECT_FALSE(m.form.Label20[app::Label20Index::kGoToMainKey].Enabled);
}

// ---- Go to Key --------------------------------------------------------------------------------

TEST(GoToKey, TypesTheNameAfterOpeningTheRootAndEscapesEveryCommandCharacter) {
  const std::vector<std::string> opening{"{left}", "{left}",  "{left}", "{left}",
                                         "{left}", "{right}", "{down}", "{right}"};
  std::vector<std::string> expected = opening;
  for (const char* k : {"a", "{right}", "+([)", "x", "+(])", "{+}", "{^}", "{%}", "{~}", "{(}", "{)}", "{[}",
                        "{]}", " ", "."})
    expected.push_back(k);
  // "\" opens the key typed so far with "{right}", and the braces go as Shift with a bracket key.
  // Each command character is wrapped in braces, while the space and the dot type themselves.
  EXPECT_EQ(GoToKeyKeystrokes("a\\{x}+^%~()[] ."), expected);
  EXPECT_EQ(GoToKeyKeystrokes(""), opening);
}

TEST(GoToKey, AMissingKeyOrAMissingEditorIsReportedAndStartsNothing) {
  ExtensionsMachine m;
  m.registerType(".txt", "txtfile");
  m.select(".txt");
  // The key vanishes after the selection, so Go to Key must recheck that it exists before starting
  // anything.
  m.sys.DeleteRegTree(".txt", support::kRootClassesRoot);
  m.dialogs.expectMessage("This key is no longer available.", ui::kOkOnly, MsgResult::Ok);
  m.form.Label20[app::Label20Index::kGoToKey].Click();
  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\WINNT\\Regedit.exe"), platform::kErrorSuccess);
  // The message names the full editor path. ReghWnd staying 0 shows no editor was started by
  // either click.
  m.dialogs.expectMessage("Unable to locate C:\\WINNT\\Regedit.exe", ui::kOkOnly, MsgResult::Ok);
  m.form.Label20[app::Label20Index::kGoToMainKey].Click();
  EXPECT_EQ(m.form.ReghWnd, 0u);
}

// The real editor, started by the click, selects the key from the keystrokes it was sent; it keeps
// the key selected last as its LastKey.
TEST(GoToKey, TheStartedEditorSelectsTheExtensionAndTheMainKey) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the editor's window needs a platform to draw on
  ExtensionsMachine m;
  // Both names carry command characters, so each must reach the editor escaped to select the right
  // key.
  m.registerType(".t+x^t", "Odd(Type)[1]{2}");
  m.registerType(".abc", "abcfile");
  m.select(".t+x^t");
  const auto lastKey = [&m] {
    return m.sys
        .ReadRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit", "LastKey",
                      support::kRootCurrentUser)
        .text();
  };
  auto& launcher = m.machine.platform().launcher();
  // Buttons 3 and 4 are Go to Key and Go to Main Key.
  for (const int button : {3, 4}) {
    SCOPED_TRACE(button);
    m.form.Label20[button].Click();
    // ReghWnd holds the started editor's process id, which kill and waitFor use below.
    ASSERT_NE(m.form.ReghWnd, 0u);
    EXPECT_TRUE(m.tab.allKeysConfirmed());
    // The editor's LastKey, which it keeps as the key selected last, shows the full path under "My
    // Computer", with every command character typed literally.
    EXPECT_EQ(lastKey(), button == 3 ? "My Computer\\HKEY_CLASSES_ROOT\\.t+x^t"
                                     : "My Computer\\HKEY_CLASSES_ROOT\\Odd(Type)[1]{2}");
    ::kill(static_cast<pid_t>(m.form.ReghWnd), SIGTERM);
    EXPECT_TRUE(launcher.waitFor(m.form.ReghWnd, 10000));
  }
  // The main key name ends in "}", so the last keystroke sent is the Shift-bracket form.
  EXPECT_EQ(m.tab.sentKeys().back(), "+(])");
}

// ---- Find Files -------------------------------------------------------------------------------

platform::MachineDescription twoFixedDrives() {
  auto description = testkit::TempMachineOptions::defaultDescription();
  // D is a second fixed drive and E a CD-ROM, so only C and D count as local hard drives.
  description.drives['D'] =
      platform::Drive{'D', platform::DriveKind::Fixed, "NTFS", "drives/D", std::nullopt, "", 0};
  description.drives['E'] =
      platform::Drive{'E', platform::DriveKind::CdRom, "CDFS", "drives/E", std::nullopt, "", 0};
  return description;
}

TEST(FindFiles, WalksEveryLocalHardDriveButThoseNotToBeSearched) {
  ExtensionsMachine m(twoFixedDrives());
  m.registerType(".lst", "lstfile");
  // The upper-case ".LST" must match too, and the plain .txt file must not.
  m.machine.writeFile("C:\\Data\\Deep\\Er\\One.LST", "1");
  m.machine.writeFile("C:\\Two.lst", "2");
  m.machine.writeFile("C:\\Data\\not-a-list.txt", "x");
  m.machine.writeFile("D:\\Three.lst", "3");
  m.machine.writeFile("E:\\Four.lst", "4");  // a CD: never searched
  // A hidden file is still found.
  ASSERT_EQ(m.machine.platform().files().setAttributes("C:\\Two.lst", platform::kAttrHidden),
            platform::kErrorSuccess);
  m.select(".lst");
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  // The drive letter and folders come out in lower case, while file names keep their case. The
  // root file on C is listed before the one in the nested folders, and C before D.
  EXPECT_EQ(m.form.List1.Items(),
            (std::vector<std::string>{"c:\\Two.lst", "c:\\data\\deep\\er\\One.LST", "d:\\Three.lst"}));
  // After the search the list is visible, StartSearch is cleared and Player3 is hidden again.
  EXPECT_TRUE(m.form.List1.Visible);
  EXPECT_FALSE(m.form.StartSearch);
  EXPECT_FALSE(m.form.Player3.Visible);

  // A NoReadDrive entry for "D:" in Noload.ini drops D from the next search.
  m.sys.WriteIniString(std::string(testing::kApp) + "\\Noload.ini", "NoReadDrive", "D:", "1");
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  EXPECT_EQ(m.form.List1.Items(), (std::vector<std::string>{"c:\\Two.lst", "c:\\data\\deep\\er\\One.LST"}));
}

TEST(FindFiles, AHostLinkBackToAnAncestorIsWalkedOnce) {
  ExtensionsMachine m;
  m.registerType(".lst", "lstfile");
  m.machine.writeFile("C:\\Data\\One.lst", "1");
  std::filesystem::create_directories(m.machine.host("C:\\Data\\Inner"));
  // The link inside Data points back to Data, so the walk would revisit it without the record of
  // visited folders.
  std::filesystem::create_directory_symlink(m.machine.host("C:\\Data"),
                                            m.machine.host("C:\\Data\\Inner\\Back"));
  m.select(".lst");
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  // The file is listed once, under Data only and not again under Inner\Back.
  EXPECT_EQ(m.form.List1.Items(), (std::vector<std::string>{"c:\\data\\One.lst"}));
}

TEST(FindFiles, NothingFoundShowsOneRowAndARunningSearchIsNotStartedTwice) {
  ExtensionsMachine m;
  m.registerType(".zzz", "zzzfile");
  m.select(".zzz");
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  // An empty result is a single "No files found" row.
  EXPECT_EQ(m.form.List1.Items(), (std::vector<std::string>{"No files found"}));

  m.form.List1.Clear();
  // StartSearch set stands for a search still running; the click then starts nothing and the list
  // stays empty.
  m.form.StartSearch = true;
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  EXPECT_EQ(m.form.List1.ListCount(), 0);
}

}  // namespace
}  // namespace corvalis::extensions
