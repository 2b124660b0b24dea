/*
 * Tests the emulated restart path against a TempMachine. moveFileEx either moves a file at once
 * or, with the delay flag, appends a source/target pair to the PendingFileRenameOperations
 * registry value. restartMachine later replays those pairs, the [Rename] section of Wininit.ini
 * and the Run key's command lines. Each test builds files, loaded processes and registry values,
 * then checks host files, the report's failures, lines and started processes, and that pending
 * state is cleared. Windows paths are mapped to host files through machine_.host.
 */
#include "platform/restart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testkit/temp_machine.h"

namespace corvalis::platform {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

// Key under HKEY_LOCAL_MACHINE that holds PendingFileRenameOperations; the backslashes separate
// registry key names.
constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Gtest constructs this fixture anew for each test, so each test works on its own machine_ member.
class RestartTest : public ::testing::Test {
 protected:
  Platform& platform() { return machine_.platform(); }

  // Reads the whole host file behind a Windows path as raw bytes; binary mode keeps CR LF pairs
  // and UTF-16 bytes intact for exact comparison. If the file is missing the stream fails and the
  // result is an empty string.
  std::string readHost(const std::string& windowsPath) {
    std::ifstream in(machine_.host(windowsPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& windowsPath) { return fs::exists(machine_.host(windowsPath)); }

  // PendingFileRenameOperations as stored; nullopt when the value is missing.
  std::optional<std::string> pendingRenames(std::uint32_t* type = nullptr) {
    auto& reg = platform().registry();
    HKey key = 0;
    // A missing Session Manager key and a missing value both give nullopt, so callers cannot tell
    // the two apart.
    if (reg.openKey(kHKeyLocalMachine, kSessionManager, key) != kErrorSuccess) return std::nullopt;
    RegKeyHandle handle(reg, key);
    std::string data;
    if (reg.queryValue(key, "PendingFileRenameOperations", type, &data) != kErrorSuccess) return std::nullopt;
    return data;
  }

  testkit::TempMachine machine_;
};

TEST_F(RestartTest, DelayedMovesAreAppendedAsWindowsWritesThem) {
  auto& p = platform();
  EXPECT_EQ(moveFileEx(p, "C:\\WINNT\\system32\\mfc42.dl^", "C:\\WINNT\\system32\\mfc42.dll",
                       kMoveFileDelayUntilReboot | kMoveFileReplaceExisting),
            kErrorSuccess);
  EXPECT_EQ(moveFileEx(p, "C:\\WINNT\\system32\\old.dll", "", kMoveFileDelayUntilReboot), kErrorSuccess);
  EXPECT_EQ(moveFileEx(p, "C:\\a.txt", "C:\\b.txt", kMoveFileDelayUntilReboot), kErrorSuccess);
  std::uint32_t type = 0;
  // The s suffix makes a std::string that keeps the embedded NULs; a plain literal would end at
  // the first one.
  EXPECT_EQ(pendingRenames(&type),
            "\\??\\C:\\WINNT\\system32\\mfc42.dl^\0!\\??\\C:\\WINNT\\system32\\mfc42.dll\0"
            "\\??\\C:\\WINNT\\system32\\old.dll\0\0"
            "\\??\\C:\\a.txt\0\\??\\C:\\b.txt\0\0"s);
  EXPECT_EQ(type, kRegMultiSz);
}

// A delayed move that also allows copying is rejected with invalid parameter, and nothing is
// written to the registry.
TEST_F(RestartTest, ADelayedMoveThatMayCopyIsRefused) {
  EXPECT_EQ(
      moveFileEx(platform(), "C:\\a.txt", "D:\\a.txt", kMoveFileDelayUntilReboot | kMoveFileCopyAllowed),
      kErrorInvalidParameter);
  EXPECT_EQ(pendingRenames(), std::nullopt);
}

// Without kMoveFileReplaceExisting an existing target gives kErrorAlreadyExists and keeps "old".
// An empty target without the delay flag is an invalid parameter; its targetText is null, so no
// file is read.
TEST_F(RestartTest, ImmediateMovesReplaceOnlyWhenAsked) {
  struct Case {
    std::uint32_t flags;
    const char* to;
    WinError error;
    const char* targetText;
  };
  const Case cases[] = {
      {0, "C:\\target.txt", kErrorAlreadyExists, "old"},
      {kMoveFileReplaceExisting, "C:\\target.txt", kErrorSuccess, "new"},
      {0, "C:\\fresh.txt", kErrorSuccess, "new"},
      {0, "", kErrorInvalidParameter, nullptr},
  };
  for (const auto& c : cases) {
    // Source and target are rewritten and fresh.txt removed before every case, so each case starts
    // from the same files whatever the previous one moved.
    machine_.writeFile("C:\\source.txt", "new");
    machine_.writeFile("C:\\target.txt", "old");
    fs::remove(machine_.host("C:\\fresh.txt"));
    EXPECT_EQ(moveFileEx(platform(), "C:\\source.txt", c.to, c.flags), c.error) << c.to;
    if (c.targetText) {
      EXPECT_EQ(readHost(c.to), c.targetText) << c.to;
    }
  }
}

// Explorer.exe has mfc42.dll loaded, so the immediate replace fails with a sharing violation and
// the delayed one is queued instead. first→second followed by second→third checks order: the
// second entry only works once the first has produced second.txt. Four entries give four report
// lines. After the run the value is gone, and a second restart has nothing to report.
TEST_F(RestartTest, PendingMovesRunInOrderOverFilesInUseAndAreCleared) {
  machine_.writeFile("C:\\WINNT\\system32\\mfc42.dll", "old library");
  machine_.writeFile("C:\\WINNT\\system32\\mfc42.dl^", "new library");
  machine_.writeFile("C:\\WINNT\\system32\\unused.dll", "x");
  machine_.writeFile("C:\\first.txt", "moved twice");
  machine_.addProcess("C:\\WINNT\\Explorer.exe", {"C:\\WINNT\\system32\\mfc42.dll"});
  auto& p = platform();
  // In use now, so only the restart can replace it.
  ASSERT_EQ(moveFileEx(p, "C:\\WINNT\\system32\\mfc42.dl^", "C:\\WINNT\\system32\\mfc42.dll",
                       kMoveFileReplaceExisting),
            kErrorSharingViolation);
  ASSERT_EQ(moveFileEx(p, "C:\\WINNT\\system32\\mfc42.dl^", "C:\\WINNT\\system32\\mfc42.dll",
                       kMoveFileDelayUntilReboot | kMoveFileReplaceExisting),
            kErrorSuccess);
  ASSERT_EQ(moveFileEx(p, "C:\\WINNT\\system32\\unused.dll", "", kMoveFileDelayUntilReboot), kErrorSuccess);
  ASSERT_EQ(moveFileEx(p, "C:\\first.txt", "C:\\second.txt", kMoveFileDelayUntilReboot), kErrorSuccess);
  ASSERT_EQ(moveFileEx(p, "C:\\second.txt", "C:\\third.txt", kMoveFileDelayUntilReboot), kErrorSuccess);

  const auto report = restartMachine(p);
  EXPECT_EQ(report.failures, 0);
  EXPECT_EQ(report.lines.size(), 4u);
  EXPECT_EQ(readHost("C:\\WINNT\\system32\\mfc42.dll"), "new library");
  EXPECT_FALSE(exists("C:\\WINNT\\system32\\mfc42.dl^"));
  EXPECT_FALSE(exists("C:\\WINNT\\system32\\unused.dll"));
  EXPECT_EQ(readHost("C:\\third.txt"), "moved twice");
  EXPECT_EQ(pendingRenames(), std::nullopt);
  EXPECT_EQ(restartMachine(p).lines.size(), 0u);
}

// src.txt is queued onto the existing kept.txt without kMoveFileReplaceExisting, so that entry
// fails at restart and kept.txt keeps its text. The delete of gone.txt after it still runs, and
// the value is cleared even though one entry failed.
TEST_F(RestartTest, AFailedPendingMoveIsReportedAndTheRestGoOn) {
  machine_.writeFile("C:\\kept.txt", "target stays");
  machine_.writeFile("C:\\src.txt", "x");
  machine_.writeFile("C:\\gone.txt", "x");
  auto& p = platform();
  ASSERT_EQ(moveFileEx(p, "C:\\src.txt", "C:\\kept.txt", kMoveFileDelayUntilReboot), kErrorSuccess);
  ASSERT_EQ(moveFileEx(p, "C:\\gone.txt", "", kMoveFileDelayUntilReboot), kErrorSuccess);
  const auto report = restartMachine(p);
  EXPECT_EQ(report.failures, 1);
  EXPECT_EQ(readHost("C:\\kept.txt"), "target stays");
  EXPECT_FALSE(exists("C:\\gone.txt"));
  EXPECT_EQ(pendingRenames(), std::nullopt);
}

TEST_F(RestartTest, WininitRenamesAreAppliedAndCleared) {
  machine_.writeFile("C:\\WINNT\\system32\\comctl32.dll", "old");
  machine_.writeFile("C:\\WINNT\\system32\\comctl32.dl^", "new");
  machine_.writeFile("C:\\WINNT\\Temp\\setup.tmp", "x");
  machine_.addProcess("C:\\WINNT\\Explorer.exe", {"C:\\WINNT\\system32\\comctl32.dll"});
  machine_.writeFile("C:\\WINNT\\Wininit.ini",
                     "[Other]\r\nKeep=1\r\n"
                     "[Rename]\r\n"
                     "C:\\WINNT\\system32\\comctl32.dll=C:\\WINNT\\system32\\comctl32.dl^\r\n"
                     "NUL=C:\\WINNT\\Temp\\setup.tmp\r\n"
                     "[Later]\r\nKeep=2\r\n");
  const auto report = restartMachine(platform());
  EXPECT_EQ(report.failures, 0);
  EXPECT_EQ(readHost("C:\\WINNT\\system32\\comctl32.dll"), "new");
  EXPECT_FALSE(exists("C:\\WINNT\\Temp\\setup.tmp"));
  EXPECT_EQ(readHost("C:\\WINNT\\Wininit.ini"), "[Other]\r\nKeep=1\r\n[Rename]\r\n[Later]\r\nKeep=2\r\n");
}

// Runs the same rename from three encodings: CR-only line ends, a UTF-8 byte order mark with CR
// LF, and UTF-16 LE with its byte order mark. The cleared file keeps the input's mark and
// encoding, but its line ends become CR LF, as the CR-only case shows.
TEST_F(RestartTest, WininitInAnyFormWindowsReadsIsAppliedAndKeepsItsForm) {
  const std::string lines[] = {
      "[Rename]", "C:\\WINNT\\system32\\comctl32.dll=C:\\WINNT\\system32\\comctl32.dl^", "[Later]", "Keep=2"};
  const auto joined = [&](std::string_view end) {
    std::string text;
    for (const auto& line : lines) text += line + std::string(end);
    return text;
  };
  // Widens ASCII to UTF-16 LE by putting a zero byte after each character behind the little-endian
  // mark; "[R" becomes FF FE 5B 00 52 00.
  const auto utf16le = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    // Braces pick the initializer-list constructor and give the two bytes c and 0; parentheses
    // would take c as a repeat count instead.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string cleared;
  };
  const Case cases[] = {
      {"CR only", joined("\r"), "[Rename]\r\n[Later]\r\nKeep=2\r\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + joined("\r\n"), "\xEF\xBB\xBF[Rename]\r\n[Later]\r\nKeep=2\r\n"},
      {"UTF-16", utf16le(joined("\r\n")), utf16le("[Rename]\r\n[Later]\r\nKeep=2\r\n")},
  };
  for (const auto& c : cases) {
    machine_.writeFile("C:\\WINNT\\system32\\comctl32.dll", "old");
    machine_.writeFile("C:\\WINNT\\system32\\comctl32.dl^", "new");
    machine_.writeFile("C:\\WINNT\\Wininit.ini", c.bytes);
    const auto report = restartMachine(platform());
    EXPECT_EQ(report.failures, 0) << c.what;
    ASSERT_FALSE(report.lines.empty()) << c.what;
    // rfind starting at position 0 acts as a starts-with test: it returns 0 only when the first
    // line begins with "Moved ".
    EXPECT_EQ(report.lines.front().rfind("Moved ", 0), 0u) << c.what << ": " << report.lines.front();
    EXPECT_EQ(readHost("C:\\WINNT\\system32\\comctl32.dll"), "new") << c.what;
    EXPECT_FALSE(exists("C:\\WINNT\\system32\\comctl32.dl^")) << c.what;
    EXPECT_EQ(readHost("C:\\WINNT\\Wininit.ini"), c.cleared) << c.what;
  }
}

// Protect.exe is a host symlink to the launcher_probe program. Its Run command reaches it through
// the short name PROGRA~1, so the restart has to resolve that name. The probe's relative report
// path lands in C:\WINNT\system32, which is where the test reads it. The Missing entry counts as
// the one failure and is not started.
TEST_F(RestartTest, RunValuesAreStartedAsTheLogonDoes) {
  const auto probe = findCompanionProgram("launcher_probe");
  ASSERT_TRUE(probe);
  fs::create_directories(machine_.host("C:\\Program Files\\Corvalis"));
  fs::create_symlink(*probe, machine_.host("C:\\Program Files\\Corvalis\\Protect.exe"));
  auto& reg = platform().registry();
  HKey run = 0;
  ASSERT_EQ(reg.createKey(kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", run),
            kErrorSuccess);
  RegKeyHandle handle(reg, run);
  // The stored data ends with its own NUL, kept by the s suffix, so the command line is read from
  // data carrying a terminator.
  const std::string protect = "C:\\PROGRA~1\\Corvalis\\Protect.exe protect report=protect.txt\0"s;
  ASSERT_EQ(reg.setValue(run, "Corvalis Protect", kRegSz, protect), kErrorSuccess);
  ASSERT_EQ(reg.setValue(run, "Missing", kRegSz, "C:\\Nowhere\\Gone.exe"), kErrorSuccess);

  const auto report = restartMachine(platform());
  EXPECT_EQ(report.failures, 1);
  ASSERT_EQ(report.started.size(), 1u);
  // Waits for the started process before reading, so the report file is complete when it is
  // opened.
  ASSERT_TRUE(platform().launcher().waitFor(report.started[0], -1));
  std::ifstream in(machine_.host("C:\\WINNT\\system32\\protect.txt"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("arg1=protect\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CORVALIS_WINDOW_STYLE=1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvalis::platform
