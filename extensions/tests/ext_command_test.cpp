// corvalis ext as a program on temporary machines with Corvalis installed by its setup: listing,
// showing and finding an extension, and saving and restoring the associations with the real
// Regedit.exe, with their exit codes.
#include <gtest/gtest.h>

#include <string>

#include "extensions/associations.h"
#include "extensions/tests/extensions_machine.h"

namespace corvalis::extensions {
namespace {

using testing::ExtensionsMachine;

TEST(ExtCommand, ListShowAndFind) {
  ExtensionsMachine m;
  m.registerType(".txt", "txtfile", "Text Document", "icon.dll,1", "notepad.exe %1");
  // The key name holds the byte 0xFF, which the listing must print as its UTF-8 form.
  m.registerType(".\xFFzz", "zzfile");  // Windows-1252 on the machine, UTF-8 on the terminal
  m.machine.writeFile("C:\\Docs\\read me.txt", "x");

  const auto listed = m.corvalis({"ext", "list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  // Names are printed one per line, ahead of the count line.
  EXPECT_NE(listed.out.find(".\u00FFzz\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(".txt\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("file extensions found\n"), std::string::npos) << listed.out;

  // The extension given in upper case still finds ".txt". The output is the tab's four value
  // lines, one per line.
  const auto shown = m.corvalis({"ext", "show", ".TXT"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "Current Key Value: txtfile\ntxtfile Value: Text Document\nIcon: icon.dll,1\nOpens with: "
            "notepad.exe %1\n");

  const auto found = m.corvalis({"ext", "find", ".txt"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  // The drive letter and folder of each found path are printed in lower case.
  EXPECT_NE(found.out.find("c:\\docs\\read me.txt\n"), std::string::npos) << found.out;

  // The same 0xFF name, typed as UTF-8, is found as a key but matches no file: exit code 1 and a
  // single "No files found" line.
  const auto none = m.corvalis({"ext", "find", ".ÿzz"});
  EXPECT_EQ(none.exitCode, 1) << none.err;
  EXPECT_EQ(none.out, "No files found\n");

  // An unknown extension gives exit code 1 and names itself on stderr.
  const auto missing = m.corvalis({"ext", "show", ".nope"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no extension .nope"), std::string::npos) << missing.err;
}

TEST(ExtCommand, SaveAsksBeforeOverwritingAndRestorePutsTheAssociationBack) {
  ExtensionsMachine m;
  m.registerType(".txt", "txtfile", "Text Document");
  // "--yes" answers any question with Yes; the environment's CORVALIS_ANSWERS is empty, so only
  // the flag answers.
  const auto saved = m.corvalis({"ext", "save", "--yes"});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_NE(m.read(std::string(testing::kApp) + kExtasDat).find("[HKEY_CLASSES_ROOT\\.txt]"),
            std::string::npos);

  // "--no" declines the overwrite question: exit code 1, with the question itself echoed on
  // stderr.
  const auto declined = m.corvalis({"ext", "save", "--no"});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.err.find("Overwrite the last save File Extension information?"), std::string::npos)
      << declined.err;

  // Deleting the extension's key after the save leaves the restore something to put back.
  m.sys.DeleteRegTree(".txt", support::kRootClassesRoot);
  const auto restored = m.corvalis({"ext", "restore", "--yes"});
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(m.defaultOf(".txt"), "txtfile");
}

}  // namespace
}  // namespace corvalis::extensions
