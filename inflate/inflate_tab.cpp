/*
 * Drives the Inflate a File tab: the constructor routes the form's events here, Label19_Click
 * dispatches the three buttons, and the folder-list handlers keep the target label
 * Label18(kInstallTo) and the CurrentPath setting in step with Dir4 and Text2. Choosing a file
 * fills Label18(kFileToInflate), its short path and Text2, and that enables Destination Folder; a
 * click in the folder list enables Inflate the File. InflateFile runs Expand.exe into a fixed temp
 * file and copies it onto the target; when that copy fails and the tool did produce output, it
 * stages the output under its "^" name in the remembered folder to be moved at restart. The labels
 * carry the state from one step to the next, so the order in which they are filled matters.
 */
#include "inflate/inflate_tab.h"

#include "app/folder_lists.h"
#include "database/database_paths.h"
#include "database/staged_replacement.h"
#include "inflate/expanded_name.h"
#include "platform/restart.h"

namespace corvalis::inflate {

using app::Label18Index;
using app::Label19Index;
using app::Label24Index;

namespace {

constexpr const char* kOpenTitle = "Locate the file you want to inflate";
constexpr const char* kNotCompressed =
    "A compressed file has an underscore as the last character of the file extension.\r\r"
    "Example: Msnfind.ex_";
constexpr const char* kAskExtension =
    "Unable to create a valid file extension. Please add correct file extension.";
constexpr const char* kBadExtension = "You did not enter a valid file extension.";
constexpr const char* kFileToInflateCaption = "File to inflate:";
constexpr const char* kNewFileNameCaption = "New file name:";
constexpr const char* kInstallToCaption = "Install file to:";
constexpr const char* kExpandedTemp = "\\Temp\\~expan.sdd";
constexpr const char* kKeyCurrentPath = "CurrentPath";

}  // namespace

// Each handler captures this, which is why the object is neither copied nor assigned: its address
// must stay fixed while the form can fire them.
InflateTab::InflateTab(app::Form1& form) : form_(form), settings_(form.sys().platform().registry()) {
  form_.Label19_Click = [this](int index) { Label19_Click(index); };
  form_.Drive4_Change = [this] { Drive4_Change(); };
  form_.Dir4_Change = [this] { Dir4_Change(); };
  form_.Dir4_Click = [this] { Dir4_Click(); };
  form_.Text2_Change = [this] { Text2_Change(); };
}

// Indices other than the three buttons named here do nothing.
void InflateTab::Label19_Click(int index) {
  switch (index) {
    case Label19Index::kFileToInflate:
      ChooseFile();
      break;
    case Label19Index::kExit:
      form_.Form_Unload();
      break;
    case Label19Index::kDestinationFolder:
      ShowDestination();
      break;
    case Label19Index::kInflateTheFile:
      InflateFile();
      break;
    default:
      break;
  }
}

void InflateTab::ChooseFile() {
  // Clearing the value labels, the captions and Text2 first means a cancelled or refused choice
  // leaves the tab empty, with both later buttons disabled.
  for (int i = Label18Index::kFileToInflate; i <= Label18Index::kStagedCopy; ++i)
    form_.Label18[i].Caption = "";
  form_.Label24[Label24Index::kFileToInflate].Caption = "";
  form_.Label24[Label24Index::kNewFileName].Caption = "";
  form_.Text2.Visible = false;
  form_.Label19[Label19Index::kInflateTheFile].Enabled = false;
  form_.Label19[Label19Index::kDestinationFolder].Enabled = false;

  ui::OpenFileRequest request;
  request.title = kOpenTitle;
  const auto chosen = form_.dialogs().openFile(request);
  // A cancelled dialog, or one with no file title, returns here after the reset.
  if (!chosen || chosen->fileTitle.empty()) return;
  form_.CommonDialog1 = *chosen;
  // Only the title's last character is tested: "NOTEPAD.EXE" is refused, "NOTEPAD.EX_" passes.
  if (chosen->fileTitle.back() != '_') {
    form_.dialogs().messageBox(kNotCompressed, ui::kOkOnly, support::AppTitle);
    return;
  }
  SuggestExpandedName(chosen->path, chosen->fileTitle);
  // SuggestExpandedName fills this label only after a letter is found, so an empty label means the
  // user gave up on the extension prompt.
  if (form_.Label18[Label18Index::kFileToInflate].Caption.get().empty()) return;
  form_.Label19[Label19Index::kDestinationFolder].Enabled = true;
}

void InflateTab::SuggestExpandedName(const std::string& path, const std::string& fileTitle) {
  const std::string stem = fileTitle.substr(0, fileTitle.size() - 1);
  // The whole path is passed; CompletionOf reads only its end.
  std::optional<char> completion = CompletionOf(path);
  // Repeats until the table or the user supplies a letter; a cancel or an empty answer leaves
  // before any label is set.
  while (!completion) {
    const auto answer = form_.dialogs().inputBox(kAskExtension, support::AppTitle, stem);
    if (!answer || answer->empty()) return;
    // Only the last character of an accepted answer is kept: "DATA.QQX" gives 'X', which is
    // appended to the stem "DATA.QQ" and name-cased to "Data.qqx".
    if (HasExtensionDot(*answer))
      completion = answer->back();
    else
      form_.dialogs().messageBox(kBadExtension, ui::kOkOnly, support::AppTitle);
  }
  form_.Label18[Label18Index::kShortPath].Caption = form_.sys().ShortPathOf(path);
  form_.Label18[Label18Index::kFileToInflate].Caption = path;
  form_.Label24[Label24Index::kFileToInflate].Caption = kFileToInflateCaption;
  form_.Label24[Label24Index::kNewFileName].Caption = kNewFileNameCaption;
  form_.Text2.Visible = true;
  form_.events().processEvents();
  form_.Text2.Text = NameCase(stem + *completion);
  // Setting the text is a change of it, as the user's typing is.
  Text2_Change();
}

void InflateTab::ShowDestination() {
  auto& files = form_.sys().platform().files();
  form_.Frame4.Visible = false;
  form_.Label21.Visible = false;
  // Drives are listed only on the first visit; later visits keep the list and the folder already
  // shown.
  if (form_.Drive4.ListCount() == 0) app::ListDrives(files, form_.Drive4);
  // With no folder shown yet, the current folder is tried first, and the selected drive's root is
  // the fallback when it cannot be shown.
  if (form_.Dir4.Path.get().empty() && !app::ShowFolder(files, form_.Dir4, files.currentFolder()))
    app::ShowFolder(files, form_.Dir4, app::DriveRootOf(form_.Drive4.Drive.get()));
  form_.Dir4.Visible = true;
  form_.Drive4.Visible = true;
}

void InflateTab::Drive4_Change() {
  // Shows the new drive's root, then takes the folder-change path so that the target and
  // CurrentPath follow the drive.
  app::ShowFolder(form_.sys().platform().files(), form_.Dir4, app::DriveRootOf(form_.Drive4.Drive.get()));
  Dir4_Change();
}

void InflateTab::ShowTarget() {
  form_.Label24[Label24Index::kInstallTo].Caption = kInstallToCaption;
  // The folder with a final backslash, then the name in Text2: "C:\Program Files\Accessories
  // Folder" and "Notepad.exe" give "C:\Program Files\Accessories Folder\Notepad.exe".
  form_.Label18[Label18Index::kInstallTo].Caption =
      app::WithFinalBackslash(form_.Dir4.Path) + form_.Text2.Text.get();
}

void InflateTab::RememberFolder() {
  ShowTarget();
  // InflateFile reads this short path back to place the staged copy, so it must name the folder
  // that holds the target.
  settings_.SaveSetting(database::kSectionContent, kKeyCurrentPath,
                        form_.sys().ShortPathOf(form_.Dir4.Path.get()));
}

void InflateTab::Dir4_Change() {
  // A double-click opens the selected folder; the binding reports it as the list's change.
  app::OpenSelectedFolder(form_.sys().platform().files(), form_.Dir4);
  // When no folder is shown, the target and the setting keep their earlier values.
  if (!form_.Dir4.Path.get().empty()) RememberFolder();
}

void InflateTab::Dir4_Click() {
  if (form_.Dir4.Path.get().empty()) return;
  RememberFolder();
  // Only a click enables Inflate the File; changing folders alone does not.
  form_.Label19[Label19Index::kInflateTheFile].Enabled = true;
}

void InflateTab::Text2_Change() {
  // While the name box is hidden, or before the folder list is shown with a path, there is no
  // target to build.
  if (form_.Text2.Visible && form_.Dir4.Visible && !form_.Dir4.Path.get().empty()) ShowTarget();
}

void InflateTab::InflateFile() {
  // The target label is filled only once a folder is chosen; without it nothing runs.
  const std::string target = form_.Label18[Label18Index::kInstallTo].Caption;
  if (target.empty()) return;
  support::System& sys = form_.sys();
  // The check comes before any state changes, so a missing tool leaves the labels and the outcome
  // as they were.
  if (!sys.FileExists(sys.AppFolder + database::kExpandExe)) {
    form_.dialogs().messageBox("Unable to preform this task. " + sys.AppFolder + "\\Expand.exe is missing.",
                               ui::kOkOnly, support::AppTitle);
    return;
  }
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // Indices 1, 3 and 4 are the tab's three buttons, all disabled while the tool runs.
  for (const int i : {1, 3, 4}) form_.Label19[i].Enabled = false;
  form_.Dir4.Visible = false;
  form_.Drive4.Visible = false;
  form_.Frame4.Visible = true;
  form_.Label21.Visible = true;
  form_.events().processEvents();

  // The Temp folder is created when absent, since the tool's output is written there.
  const std::string tempFolder = sys.WindowsFolder + database::kTempFolder;
  if (!sys.FolderExists(tempFolder)) sys.MakeFolderPath(tempFolder);
  const std::string expanded = sys.WindowsFolder + kExpandedTemp;
  auto& files = sys.platform().files();
  // A copy left by an earlier run must not pass for this run's output.
  if (sys.FileExists(expanded)) (void)files.deleteFile(expanded);

  // The Ran setting is set for the length of the tool run and emptied after it; the event pass
  // here runs while it is set, and the one after the run sees it cleared.
  settings_.SaveSetting(database::kSectionContent, database::kKeyRan, database::kRanExpand);
  form_.events().processEvents();
  (void)sys.RunAndWait("Expand.exe " + form_.Label18[Label18Index::kShortPath].Caption.get() + " " + expanded,
                       form_.ShowToolWindows);
  settings_.SaveSetting(database::kSectionContent, database::kKeyRan, "");
  form_.events().processEvents();

  // The tool's return value is not consulted: the output file's presence decides, and the deletion
  // before the run keeps a stale file from counting. A failed copy, for instance onto a file in
  // use, falls through to staging.
  if (sys.FileExists(expanded) && files.copyFile(expanded, target) == platform::kErrorSuccess) {
    (void)files.deleteFile(expanded);
    form_.Label19[Label19Index::kFileToInflate].Enabled = true;
    form_.Label18[Label18Index::kFileToInflate].Caption = target + "  has been installed";
    // Destination Folder and Inflate the File stay disabled, so the next round starts at File to
    // Inflate.
    for (int i = Label18Index::kInstallTo; i <= Label18Index::kStagedCopy; ++i) form_.Label18[i].Caption = "";
    form_.Label24[Label24Index::kFileToInflate].Caption = "";
    form_.Label24[Label24Index::kInstallTo].Caption = "";
    form_.MousePointerShape = ui::MousePointer::Default;
    outcome_ = Outcome::Installed;
    return;
  }

  const std::string staged =
      app::WithFinalBackslash(settings_.GetSetting(database::kSectionContent, kKeyCurrentPath)) +
      database::StagedName(form_.Text2.Text.get());
  // InstallAtRestart reads the staged path from this label, so it must be set before that call.
  form_.Label18[Label18Index::kStagedCopy].Caption = staged;
  form_.MousePointerShape = ui::MousePointer::Default;
  // No output means the tool made nothing, for example because the source was gone.
  if (!sys.FileExists(expanded)) {
    form_.dialogs().messageBox(target + " was unable to be inflated.", ui::kOkOnly, support::AppTitle);
    form_.Label18[Label18Index::kFileToInflate].Caption = target + " was not installed";
    outcome_ = Outcome::NotInstalled;
  } else {
    // An existing target is reported as in use; otherwise the copy failed for another reason and
    // the other message is shown.
    InstallAtRestart(target, expanded, sys.FileExists(target));
  }
  // Runs on both failure branches, after the result text is set, and removes the temp file
  // whichever branch ran.
  CleanUp(expanded);
}

// The expanded file goes beside the target under its "^" name, to be moved onto the target's name
// at the next restart. Nothing is scheduled unless that copy was made.
void InflateTab::InstallAtRestart(const std::string& target, const std::string& expanded, bool inUse) {
  support::System& sys = form_.sys();
  // Filled by InflateFile just before this call.
  const std::string staged = form_.Label18[Label18Index::kStagedCopy].Caption;
  // Copying over a read-only older staged copy fails here, and the error text is shown through
  // StagingFailureText.
  const platform::WinError error = sys.platform().files().copyFile(expanded, staged);
  if (error != platform::kErrorSuccess) {
    form_.dialogs().messageBox(database::StagingFailureText(form_.Text2.Text.get(), error), ui::kOkOnly,
                               support::AppTitle);
    form_.Label18[Label18Index::kFileToInflate].Caption = target + " was not installed";
    outcome_ = Outcome::NotInstalled;
    return;
  }
  if (inUse) {
    form_.dialogs().messageBox("The file " + target + " is in use. You need to reboot so that " +
                                   support::AppTitle + " can install the file.",
                               ui::kOkOnly, support::AppTitle);
    // For a target in use, the label switches to its short path, which then becomes both the move
    // destination and the path named in the result.
    form_.Label18[Label18Index::kInstallTo].Caption = sys.ShortPathOf(target);
  } else {
    form_.dialogs().messageBox("The file " + target +
                                   " was unable to be install. You need to reboot so that " +
                                   support::AppTitle + " can install the file.",
                               ui::kOkOnly, support::AppTitle);
  }
  // The target may exist by the restart (it does when in use): the move replaces it.
  (void)platform::moveFileEx(sys.platform(), staged, form_.Label18[Label18Index::kInstallTo].Caption.get(),
                             platform::kMoveFileDelayUntilReboot | platform::kMoveFileReplaceExisting);
  // The label is read again here, so the result shows the short path only in the in-use case.
  form_.Label18[Label18Index::kFileToInflate].Caption =
      "Reboot to install " + form_.Label18[Label18Index::kInstallTo].Caption.get();
  outcome_ = Outcome::InstalledAtRestart;
}

void InflateTab::CleanUp(const std::string& expanded) {
  support::System& sys = form_.sys();
  // The temp file goes even when staging failed.
  if (sys.FileExists(expanded)) (void)sys.platform().files().deleteFile(expanded);
  // Label18(kFileToInflate) is left alone, so its result message stays visible.
  for (int i = Label18Index::kInstallTo; i <= Label18Index::kStagedCopy; ++i) form_.Label18[i].Caption = "";
  form_.Label24[Label24Index::kInstallTo].Caption = "";
  form_.Label24[Label24Index::kFileToInflate].Caption = "";
  form_.Label19[Label19Index::kFileToInflate].Enabled = true;
}

}  // namespace corvalis::inflate
