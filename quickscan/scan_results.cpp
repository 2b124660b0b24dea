// Form3's buttons on the scan's results: OK, Save To File, Restore Files, the deletion of zero-byte
// files and Remove Read Only.
#include <string>

#include "app/select_tab.h"
#include "database/database_paths.h"
#include "quickscan/form3.h"
#include "support/run_time_errors.h"

namespace corvalis::quickscan {

// Hiding and then unloading Form3 means the next Show starts from a fresh window (empty List1,
// Command4 hidden), and the changed-files list is emptied as well.
void Form3::Command1_Click() {
  main_.List5[app::List5Index::kChangedFiles].Clear();
  showMainWindow();
  Hide();
  Unload();
}

void Form3::Command2_Click() {
  support::System& sys = main_.sys();
  const std::string desktop = sys.ShellFolderPath("Desktop");
  // A desktop path ending in a backslash takes the bare file name. Otherwise kUpdateFiles is used,
  // which must therefore start with its own separator, giving Desktop\Update Files.txt.
  const std::string path =
      desktop + (!desktop.empty() && desktop.back() == '\\' ? "Update Files.txt" : database::kUpdateFiles);
  std::string text;
  // Every line, the last included, ends with CRLF, so an empty List1 writes an empty file.
  for (const std::string& line : List1.Items()) text += line + "\r\n";
  if (sys.platform().files().writeFile(path, text) != platform::kErrorSuccess) {
    main_.dialogs().messageBox("Unable to create " + path, ui::kOkOnly, support::AppTitle);
    // A failed write closes the window just as OK does, and that also clears the changed-files
    // list.
    Command1_Click();
    return;
  }
  main_.dialogs().messageBox("The file list has been saved to your desktop as " + path, ui::kOkOnly,
                             support::AppTitle);
}

void Form3::Command3_Click() {
  // Only lines that IsFileLine accepts are passed on, added after the rows already in the list;
  // headers and blank separators are dropped.
  for (const std::string& line : List1.Items())
    if (IsFileLine(line)) main_.List5[app::List5Index::kChangedFiles].AddItem(line);
  showMainWindow();
  app::SelectTab(main_, app::kTabVersionChecker);
  main_.Label10[app::Label10Index::kRestoreAFile].Enabled = true;
  // Form3 is hidden but not unloaded here: its list is emptied and its height reset to the
  // scanning size, ready for the next scan.
  Hide();
  Command4.Visible = false;
  List1.Clear();
  Height = kScanningHeight;
}

void Form3::Command4_Click() {
  const std::string line = List1.Text();
  // With no selection, or with a header or blank line selected, nothing is asked.
  if (!IsFileLine(line)) return;
  support::System& sys = main_.sys();
  const std::string path = sys.SystemFolder + "\\" + line;
  if (main_.dialogs().messageBox("Delete the file " + path + "?", ui::kYesNo, support::AppTitle) !=
      ui::MsgResult::Yes)
    return;
  const platform::WinError error = sys.platform().files().deleteFile(path);
  if (error == platform::kErrorSuccess) {
    List1.RemoveItem(List1.ListIndex);
    return;
  }
  // Permission denied gets the in-use message. Any other error shows the system's description; for
  // a read-only file this is "Path/File access error". Either way the line stays in the list.
  if (support::RunTimeErrorOf(error) == support::kErrPermissionDenied)
    main_.dialogs().messageBox(line + " is in use and cannot be delete.", ui::kOkOnly, support::AppTitle);
  else
    main_.dialogs().messageBox(support::ErrorDescriptionOf(error), ui::kOkOnly, support::AppTitle);
}

void Form3::Command5_Click() {
  // The caption is empty when the scan found no read-only files, which makes this button do
  // nothing.
  if (Command5.Caption.get() != "Remove Read Only") return;
  const std::string line = List1.Text();
  if (!IsFileLine(line)) return;
  support::System& sys = main_.sys();
  const std::string path = sys.SystemFolder + "\\" + line;
  if (main_.dialogs().messageBox("Remove the Read Only attribute from " + path + "?", ui::kYesNo,
                                 support::AppTitle) != ui::MsgResult::Yes)
    return;
  std::uint32_t attributes = sys.platform().files().attributes(path);
  // Unreadable attributes are treated as none rather than as the invalid marker, so the
  // IsPlainReadOnly check decides as for any other value.
  if (attributes == platform::kInvalidAttributes) attributes = 0;
  if (IsPlainReadOnly(attributes)) {
    (void)sys.platform().files().setAttributes(path, attributes - 1);
    List1.RemoveItem(List1.ListIndex);
    return;
  }
  main_.dialogs().messageBox(path + " is not a Read Only File.", ui::kOkOnly | ui::kExclamation,
                             support::AppTitle);
}

}  // namespace corvalis::quickscan
