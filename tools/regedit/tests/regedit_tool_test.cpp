// Regedit.exe run as the program runs it: through the machine's launcher, with scripted answers.
#include <gtest/gtest.h>

#include "platform/launcher.h"
#include "qt/tests/installed_tools.h"
#include "tools/regedit/tests/registry_tree.h"

namespace corvalis::tools {
namespace {

using namespace std::string_literals;
using qt::testing::InstalledTools;
using testing::fillClasses;
using testing::readTree;
using testing::setValue;
namespace fs = std::filesystem;

// The export command names the tool by full path, then /E, the target file and the root. kRestore
// names its file alone, so the tool must search for it: the current folder first, then the Windows
// folder.
constexpr const char* kExport = "C:\\WINNT\\Regedit.exe /E C:\\WINNT\\Classes.reg HKEY_CLASSES_ROOT";
constexpr const char* kRestore = "C:\\WINNT\\Regedit.exe Restore.reg";
// A one-key file adding .new. The tests only check whether that key exists.
const std::string kRestoreFile = "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.new]\r\n@=\"newfile\"\r\n\r\n";

// InstalledTools gives a machine with the tools installed. keyExists opens the key under HKCR and
// closes it again, treating any open error as absent.
class RegeditToolTest : public ::testing::Test {
 protected:
  platform::Registry& reg() { return tools_.machine().platform().registry(); }
  bool keyExists(const std::string& subKey) {
    platform::HKey key = 0;
    if (reg().openKey(platform::kHKeyClassesRoot, subKey, key) != platform::kErrorSuccess) return false;
    reg().closeKey(key);
    return true;
  }
  InstalledTools tools_;
};

// Restore.reg is written only to C:\WINNT, so the import must find it through the Windows-folder
// fallback. "Yes" answers the question and "OK" dismisses the result report.
TEST_F(RegeditToolTest, ExportedClassesImportIntoAFreshMachineFromTheWindowsFolder) {
  fillClasses(reg());
  ASSERT_EQ(tools_.run(kExport, platform::kSwNormal), 0u);
  const std::string exported = tools_.read("C:\\WINNT\\Classes.reg");
  ASSERT_TRUE(exported.starts_with("REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT]\r\n")) << exported.substr(0, 80);

  InstalledTools fresh;
  fresh.machine().writeFile("C:\\WINNT\\Restore.reg", exported);
  // Started from AppFolder with the bare name, as the association restore does.
  ASSERT_EQ(fresh.run(kRestore, platform::kSwNormal, std::vector<std::string>{"Yes", "OK"}), 0u);
  EXPECT_EQ(readTree(fresh.machine().platform().registry(), platform::kHKeyClassesRoot, ""),
            readTree(reg(), platform::kHKeyClassesRoot, ""));
}

// Every key is named under HKEY_CLASSES_ROOT; the text must not contain "SOFTWARE\Classes"
// anywhere. After a successful export, no Classes.reg.~tmp file may remain.
TEST_F(RegeditToolTest, ClassesExportNamesItsKeysUnderHkeyClassesRoot) {
  fillClasses(reg());
  ASSERT_EQ(tools_.run(kExport, platform::kSwNormal), 0u);
  const std::string text = tools_.read("C:\\WINNT\\Classes.reg");
  EXPECT_NE(text.find("\r\n[HKEY_CLASSES_ROOT\\CLSID]\r\n"), std::string::npos);
  EXPECT_NE(
      text.find("\r\n[HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32]\r\n"
                "@=\"x.dll\"\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("\r\n[HKEY_CLASSES_ROOT\\Interface\\{00000000-0000-0000-0000-000000000002}]\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("SOFTWARE\\Classes"), std::string::npos);
  EXPECT_FALSE(tools_.machine().platform().files().resolve("C:\\WINNT\\Classes.reg.~tmp").exists);
}

// An export of several megabytes (thousands of keys, one value of 2 MB) leaves the tool whole and
// imports into a fresh machine as the same tree.
TEST_F(RegeditToolTest, ALargeExportReadsBackWhole) {
  fillClasses(reg());
  for (int i = 0; i < 1000; ++i)
    setValue(reg(), platform::kHKeyClassesRoot, "Bulk\\key" + std::to_string(i) + "\\shell\\open", "",
             platform::kRegSz, "C:\\Tools\\viewer" + std::to_string(i) + ".exe \"%1\"\0"s);
  // 2 << 20 is 2,097,152 bytes. At three characters per byte ("xx,"), that alone is 6,291,456
  // characters, exactly 6 << 20. The fold overhead then pushes the export past the bound checked
  // below.
  std::string large(2 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  setValue(reg(), platform::kHKeyClassesRoot, "Bulk", "Large", platform::kRegBinary, large);
  // With kSwHide the tool asks nothing, so no answers are scripted.
  ASSERT_EQ(tools_.run(kExport, platform::kSwHide), 0u);
  const std::string exported = tools_.read("C:\\WINNT\\Classes.reg");
  EXPECT_GT(exported.size(), 6u << 20);
  // The last key's section must be closed by its blank line, which shows the file was written to
  // the end.
  EXPECT_TRUE(exported.ends_with("\r\n\r\n"));

  InstalledTools fresh;
  fresh.machine().writeFile("C:\\WINNT\\Restore.reg", exported);
  ASSERT_EQ(fresh.run(kRestore, platform::kSwHide), 0u);
  // Compared whole, not printed: a difference would print megabytes.
  EXPECT_TRUE(readTree(fresh.machine().platform().registry(), platform::kHKeyClassesRoot, "") ==
              readTree(reg(), platform::kHKeyClassesRoot, ""));
}

// Exit code 1, and the host path of the target file must not exist, so a failed export creates no
// file at all.
TEST_F(RegeditToolTest, ExportOfAMissingKeyFailsAndWritesNothing) {
  EXPECT_EQ(
      tools_.run("C:\\WINNT\\Regedit.exe /E C:\\WINNT\\x.reg HKEY_CLASSES_ROOT\\Missing", platform::kSwHide),
      1u);
  EXPECT_FALSE(fs::exists(tools_.machine().host("C:\\WINNT\\x.reg")));
}

// Declining with "No" still exits 0, as the header counts a decline as done, and the key stays
// absent. The same file then imports after "Yes" and "OK".
TEST_F(RegeditToolTest, ImportAsksAndNoChangesNothing) {
  tools_.machine().writeFile("C:\\WINNT\\Restore.reg", kRestoreFile);
  EXPECT_EQ(tools_.run(kRestore, platform::kSwNormal, std::vector<std::string>{"No"}), 0u);
  EXPECT_FALSE(keyExists(".new"));
  EXPECT_EQ(tools_.run(kRestore, platform::kSwNormal, std::vector<std::string>{"Yes", "OK"}), 0u);
  EXPECT_TRUE(keyExists(".new"));
}

TEST_F(RegeditToolTest, HiddenImportAsksNothing) {
  tools_.machine().writeFile("C:\\WINNT\\Restore.reg", kRestoreFile);
  // The "No" would stop a visible import; a hidden one never reads it.
  EXPECT_EQ(tools_.run(kRestore, platform::kSwHide, std::vector<std::string>{"No"}), 0u);
  EXPECT_TRUE(keyExists(".new"));
}

// Only the second section is malformed. Exit 1 with .first absent shows that a parse error
// anywhere keeps every section from being written.
TEST_F(RegeditToolTest, MalformedFileChangesNothing) {
  tools_.machine().writeFile("C:\\WINNT\\Restore.reg",
                             "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.first]\r\n@=\"x\"\r\n\r\n"
                             "[HKEY_CLASSES_ROOT\\.second]\r\n\"a\"=dword:nothex\r\n");
  EXPECT_EQ(tools_.run(kRestore, platform::kSwNormal, std::vector<std::string>{"Yes", "OK"}), 1u);
  EXPECT_FALSE(keyExists(".first"));
  EXPECT_FALSE(keyExists(".second"));
}

// Here the current folder is C:\Program Files\Corvalis. Its Restore.reg wins, so .current is
// created and the Windows-folder file that adds .new is never applied.
TEST_F(RegeditToolTest, RelativeFileIsTakenFromTheCurrentFolderBeforeTheWindowsFolder) {
  tools_.machine().writeFile("C:\\WINNT\\Restore.reg", kRestoreFile);
  tools_.machine().writeFile("C:\\Program Files\\Corvalis\\Restore.reg",
                             "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.current]\r\n\r\n");
  EXPECT_EQ(tools_.run(kRestore, platform::kSwHide), 0u);
  EXPECT_TRUE(keyExists(".current"));
  EXPECT_FALSE(keyExists(".new"));
}

// The file exists in neither folder, so the run exits 1. Its single scripted answer, "OK",
// dismisses the report.
TEST_F(RegeditToolTest, MissingFileFails) {
  EXPECT_EQ(
      tools_.run("C:\\WINNT\\Regedit.exe Nowhere.reg", platform::kSwNormal, std::vector<std::string>{"OK"}),
      1u);
}

}  // namespace
}  // namespace corvalis::tools
