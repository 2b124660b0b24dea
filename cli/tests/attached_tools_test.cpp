// Every tool on an attached installation: the demo machine's Windows 2000 files on a real NTFS image
// mounted by ntfs-3g, its registry in the installation's own hives. Each tool's answer on the
// partition is the one it gives on the demo machine it was copied from, or what the change it makes
// shows on the partition itself (NTFS's attribute word, the hive files read by hivexget); and no tool
// writes anything outside the partition and the machine folder (the fixture checks after each test).
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/attached_image.h"

namespace corvalis {
namespace {
namespace fs = std::filesystem;

constexpr std::uint64_t kMay2001 = 126333648000000000ull;  // a FILETIME: 2001-05-03 12:00 UTC

// The commands whose answers must not differ between the demo machine and its copy on the partition:
// they read the files and the registry only.
const std::vector<std::vector<std::string>>& sameAnswerCommands() {
  static const std::vector<std::vector<std::string>> commands = {
      {"dups", "--no"},
      {"dups", "--newer", "--no"},
      {"deps", "C:\\WINNT\\system32\\CALC.EXE", "--tree", "--no"},
      {"calls", "KERNEL32.dll", "--from", "C:\\WINNT\\system32\\CALC.EXE", "--no"},
      {"ext", "list"},
      {"ext", "show", ".txt"},
      {"file", "version", "C:\\WINNT\\system32\\*.dll"},
      {"file", "list", "C:\\WINNT\\system32\\*.dll"},
  };
  return commands;
}

class AttachedTools : public testing::AttachedImage {
 protected:
  static void SetUpTestSuite() {
    AttachedImage::SetUpTestSuite();
    if (!ready()) return;
    // The demo machine's own answers, taken before any test runs (a run may write settings there).
    for (const auto& args : sameAnswerCommands()) {
      std::vector<std::string> onDemo = {"--machine", demo().string()};
      onDemo.insert(onDemo.end(), args.begin(), args.end());
      demoAnswers_.push_back(testkit::runProgram("corvalis", onDemo, environment()));
    }
  }
  static inline std::vector<testkit::ProgramResult> demoAnswers_;
};

TEST_F(AttachedTools, ReadingToolsAnswerAsOnTheMachineTheFilesCameFrom) {
  const auto& commands = sameAnswerCommands();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto& args = commands[i];
    SCOPED_TRACE(args[0] + " " + args[1]);
    const auto& expected = demoAnswers_[i];
    ASSERT_FALSE(expected.out.empty()) << expected.err;
    const auto attached = corvalis(args);
    EXPECT_EQ(attached.exitCode, expected.exitCode) << attached.err;
    EXPECT_EQ(attached.out, expected.out) << attached.err;
  }
}

TEST_F(AttachedTools, QuickScanFindsTheZeroByteAndReadOnlyFilesByNtfsAttributes) {
  // The scan compares with what Check System Files collected.
  const auto collected = corvalis({"check", "--no"});
  ASSERT_NE(collected.exitCode, 2) << collected.err;
  const auto scan = corvalis({"quickscan", "--no"});
  EXPECT_EQ(scan.exitCode, 1) << scan.out << scan.err;
  const auto zero = scan.out.find("The following files are zero byte files");
  const auto readOnly = scan.out.find("The following files are Read Only files");
  ASSERT_NE(zero, std::string::npos) << scan.out;
  ASSERT_NE(readOnly, std::string::npos) << scan.out;
  EXPECT_NE(scan.out.find("MODEMUI.DLL", zero), std::string::npos) << scan.out;
  // Read-only only through NTFS's attribute word, which the demo's attributes became.
  EXPECT_NE(scan.out.find("TAPI32.DLL", readOnly), std::string::npos) << scan.out;
  EXPECT_EQ(ntfsAttributes(onC("WINNT/system32/TAPI32.DLL")) & 1u, 1u);
}

TEST_F(AttachedTools, CrcSaveThenVerifyFindsAFileChangedOnThePartition) {
  const auto saved = corvalis({"crc", "save", "--no"});
  ASSERT_EQ(saved.exitCode, 0) << saved.out << saved.err;
  EXPECT_EQ(saved.out, "Finished saving CRCs\n");
  const auto clean = corvalis({"crc", "verify", "--no"});
  EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.out, "Finished, all CRCs match\n");

  const fs::path oddlib = onC("WINNT/system32/ODDLIB.DLL");
  const std::string before = readText(oddlib);
  std::ofstream(oddlib, std::ios::binary | std::ios::app) << "changed";
  const auto changed = corvalis({"crc", "verify", "--no"});
  std::ofstream(oddlib, std::ios::binary | std::ios::trunc) << before;
  EXPECT_EQ(changed.exitCode, 1) << changed.err;
  EXPECT_NE(changed.out.find("\nODDLIB.DLL\t"), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("Finished, CRCs not matching\n"), std::string::npos) << changed.out;
}

TEST_F(AttachedTools, UnusedDllsAreFoundAndArchivedOnThePartition) {
  // An offline installation runs nothing: the DLLs only a running program loads are unused there too.
  ASSERT_NE(corvalis({"check", "--no"}).exitCode, 2);
  const auto listed = corvalis({"unused", "--yes"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  const auto sixteen = listed.out.find("16 Bit DLLs");
  ASSERT_NE(sixteen, std::string::npos) << listed.out;
  const std::string thirtyTwo = listed.out.substr(0, sixteen);
  // The names as the search lists them (lower case).
  for (const char* unused : {"  oddlib.dll\n", "  oldsound.dll\n"})
    EXPECT_NE(thirtyTwo.find(unused), std::string::npos) << unused << "\n" << listed.out;
  for (const char* used : {"viewkit.dll", "msgtools.dll", "sfc.dll", "comctl32.dll", "trayhelp.dll"})
    EXPECT_EQ(thirtyTwo.find(std::string("  ") + used + "\n"), std::string::npos) << used << "\n"
                                                                                  << listed.out;
  EXPECT_NE(listed.out.find("  tinyfont.dll\n", sixteen), std::string::npos) << listed.out;

  const auto archived = corvalis({"unused", "--archive", "--yes"});
  EXPECT_EQ(archived.exitCode, 0) << archived.err;
  EXPECT_NE(archived.out.find("Archived "), std::string::npos) << archived.out;
  EXPECT_FALSE(fs::exists(onC("WINNT/system32/ODDLIB.DLL")));
  bool kept = false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(onC("WINNT/Bckupdll/32Bit"), ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    kept = kept || name == "ODDLIB.DLL";
  }
  EXPECT_TRUE(kept) << archived.out;
}

TEST_F(AttachedTools, ExtensionAssociationsSavedAndRestoredThroughTheHives) {
  const auto saved = corvalis({"ext", "save", "--yes"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_NE(readText(onC("Program Files/Corvalis/Extas.dat")).find("[HKEY_CLASSES_ROOT\\.txt]"),
            std::string::npos);
  ASSERT_EQ(corvalis({"reg", "delete", "HKCR\\.txt"}).exitCode, 0);
  EXPECT_EQ(corvalis({"reg", "query", "HKCR\\.txt"}).exitCode, 1);

  const std::string before = readText(onC("WINNT/system32/config/software"));
  // Regedit.exe imports the whole file: the hive is written once, not once per value.
  const auto restored = corvalis({"ext", "restore", "--yes"});
  EXPECT_EQ(restored.exitCode, 0) << restored.out << restored.err;
  const auto txt = corvalis({"reg", "query", "HKCR\\.txt", "@"});
  EXPECT_NE(txt.out.find("REG_SZ    txtfile"), std::string::npos) << txt.out << txt.err;
  EXPECT_NE(readText(onC("WINNT/system32/config/software")), before);
  // The copy of the hive kept before its first change is the hive as the demo's registry left it.
  EXPECT_TRUE(fs::exists(machine() / "hives/HKLM-SOFTWARE"));
}

TEST_F(AttachedTools, InflateExpandsAnInstallationFileOntoThePartition) {
  fs::remove(onC("WINNT/NOTEPAD.EXE"));
  const auto inflated = corvalis({"inflate", "D:\\I386\\NOTEPAD.EX_", "C:\\WINNT\\temp", "--yes"});
  EXPECT_EQ(inflated.exitCode, 0) << inflated.out << inflated.err;
  const fs::path expanded = onC("WINNT/Temp/Notepad.exe");
  ASSERT_TRUE(fs::exists(expanded)) << inflated.out;
  EXPECT_EQ(readText(expanded).substr(0, 2), "MZ");
  const auto version = corvalis({"file", "version", "C:\\WINNT\\temp\\notepad.exe"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  fs::remove(expanded);
}

TEST_F(AttachedTools, FileAttributesAndCreationTimesAreNtfsOwn) {
  const fs::path explorer = onC("WINNT/Explorer.exe");
  const auto set = corvalis({"file", "attrib", "C:\\WINNT\\EXPLORER.EXE", "+h", "+s", "-a"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(ntfsAttributes(explorer) & 0x27u, 0x06u);
  EXPECT_EQ(::getxattr(explorer.c_str(), "user.DOSATTRIB", nullptr, 0), -1);
  ASSERT_EQ(corvalis({"file", "attrib", "C:\\WINNT\\EXPLORER.EXE", "+a", "+r"}).exitCode, 0);
  EXPECT_EQ(ntfsAttributes(explorer) & 0x27u, 0x27u);

  // The creation time is NTFS's own: 3 May 2001, 12:00 UTC.
  const std::uint64_t created = kMay2001;
  ASSERT_EQ(::setxattr(explorer.c_str(), "system.ntfs_crtime", &created, sizeof created, 0), 0);
  const auto shown = corvalis({"properties", "C:\\WINNT\\Explorer.exe", "--yes"});
  const auto line = shown.out.find("Created: ");
  ASSERT_NE(line, std::string::npos) << shown.out << shown.err;
  EXPECT_NE(shown.out.substr(line, shown.out.find('\n', line) - line).find("2001"), std::string::npos)
      << shown.out;
}

TEST_F(AttachedTools, RegistryValuesSetQueriedAndDeletedInTheHives) {
  const std::string key = "HKLM\\SOFTWARE\\Corvalis Attached";
  ASSERT_EQ(corvalis({"reg", "set", key, "Text", "--data", "on the partition"}).exitCode, 0);
  ASSERT_EQ(corvalis({"reg", "set", key, "Number", "--type", "REG_DWORD", "--data", "42"}).exitCode, 0);
  const auto query = corvalis({"reg", "query", key});
  EXPECT_NE(query.out.find("Text    REG_SZ    on the partition"), std::string::npos)
      << query.out << query.err;
  EXPECT_NE(query.out.find("Number    REG_DWORD    0x2a"), std::string::npos) << query.out;
  ASSERT_EQ(corvalis({"reg", "delete", key, "Text"}).exitCode, 0);
  EXPECT_EQ(corvalis({"reg", "query", key, "Text"}).exitCode, 1);
  ASSERT_EQ(corvalis({"reg", "delete", key}).exitCode, 0);
  EXPECT_EQ(corvalis({"reg", "query", key}).exitCode, 1);
  // The user's own hive, through HKEY_CURRENT_USER.
  const auto date = corvalis({"reg", "query", "HKCU\\Control Panel\\International", "sShortDate"});
  EXPECT_NE(date.out.find("M/d/yyyy"), std::string::npos) << date.out << date.err;
}

TEST_F(AttachedTools, ProtectRepairsAChangedProtectedFileOnThePartition) {
  const fs::path file = onC("WINNT/system32/MSGTOOLS.DLL");
  const std::string original = readText(file);
  const auto added = corvalis({"protect", "add", "MSGTOOLS.DLL"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_NE(corvalis({"protect", "list"}).out.find("MSGTOOLS.DLL"), std::string::npos);
  const std::uint64_t created = kMay2001;
  ASSERT_EQ(::setxattr(file.c_str(), "system.ntfs_crtime", &created, sizeof created, 0), 0);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "replaced by an installer";
  // Windows would start Protect at the next logon; here it is started as the logon value says.
  const auto pass = tool("protect", "C:\\Program Files\\Corvalis\\Protect.exe", "protect", "Yes\nOK\n");
  EXPECT_EQ(pass.exitCode, 0) << pass.out << pass.err;
  EXPECT_NE(pass.err.find("has been changed. Do you want to repair this file?"), std::string::npos)
      << pass.err;
  EXPECT_EQ(readText(file), original);
  // The repaired file replaced the changed one, keeping NTFS's creation time and getting no stream of
  // ours.
  std::uint64_t after = 0;
  EXPECT_EQ(::getxattr(file.c_str(), "system.ntfs_crtime", &after, sizeof after), 8);
  EXPECT_EQ(after, created);
  EXPECT_EQ(::getxattr(file.c_str(), "user.corvalis.btime", nullptr, 0), -1);
  ASSERT_EQ(corvalis({"protect", "remove", "MSGTOOLS.DLL"}).exitCode, 0);
}

}  // namespace
}  // namespace corvalis
