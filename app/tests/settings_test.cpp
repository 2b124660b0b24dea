// The settings area in the machine's registry, and Noload.ini with the migration of Readme.txt.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/skip_lists.h"
#include "testkit/window_machine.h"

namespace corvalis::app {
namespace {

// Tests of the settings store and of the skip-list migration on a WindowMachine. Settings are
// values in one registry key per section under the current user's hive; tests read them back both
// through Settings and through the raw registry or the system layer, pinning key path, value type
// and terminator. The skip-list tests call UpdateSkipLists on Noload.ini and Readme.txt in the
// application folder and check the resulting sections, the deletion of Readme.txt and the move
// message. sectionLines is a small INI reader for checking one section's lines in file order.
struct SettingsMachine : testkit::WindowMachine<> {
  // The key=value lines of one section of an INI file, in file order.
  std::vector<std::string> sectionLines(std::string_view windowsPath, std::string_view section) {
    // read returns the file's text; getline splits only on LF, so the CR of each CRLF line is
    // stripped below.
    std::istringstream text(read(windowsPath));
    std::vector<std::string> lines;
    std::string line;
    bool inSection = false;
    while (std::getline(text, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        // Every header line switches collection on or off, so a later header of the same name
        // turns it back on.
        inSection = line == "[" + std::string(section) + "]";
      } else if (inSection && !line.empty()) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

// A missing key and a missing value inside an existing key both read as "".
TEST(Settings, MissingSectionOrValueReadsEmpty) {
  SettingsMachine m;
  EXPECT_EQ(m.settings.GetSetting("Content", "AppPath"), "");
  // Creates the "Content" key, so the second read checks a missing value rather than a missing
  // section.
  m.settings.SaveSetting("Content", "Ran", "1");
  EXPECT_EQ(m.settings.GetSetting("Content", "AppPath"), "");
}

TEST(Settings, StoresTextWithTerminatorUnderTheApplicationsKey) {
  SettingsMachine m;
  m.settings.SaveSetting("Control", "ShowDateChange", "0");

  auto& reg = m.machine.platform().registry();
  platform::HKey key = 0;
  ASSERT_EQ(reg.openKey(platform::kHKeyCurrentUser,
                        "Software\\VB and VBA Program Settings\\NT Corvalis\\Control", key),
            platform::kErrorSuccess);
  std::uint32_t type = 0;
  std::string data;
  EXPECT_EQ(reg.queryValue(key, "ShowDateChange", &type, &data), platform::kErrorSuccess);
  reg.closeKey(key);
  EXPECT_EQ(type, platform::kRegSz);
  // REG_SZ data keeps its NUL: "0" is stored as two bytes.
  EXPECT_EQ(data, std::string("0\0", 2));
  // GetSetting hands the text back without the terminator.
  EXPECT_EQ(m.settings.GetSetting("Control", "ShowDateChange"), "0");
}

TEST(Settings, ProtectSectionIsWhereTheWatcherLooks) {
  SettingsMachine m;
  m.settings.SaveSetting("Protect", "kernel32.dll", "3/4/2003 10:00:00 AM");
  // The watcher spells the key differently; the registry does not distinguish case.
  const auto value = m.sys.ReadRegValue("Software\\Vb and Vba Program Settings\\NT Corvalis\\Protect",
                                        "kernel32.dll", support::kRootCurrentUser);
  // The value saved through Settings is found by the system layer's own read, with the same text.
  EXPECT_EQ(value, "3/4/2003 10:00:00 AM");
}

TEST(Settings, LowerCaseSectionNameIsTheSameSection) {
  SettingsMachine m;
  m.settings.SaveSetting("content", "LastKey", ".txt");
  // Section names match whatever their case, since both calls reach one registry key.
  EXPECT_EQ(m.settings.GetSetting("Content", "LastKey"), ".txt");
}

TEST(Settings, DeletesOneValueOrTheWholeSection) {
  SettingsMachine m;
  m.settings.SaveSetting("Files", "Explorer", "5.00.2195.1");
  m.settings.SaveSetting("Files", "WinSock", "4.00.1381.1");
  m.settings.DeleteSetting("Files", "Explorer");
  EXPECT_EQ(m.settings.GetSetting("Files", "Explorer"), "");
  EXPECT_EQ(m.settings.GetSetting("Files", "WinSock"), "4.00.1381.1");

  m.settings.DeleteSetting("Files");
  EXPECT_EQ(m.settings.GetSetting("Files", "WinSock"), "");
  // Deleting the whole section removes the key itself, not only its values.
  EXPECT_FALSE(m.sys.RegKeyExists(support::kRootCurrentUser, SettingsKey("Files"), std::string_view()));
}

// ---- Noload.ini and Readme.txt --------------------------------------------------------------

const std::vector<std::string> kDefaultBypassLines = {
    "C:\\WINNT\\Bkupdll\\=1", "C:\\WINNT\\Bkupdll\\16Bit\\=1", "C:\\WINNT\\Bkupdll\\32Bit\\=1",
    "C:\\WINNT\\Upgdlls\\=1"};

// The one message UpdateSkipLists shows after moving Readme.txt.
const std::string kMovedMessage =
    "Your settings in the file Readme.txt have been moved to the C:\\Program Files\\Corvalis\\Noload.ini. "
    "Please review this file, you may now choose more drives and folders to skip";

// No dialog is scripted, so any message from a first activation without Readme.txt fails the test.
TEST(SkipLists, FirstActivationCreatesNoloadWithTheFourDefaultsAndNoMessage) {
  SettingsMachine m;
  UpdateSkipLists(m.sys);
  EXPECT_EQ(m.sectionLines(NoloadIniPath(m.sys), "Bypass"), kDefaultBypassLines);
  EXPECT_EQ(m.sectionLines(NoloadIniPath(m.sys), "NoReadDrive"), std::vector<std::string>{});
}

TEST(SkipLists, ExistingNoloadIsLeftAlone) {
  SettingsMachine m;
  // The content is compared byte for byte afterwards, so even a rewrite with the same entries
  // would fail.
  const std::string content = "[Noload]\r\nmfc42.dll=1\r\n";
  m.machine.writeFile(NoloadIniPath(m.sys), content);
  UpdateSkipLists(m.sys);
  EXPECT_EQ(m.read(NoloadIniPath(m.sys)), content);
}

TEST(SkipLists, ReadmeMovesIntoNoloadAndIsDeleted) {
  SettingsMachine m;
  // DoNotRead folders become Bypass keys, DoNotReadDrive drives become NoReadDrive keys, and the
  // SavedFiles lines carry over as a Bypass value.
  m.machine.writeFile(ReadmePath(m.sys),
                      "[Bypass]\r\nDoNotRead=C:\\Games\r\nDoNotReadDrive=D:\r\nSavedFiles=C:\\Saved\\\r\n"
                      "savefiles=C:\\Saved\r\n");
  m.dialogs.expectMessage(kMovedMessage, ui::kOkOnly, ui::MsgResult::Ok);
  UpdateSkipLists(m.sys);

  const std::string ini = NoloadIniPath(m.sys);
  // The moved folder gains a trailing "\" and the value 1.
  EXPECT_EQ(m.sys.ReadIniString(ini, "Bypass", "C:\\Games\\"), "1");
  // A value that already ends in "\" keeps its single one.
  EXPECT_EQ(m.sys.ReadIniString(ini, "Bypass", "SavedFiles"), "C:\\Saved\\");
  // The drive gets its "\" too, so the searches' look-up of "D:" does not find it.
  EXPECT_EQ(m.sys.ReadIniString(ini, "NoReadDrive", "D:\\"), "1");
  EXPECT_EQ(m.sys.ReadIniString(ini, "NoReadDrive", "D:"), "");
  // Each default line without its trailing "=1" is a key reading 1, so the defaults are added
  // alongside the moved entries.
  for (const auto& line : kDefaultBypassLines)
    EXPECT_EQ(m.sys.ReadIniString(ini, "Bypass", line.substr(0, line.size() - 2)), "1") << line;
  // Readme.txt is deleted once its settings are in Noload.ini.
  EXPECT_FALSE(m.sys.FileExists(ReadmePath(m.sys)));

  // Nothing is left to move at the next activation.
  UpdateSkipLists(m.sys);
}

// The read-only Readme.txt survives the delete, so the next call finds it, moves it again and
// shows the message a second time; both are scripted.
TEST(SkipLists, ReadmeThatCannotBeDeletedIsMovedAgainWithTheSameMessage) {
  SettingsMachine m;
  m.machine.writeFile(ReadmePath(m.sys), "[Bypass]\r\nDoNotRead=C:\\Games\r\n");
  ASSERT_EQ(m.machine.platform().files().setAttributes(ReadmePath(m.sys), platform::kAttrReadOnly),
            platform::kErrorSuccess);
  m.dialogs.expectMessage(kMovedMessage, ui::kOkOnly, ui::MsgResult::Ok)
      .expectMessage(kMovedMessage, ui::kOkOnly, ui::MsgResult::Ok);
  UpdateSkipLists(m.sys);
  UpdateSkipLists(m.sys);
  EXPECT_TRUE(m.sys.FileExists(ReadmePath(m.sys)));
  EXPECT_EQ(m.sys.ReadIniString(NoloadIniPath(m.sys), "Bypass", "C:\\Games\\"), "1");
}

}  // namespace
}  // namespace corvalis::app
