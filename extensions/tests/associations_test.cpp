// Saving and restoring the associations with the real Regedit.exe: the filter of the COM branches,
// the questions, a failed export that keeps the last save, and the restore that puts a deleted
// association back.
#include "extensions/associations.h"

#include <gtest/gtest.h>

#include <string>

#include "extensions/tests/extensions_machine.h"

namespace corvalis::extensions {
namespace {

using testing::ExtensionsMachine;
using testing::kApp;
using ui::MsgResult;

// The only message a successful save shows, answered with OK; the save tests queue it after any
// overwrite question.
constexpr const char* kSaved = "File extension information has been saved.";

TEST(AssociationsFilter, LeavesOutTheComBranchesAndEveryKeyThatBeginsLikeThem) {
  // The export mixes CRLF and bare LF endings, a lowercase root name, a line ended by a lone "\r",
  // a last line with no ending, and the keys CLSIDFile and Interfaces, which only begin like the
  // COM branches.
  const std::string exported =
      "REGEDIT4\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\CLSID]\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\CLSID\\{1}]\r\n@=\"class\"\r\n\r\n"
      "[hkey_classes_root\\Interface\\{2}]\n@=\"iface\"\n\n"
      "[HKEY_CLASSES_ROOT\\TypeLib\\{3}\\1.0]\r\n@=\"lib\"\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\CLSIDFile]\r\n@=\"also out\"\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\txtfile]\r\n@=\"Text Document\"\r"
      "[HKEY_CLASSES_ROOT\\Interfaces]\r\n\"x\"=\"out\"\r\n"
      "[HKEY_CLASSES_ROOT\\zipfile]\r\n@=\"Zip\"";
  // Every line of a dropped key goes, including its blank line, and lowercase roots and longer
  // names such as CLSIDFile and Interfaces are matched too. Each kept line comes out ending in
  // "\r\n", including the txtfile line that ended in "\r" alone and the final zipfile line.
  EXPECT_EQ(FilterAssociations(exported),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\txtfile]\r\n@=\"Text Document\"\r\n"
            "[HKEY_CLASSES_ROOT\\zipfile]\r\n@=\"Zip\"\r\n");
}

TEST(AssociationsFilter, KeepsEveryLineOfASeveralMegabyteExportInOrder) {
  std::string exported = "REGEDIT4\r\n\r\n";
  std::string expected = exported;
  // Each pass adds a kept block of four lines (key, default, a 100-character value, blank) and a
  // three-line CLSID block that must be dropped. At about 213 bytes a pass, 4 MiB takes roughly
  // 19,700 passes.
  for (int i = 0; exported.size() < 4 * 1024 * 1024; ++i) {
    const std::string block = "[HKEY_CLASSES_ROOT\\.e" + std::to_string(i) + "]\r\n@=\"type" +
                              std::to_string(i) + "\"\r\n\"Content Type\"=\"" + std::string(100, 'x') +
                              "\"\r\n\r\n";
    exported += block;
    expected += block;
    exported += "[HKEY_CLASSES_ROOT\\CLSID\\{" + std::to_string(i) + "}]\r\n@=\"class\"\r\n\r\n";
  }
  int lines = 0;
  // The second argument is called back as lines are processed. The roughly 138,000 input lines are
  // what the count is checked against, while only about 79,000 lines are kept.
  EXPECT_EQ(FilterAssociations(exported, [&lines] { ++lines; }), expected);
  EXPECT_GT(lines, 100000);
}

// Besides two extensions, the machine holds keys under CLSID, Interface and TypeLib whose names
// and values must not reach the saved file.
struct SaveMachine : ExtensionsMachine {
  SaveMachine() {
    registerType(".txt", "txtfile", "Text Document", "shell32.dll,-152", "notepad.exe %1");
    registerType(".zip", "CompressedFolder");
    setDefault("CLSID\\{00021401-0000-0000-C000-000000000046}", "Shortcut");
    setDefault("CLSID\\{00021401-0000-0000-C000-000000000046}\\InProcServer32", "shell32.dll");
    setDefault("Interface\\{00000000-0000-0000-C000-000000000046}", "IUnknown");
    setDefault("TypeLib\\{00020430-0000-0000-C000-000000000046}", "OLE Automation");
  }
  // The saved associations live in the install folder under kExtasDat, not in the Windows folder.
  std::string extas() { return read(std::string(kApp) + kExtasDat); }
};

TEST(SaveAssociations, ExportsTheClassesWithoutTheComBranchesIntoExtasDat) {
  SaveMachine m;
  // The dialogs are queued in the order they must appear, each with its answer.
  m.dialogs.expectMessage(kSaved, ui::kOkOnly, MsgResult::Ok);
  EXPECT_EQ(SaveAssociations(m.form), AssociationsOutcome::Saved);
  const std::string saved = m.extas();
  EXPECT_EQ(saved.rfind("REGEDIT4\r\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[HKEY_CLASSES_ROOT\\txtfile\\Shell\\Open\\Command]"), std::string::npos);
  EXPECT_NE(saved.find("[HKEY_CLASSES_ROOT\\.zip]"), std::string::npos);
  // "shell32.dll" followed by a quote matches only the InProcServer32 value. The .txt icon
  // "shell32.dll,-152" also contains shell32.dll and must stay.
  for (const char* gone : {"CLSID", "Interface", "TypeLib", "Shortcut", "IUnknown", "shell32.dll\""})
    EXPECT_EQ(saved.find(gone), std::string::npos) << gone;
  // The intermediate Classes.reg export is left in neither the Windows folder nor the install
  // folder.
  EXPECT_FALSE(m.exists("C:\\WINNT\\Classes.reg"));
  EXPECT_FALSE(m.exists(std::string(kApp) + "\\Classes.reg"));
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);

  // A second save asks first; No keeps the first.
  m.registerType(".new", "newfile");
  // Once a save exists, the overwrite question comes first. No returns Declined and leaves the
  // file byte for byte as it was.
  m.dialogs.expectMessage("Overwrite the last save File Extension information?", ui::kYesNo, MsgResult::No);
  EXPECT_EQ(SaveAssociations(m.form), AssociationsOutcome::Declined);
  EXPECT_EQ(m.extas(), saved);
  // Yes re-exports, so the key registered after the first save now appears.
  m.dialogs.expectMessage("Overwrite the last save File Extension information?", ui::kYesNo, MsgResult::Yes)
      .expectMessage(kSaved, ui::kOkOnly, MsgResult::Ok);
  EXPECT_EQ(SaveAssociations(m.form), AssociationsOutcome::Saved);
  EXPECT_NE(m.extas().find("[HKEY_CLASSES_ROOT\\.new]"), std::string::npos);
}

TEST(SaveAssociations, AnEditorThatWroteNothingKeepsTheLastSaveEvenWithAnEarlierExportLeftOver) {
  SaveMachine m;
  // The last save is a marker text. A stale Classes.reg from an earlier export sits in the Windows
  // folder, and with Regedit.exe gone the export writes nothing new.
  m.machine.writeFile(std::string(kApp) + kExtasDat, "REGEDIT4\r\n\r\nthe last save\r\n");
  m.machine.writeFile("C:\\WINNT\\Classes.reg", "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.stale]\r\n");
  ASSERT_EQ(m.machine.platform().files().deleteFile("C:\\WINNT\\Regedit.exe"), platform::kErrorSuccess);
  m.dialogs.expectMessage("Overwrite the last save File Extension information?", ui::kYesNo, MsgResult::Yes)
      .expectMessage("Unable to save the file extension information.", ui::kOkOnly, MsgResult::Ok);
  // The stale Classes.reg must not be taken as this save's output: the result is Failed and the
  // marker survives.
  EXPECT_EQ(SaveAssociations(m.form), AssociationsOutcome::Failed);
  EXPECT_EQ(m.extas(), "REGEDIT4\r\n\r\nthe last save\r\n");
  EXPECT_EQ(m.form.MousePointerShape.get(), ui::MousePointer::Default);
}

// With no saved file there is only this message and no question.
TEST(RestoreAssociations, NothingSavedYetIsSaid) {
  SaveMachine m;
  m.dialogs.expectMessage("The File extensions have not been saved yet.", ui::kOkOnly, MsgResult::Ok);
  EXPECT_EQ(RestoreAssociations(m.form), AssociationsOutcome::Failed);
}

TEST(RestoreAssociations, AsksWithTheSaveDateAndTheEditorPutsTheDeletedAssociationBack) {
  SaveMachine m;
  m.dialogs.expectMessage(kSaved, ui::kOkOnly, MsgResult::Ok);
  ASSERT_EQ(SaveAssociations(m.form), AssociationsOutcome::Saved);
  // Pinning the file's last-write time fixes the date text that the restore question below must
  // show.
  m.setLastWrite(std::string(kApp) + kExtasDat, testkit::noonOf(2003, 4, 5));
  // Both the extension and its main key are removed, so the restore must recreate the whole
  // association.
  m.sys.DeleteRegTree(".txt", support::kRootClassesRoot);
  m.sys.DeleteRegTree("txtfile", support::kRootClassesRoot);
  const std::string question =
      "Restore the file extension information back into the Registry that was saved on 4/5/2003 12:00:00 PM?";

  m.dialogs.expectMessage(question, ui::kYesNo, MsgResult::No);
  EXPECT_EQ(RestoreAssociations(m.form), AssociationsOutcome::Declined);
  EXPECT_FALSE(m.keyExists(".txt"));

  m.dialogs.expectMessage(question, ui::kYesNo, MsgResult::Yes);
  EXPECT_EQ(RestoreAssociations(m.form), AssociationsOutcome::Restored);
  EXPECT_EQ(m.defaultOf(".txt"), "txtfile");
  EXPECT_EQ(m.defaultOf("txtfile\\Shell\\Open\\Command"), "notepad.exe %1");
  // The intermediate Restore.reg is removed after the restore.
  EXPECT_FALSE(m.exists("C:\\WINNT\\Restore.reg"));
}

}  // namespace
}  // namespace corvalis::extensions
