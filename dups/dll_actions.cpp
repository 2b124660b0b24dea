/*
 * Carries out the Redundant DLL Checker tab's actions on the selected entry of the List3 pair, or
 * on every entry. Each entry's folder is read from List3(0) and its name from List3(1) at the same
 * index. Each action asks first unless "Do not prompt" is set, though the questions about the
 * Norton, VCM, system-subfolder and backup folders are asked even then. Null files are refused.
 * Copies go through copyIntoSystem, which overwrites the system copy or stages it for the restart,
 * and a failed deletion is scheduled for the restart; both restart paths set RebootPending on the
 * form.
 */
#include "dups/dll_actions.h"

#include "codepage/codepage.h"
#include "database/action_log.h"
#include "database/staged_replacement.h"
#include "dups/version_compare.h"
#include "platform/restart.h"
#include "support/run_time_errors.h"

namespace corvalis::dups {
namespace {

using app::Check1Index;
using app::Form1;
using app::Label12Index;
using app::Label13Index;
using app::List3Index;

// Every folder and name comparison below folds case through these helpers, so "C:\Windows\" and
// "c:\WINDOWS\" compare equal.
std::string lower(std::string_view text) { return codepage::ansiLower(text); }
std::string upper(std::string_view text) { return codepage::ansiUpper(text); }

// Example: "NULL.DLL" lowers to "null.dll", which starts with "null." and is refused by every copy
// and delete action; "nullify.dll" is not, because the dot is part of the prefix.
bool isNullFile(const std::string& name) { return lower(name).starts_with("null."); }

enum class Outcome { Copied, AtRestart, Failed };

// The error stays kErrorSuccess for Copied and AtRestart; it is filled only on the Failed path,
// from the staging or the scheduling step.
struct CopyResult {
  Outcome outcome = Outcome::Failed;
  platform::WinError error = platform::kErrorSuccess;  // of the staging, when it failed
};

// Copies folder & name over the system copy, whose attributes are cleared first; when that fails
// (typically the system copy is in use), the staged copy goes beside it and moves onto it at the
// next restart.
CopyResult copyIntoSystem(Form1& form, const std::string& folder, const std::string& name) {
  auto& sys = form.sys();
  auto& files = sys.platform().files();
  const std::string source = folder + name;
  const std::string target = sys.SystemFolder + "\\" + name;
  // Clearing the attributes lets a read-only system copy be overwritten; the result is not
  // checked, because a copy that still fails falls through to staging anyway.
  if (sys.FileExists(target)) (void)files.setAttributes(target, platform::kAttrNormal);
  if (files.copyFile(source, target) == platform::kErrorSuccess) return {Outcome::Copied};
  // Staging runs only after the direct copy failed, and both Stage and ScheduleAtRestart must
  // succeed; when Stage fails, the scheduling is not tried and Stage's error is returned.
  database::StagedReplacement staged(sys.platform(), sys.SystemFolder, name);
  platform::WinError error = staged.Stage(source);
  if (error == platform::kErrorSuccess) error = staged.ScheduleAtRestart();
  if (error != platform::kErrorSuccess) return {Outcome::Failed, error};
  // RebootPending is set only once the move is scheduled, so a failed staging leaves it as it was.
  form.RebootPending = true;
  return {Outcome::AtRestart};
}

std::string willBeUpdated(const std::string& name) { return name + " will be updated when you reboot"; }

}  // namespace

// Both lists hold one row per found copy at the same index, so row n of the folder list pairs with
// row n of the names list; RemoveEntry removes from both to keep that pairing.
std::string DllActions::Folder(int entry) const { return form_.List3[List3Index::kFolders].List(entry); }
std::string DllActions::Name(int entry) const { return form_.List3[List3Index::kNames].List(entry); }

void DllActions::RemoveEntry(int entry) {
  form_.List3[List3Index::kFolders].RemoveItem(entry);
  form_.List3[List3Index::kNames].RemoveItem(entry);
}

// Asks is true unless "Do not prompt" is checked (Value 1); Logs is true only when "Log actions"
// is checked.
bool DllActions::Asks() const { return form_.Check1[Check1Index::kDoNotPrompt].Value != 1; }
bool DllActions::Logs() const { return form_.Check1[Check1Index::kLogActions].Value == 1; }

// Only a Yes answer confirms; any other result counts as a refusal.
bool DllActions::Confirmed(const std::string& question, int style) {
  return form_.dialogs().messageBox(question, style, support::AppTitle) == ui::MsgResult::Yes;
}

// The message is the error's description, two spaces and the file name, e.g. "<description>,
// foo.dll".
void DllActions::ShowError(platform::WinError error, const std::string& name) {
  form_.dialogs().messageBox(support::ErrorDescriptionOf(error) + ",  " + name, ui::kOkOnly,
                             support::AppTitle);
}

void DllActions::CopyToSystem() {
  const int entry = form_.List3[List3Index::kFolders].ListIndex;
  // ListIndex is -1 when no row is selected; List3_Click keeps the names list on the same index as
  // the folder list.
  if (entry < 0) return;
  auto& sys = form_.sys();
  auto& files = sys.platform().files();
  const std::string folder = Folder(entry);
  const std::string name = Name(entry);
  const std::string target = sys.SystemFolder + "\\" + name;
  if (Asks() && !Confirmed(" Do you want to copy " + folder + name + " to " + target)) return;
  // A prefix test on upper-cased text: with SystemFolder "C:\WINDOWS\SYSTEM", a folder
  // "c:\windows\system\old\" matches and draws the compatibility question, which is asked even
  // under "Do not prompt".
  if (upper(folder).starts_with(upper(sys.SystemFolder + "\\"))) {
    if (!Confirmed(
            "You are attempting to copy a file from a sub folder of the System Directory. This file may "
            "not be compatiable with your system! Do you want to copy it anyway?",
            ui::kYesNo | ui::kExclamation))
      return;
  } else if (upper(folder) == upper(sys.WindowsFolder + "\\VCM\\")) {
    // The VCM test is an exact match on WindowsFolder\VCM\, so its subfolders get no such
    // question.
    if (!Confirmed(
            "You are attempting to copy a file from the VCM folder. Windows has removed this file from "
            "your System folder because it thought the version was a conflict on your System. Do you "
            "want to copy it to the System folder anyway?",
            ui::kYesNo | ui::kInformation))
      return;
  }
  // The Null-file check comes after the questions, so the user may already have agreed before
  // hearing that the copy cannot be made.
  if (isNullFile(name)) {
    form_.dialogs().messageBox("Unable to copy a Null file. " + name + ". Please remove it from the list.",
                               ui::kOkOnly, support::AppTitle);
    return;
  }
  // A backup is made only when "Make backups before overwriting" is checked and a system copy
  // exists, and it goes into WindowsFolder\Bckupdll under the same name.
  if (form_.Check1[Check1Index::kMakeBackups].Value == 1 && sys.FileExists(target)) {
    const std::string backups = sys.WindowsFolder + kBackupFolder;
    if (!sys.FolderExists(backups)) (void)files.createDirectory(backups);
    // The user asked for the system copy to be kept: without its backup it is not overwritten.
    const platform::WinError error = database::CopyOverReadOnly(files, target, backups + "\\" + name);
    if (error != platform::kErrorSuccess) {
      ShowError(error, name);
      return;
    }
  }
  const CopyResult result = copyIntoSystem(form_, folder, name);
  ui::Label& message = form_.Label13[Label13Index::kMessage];
  // Copied fills all three lines, showing matching versions in the newer colour. AtRestart only
  // changes the message line, and Failed shows the staging error text. Only the first two are
  // logged, and the entry stays in the lists in every case.
  switch (result.outcome) {
    case Outcome::Copied:
      if (Logs()) database::ActionLog(sys).Copied(folder, name);
      form_.Label13[Label13Index::kSummary].Caption = lower(name) + " copied to " + lower(sys.SystemFolder);
      message.Caption = kVersionsMatch;
      message.ForeColor = kNewerColor;
      form_.Label13[Label13Index::kCompared].Caption = "";
      break;
    case Outcome::AtRestart:
      message.Caption = willBeUpdated(name);
      if (Logs()) database::ActionLog(sys).Copied(folder, name);
      break;
    case Outcome::Failed:
      message.Caption = database::StagingFailureText(name, result.error);
      break;
  }
}

// Only the row leaves the two lists; the file on disk is untouched.
void DllActions::RemoveFromList() {
  const int entry = form_.List3[List3Index::kFolders].ListIndex;
  if (entry >= 0) RemoveEntry(entry);
}

void DllActions::DeleteFile() {
  const int entry = form_.List3[List3Index::kFolders].ListIndex;
  if (entry < 0) return;
  auto& sys = form_.sys();
  auto& files = sys.platform().files();
  const std::string folder = Folder(entry);
  const std::string name = Name(entry);
  const std::string path = folder + name;
  const std::string systemPrefix = lower(sys.SystemFolder + "\\");
  // The first prefix.size() characters of the folder are compared, so a copy in the system folder
  // or in any folder under it is refused.
  if (lower(folder).substr(0, systemPrefix.size()) == systemPrefix) {
    form_.dialogs().messageBox("You may not delete the file " + path +
                                   ". However you may delete the if in the " + sys.SystemFolder + " folder.",
                               ui::kOkOnly, support::AppTitle);
    return;
  }
  // This question is asked even when "Do not prompt" is set, as is the Norton question below.
  if (lower(folder) == lower(sys.WindowsFolder + kBackupFolder + "\\") &&
      !Confirmed(std::string("You are about to delete the backup file that ") + support::AppTitle +
                 " has created. Do you still want to delete it?"))
    return;
  ui::Label& message = form_.Label13[Label13Index::kMessage];
  // A copy that is gone since the search leaves the lists without any question.
  if (!sys.FileExists(path)) {
    message.Caption = "File does not exist";
    form_.Label13[Label13Index::kCompared].Caption = "";
    RemoveEntry(entry);
    return;
  }
  if (lower(folder) == lower(form_.NortonFolder)) {
    if (!Confirmed(
            "You are about to delete a file Norton may require to run. Norton may want both files on your "
            "system, even though it can only use one. Do you want to delete it anyway?"))
      return;
  } else if (Asks() && !Confirmed("Do you want to delete " + path + "?")) {
    return;
  }
  if (isNullFile(name)) {
    form_.dialogs().messageBox("unable to delete a Null file.", ui::kOkOnly, support::AppTitle);
    RemoveEntry(entry);
    return;
  }
  // The delayed move gets an empty target, which makes it a deletion at the restart, and it is
  // given the short form of the path.
  if (files.deleteFile(path) != platform::kErrorSuccess) {
    // In use: deleted at the next restart. A deletion that cannot even be scheduled is not announced.
    const platform::WinError error =
        platform::moveFileEx(sys.platform(), sys.ShortPathOf(path), "", platform::kMoveFileDelayUntilReboot);
    if (error != platform::kErrorSuccess) {
      ShowError(error, name);
      return;
    }
    form_.RebootPending = true;
  }
  // This line is reached after an immediate deletion and after a scheduled one, so both are logged
  // and remove the row.
  if (Logs()) database::ActionLog(sys).Deleted(folder, name);
  RemoveEntry(entry);
  form_.events().processEvents();
  // Whether the file is still there is what tells a scheduled deletion from a finished one.
  message.Caption =
      sys.FileExists(path) ? name + " will be deleted when you reboot" : name + " has been deleted";
}

// NewerVersion holds the mode of the last search started, set by DllSearch::Start, which also set
// the Label12(6) caption to match.
void DllActions::AllFiles() {
  if (form_.NewerVersion)
    CopyAllFiles();
  else
    DeleteAllFiles();
}

void DllActions::DeleteAllFiles() {
  ui::ListBox& folders = form_.List3[List3Index::kFolders];
  if (folders.ListCount() == 0) return;
  if (Asks() && !Confirmed("Do you want to delete all the duplicate DLLs")) return;
  auto& sys = form_.sys();
  auto& files = sys.platform().files();
  form_.Label13[Label13Index::kMessage].Caption = "Deleting all duplicate files";
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // Rows stay in the lists during the loop, so each index still pairs a folder with its name; both
  // lists are cleared only after the last row.
  for (int entry = 0; entry < folders.ListCount(); ++entry) {
    const std::string folder = Folder(entry);
    const std::string name = Name(entry);
    const std::string path = folder + name;
    // This question is asked for each Norton-folder file even under "Do not prompt", and No skips
    // only that file.
    if (lower(folder) == lower(form_.NortonFolder) &&
        !Confirmed("You are about to delete " + name +
                   ", Norton may require this file to run. Norton may want both files on your system, even "
                   "though it can only use one. Do you want to delete it anyway?"))
      continue;
    // A file that vanished since the search, or a hidden or system one, is left alone.
    const std::uint32_t attributes = files.attributes(path);
    // A directory carrying the listed name is skipped as well.
    if (attributes == platform::kInvalidAttributes ||
        (attributes & (platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory)) != 0)
      continue;
    if (isNullFile(name)) {
      form_.dialogs().messageBox("Unable to delete a Null file.", ui::kOkOnly, support::AppTitle);
      continue;
    }
    (void)files.setAttributes(path, platform::kAttrArchive);
    form_.events().processEvents();
    // The attributes were just set to archive alone, so a read-only flag cannot block this. No
    // restart deletion is scheduled here: the first copy in use stops the loop with both lists
    // unchanged and the pointer back to normal.
    if (files.deleteFile(path) != platform::kErrorSuccess) {
      form_.dialogs().messageBox(
          "The file " + path + " is in use. Remove the file from the list and try again.", ui::kOkOnly,
          support::AppTitle);
      form_.MousePointerShape = ui::MousePointer::Default;
      return;
    }
    if (Logs()) database::ActionLog(sys).Deleted(folder, name);
  }
  folders.Clear();
  form_.List3[List3Index::kNames].Clear();
  form_.Label13[Label13Index::kMessage].Caption = kAllFilesDeleted;
  form_.MousePointerShape = ui::MousePointer::Default;
}

void DllActions::CopyAllFiles() {
  const ui::ListBox& folders = form_.List3[List3Index::kFolders];
  if (folders.ListCount() == 0) return;
  auto& sys = form_.sys();
  if (Asks() && !Confirmed(" Do you want to copy all files to " + sys.SystemFolder)) return;
  form_.Label13[Label13Index::kSummary].Caption = "Copying all files";
  form_.MousePointerShape = ui::MousePointer::Hourglass;
  // A later failure replaces an earlier one's text, so with two failures only the second is shown.
  std::string failure;  // the last copy that was neither made nor scheduled
  for (int entry = 0; entry < folders.ListCount(); ++entry) {
    const std::string folder = Folder(entry);
    const std::string name = Name(entry);
    // This question is asked per file even under "Do not prompt", and No skips only that file.
    if (upper(folder) == upper(sys.WindowsFolder + "\\VCM\\") &&
        !Confirmed(
            "You are attempting to copy " + name +
                " from the VCM folder. Windows has removed this file from your System folder because it "
                "thought the version was a conflict on your System. Do you want to copy it to the System "
                "folder anyway?",
            ui::kYesNo | ui::kInformation))
      continue;
    if (isNullFile(name)) {
      form_.dialogs().messageBox("unable to copy a Null file.", ui::kOkOnly, support::AppTitle);
      continue;
    }
    // A found copy gone since the search is not copied, and nothing is logged for it.
    if (!sys.FileExists(folder + name)) continue;
    // A failed file does not stop the loop; its text is kept, and the next row is tried.
    const CopyResult result = copyIntoSystem(form_, folder, name);
    if (result.outcome == Outcome::Failed) {
      failure = database::StagingFailureText(name, result.error);
      continue;
    }
    // This message is replaced by the next file that needs a restart and is cleared after the
    // loop.
    if (result.outcome == Outcome::AtRestart)
      form_.Label13[Label13Index::kMessage].Caption = willBeUpdated(name);
    if (Logs()) database::ActionLog(sys).Copied(folder, name);
  }
  form_.MousePointerShape = ui::MousePointer::Default;
  // Every Label13 line goes back to black, undoing the colours set by the comparison of a selected
  // row.
  form_.Label13.forEach([](ui::Label& line) { line.ForeColor = ui::kBlack; });
  form_.Label13[Label13Index::kCompared].Caption = "";
  form_.Label13[Label13Index::kMessage].Caption = "";
  // Example: when the second of three copies cannot be staged, the summary shows its staging text;
  // when none fails, it shows " All Versions match". The lists keep their rows either way.
  form_.Label13[Label13Index::kSummary].Caption = failure.empty() ? kAllVersionsMatch : failure;
}

}  // namespace corvalis::dups
